#!/usr/bin/python3
# caret_text.py PID: the text of the focused text of the program of process
# PID, as the accessibility bus offers it, from the caret to its line's end,
# then the line after it, each on a line of its own: what a reader would
# read on from there. Run with the system's Python, which has the AT-SPI
# bindings.
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Lines as every Qt's bridge answers them: the call that asks for the line
# at an offset by its boundaries, which AT-SPI now names deprecated.
warnings.simplefilter("ignore", DeprecationWarning)


def find(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that has gone meanwhile
            pass
    return None


def focused_text(node):
    if node is None:
        return None
    if node.get_state_set().contains(Atspi.StateType.FOCUSED) and node.get_text_iface():
        return node
    for i in range(node.get_child_count()):
        found = focused_text(node.get_child_at_index(i))
        if found is not None:
            return found
    return None


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        app = find(pid)
        if app is not None:
            Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
            area = focused_text(app)
            if area is not None:
                caret = Atspi.Text.get_caret_offset(area)
                line = Atspi.Text.get_text_at_offset(area, caret, Atspi.TextBoundaryType.LINE_START)
                after = Atspi.Text.get_text_at_offset(
                    area, line.end_offset, Atspi.TextBoundaryType.LINE_START)
                print(Atspi.Text.get_text(area, caret, line.end_offset))
                print(after.content)
                return 0
        time.sleep(0.1)
    print("no focused text in the program of process %d on the accessibility bus" % pid)
    return 1


if __name__ == "__main__":
    sys.exit(main())
