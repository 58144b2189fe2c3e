#!/usr/bin/python3
# accessibility_intervals.py PID STOPFILE: asks the program of process PID
# on the accessibility bus, again and again, for its windows (one round trip to
# its GUI thread each), until STOPFILE exists; then prints how many requests
# it answered and the longest stretch without an answer, in ms. Run with the
# system's Python, which has the AT-SPI bindings.
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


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


def main():
    pid, stop = int(sys.argv[1]), sys.argv[2]
    app = None
    deadline = time.monotonic() + 120
    while app is None and time.monotonic() < deadline:
        app = find(pid)
        if app is None:
            time.sleep(0.1)
    if app is None:
        print("no application of process %d on the accessibility bus" % pid)
        return 1
    Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
    answered = 0
    longest = 0.0
    last = time.monotonic()
    while not os.path.exists(stop):
        try:
            Atspi.Accessible.clear_cache(app)
            app.get_child_count()
            window = app.get_child_at_index(0)
            if window is not None:
                window.get_name()
        except Exception as error:  # the program gone: the stretch ends here
            print("request failed: %s" % error)
            break
        now = time.monotonic()
        longest = max(longest, now - last)
        last = now
        answered += 1
        time.sleep(0.01)
    print("answered %d requests; longest stretch without an answer %.0f ms"
          % (answered, longest * 1000))
    return 0


sys.exit(main())
