// How soon windows repaint what another window uncovers, watched from
// outside their program, as the user sees it on the screen.
//   paint_probe [--follow] STOP WINDOW...
// Round after round, lays a small window of its own over a corner of each
// WINDOW, waits until the screen shows it, takes it away and waits until
// none of its colour is left there: the program has painted its pixels
// again (its windows have no background of the server's to show meanwhile).
// With --follow, the dialogs the first WINDOW shows are watched too, from
// when they appear. STOP is a number of repaints of each window after which
// it ends, or a file whose existence ends it. Then prints, per window, how
// many repaints it saw, the longest wait for one and the longest stretch
// between two (the first from when it is watched). A window that goes
// meanwhile (the progress dialog closing) ends its count.
// Exits with 1 when a wait passed three minutes or nothing was repainted.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPatch = 12;  // pixels a side
constexpr unsigned long kColour = 0xff00ff;
constexpr auto kBound = std::chrono::minutes(3);

bool windowGone = false;

int NoteError(Display*, XErrorEvent*) {
  windowGone = true;
  return 0;
}

struct Watched {
  Window window = 0;
  int repaints = 0;
  double longestWait = 0;     // ms from uncovering to repainted
  double longestStretch = 0;  // ms between two repaints
  Clock::time_point last;
  bool gone = false;
};

double Ms(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

// How many of the patch's pixels at x, y on the screen have the colour.
int ColouredPixels(Display* display, int x, int y) {
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), x, y, kPatch, kPatch, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  int coloured = 0;
  for (int row = 0; row < kPatch; ++row) {
    for (int column = 0; column < kPatch; ++column) {
      if ((XGetPixel(image, column, row) & 0xffffff) == kColour) ++coloured;
    }
  }
  XDestroyImage(image);
  return coloured;
}

// Waits until the patch's coloured pixels are all (or none); false after the
// bound.
bool AwaitColoured(Display* display, int x, int y, bool all) {
  const auto end = Clock::now() + kBound;
  while (Clock::now() < end) {
    const int coloured = ColouredPixels(display, x, y);
    if (all ? coloured == kPatch * kPatch : coloured == 0) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

// Whether window is what the screen shows at x, y: the topmost top-level
// window there (but the probe's own) holds it.
bool ShownAt(Display* display, Window window, Window probe, int x, int y) {
  const Window root = DefaultRootWindow(display);
  Window ignored = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &ignored, &ignored, &children, &count) == 0) return false;
  Window top = 0;
  for (unsigned i = count; i-- > 0 && top == 0;) {
    XWindowAttributes shown{};
    if (children[i] == probe || XGetWindowAttributes(display, children[i], &shown) == 0 ||
        shown.map_state != IsViewable) {
      continue;
    }
    const int edge = 2 * shown.border_width;
    if (x >= shown.x && x < shown.x + shown.width + edge && y >= shown.y &&
        y < shown.y + shown.height + edge) {
      top = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  // Up from the window to the top level it is in.
  for (Window at = window; at != 0 && at != root;) {
    if (at == top) return true;
    Window parent = 0;
    if (XQueryTree(display, at, &ignored, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    at = parent;
  }
  return false;
}

// Adds the windows newly shown for the first watched one (a dialog, with
// WM_TRANSIENT_FOR naming it), looking in each top-level window and the
// windows the window manager framed in it.
void AddTransients(Display* display, std::vector<Watched>& watched) {
  const auto children = [display](Window parent) {
    Window ignored = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, parent, &ignored, &ignored, &list, &count) != 0 && list != nullptr) {
      found.assign(list, list + count);
      XFree(list);
    }
    return found;
  };
  for (const Window top : children(DefaultRootWindow(display))) {
    std::vector<Window> candidates = children(top);
    candidates.push_back(top);
    for (const Window candidate : candidates) {
      Window owner = 0;
      XWindowAttributes shown{};
      if (XGetTransientForHint(display, candidate, &owner) == 0 ||
          owner != watched.front().window ||
          XGetWindowAttributes(display, candidate, &shown) == 0 || shown.map_state != IsViewable ||
          std::any_of(watched.begin(), watched.end(),
                      [&](const Watched& w) { return w.window == candidate; })) {
        continue;
      }
      Watched w;
      w.window = candidate;
      w.last = Clock::now();
      watched.push_back(w);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: paint_probe [--follow] REPAINTS|STOPFILE WINDOW...\n");
    return 2;
  }
  int first = 1;
  const bool follow = std::string(argv[1]) == "--follow";
  if (follow) ++first;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: paint_probe [--follow] REPAINTS|STOPFILE WINDOW...\n");
    return 2;
  }
  const std::string stop = argv[first];
  const bool counted = stop.find_first_not_of("0123456789") == std::string::npos;
  const int wanted = counted ? std::atoi(stop.c_str()) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "paint_probe: no X display\n");
    return 1;
  }
  XSetErrorHandler(NoteError);
  std::vector<Watched> watched;
  for (int i = first + 1; i < argc; ++i) {
    Watched w;
    w.window = static_cast<Window>(std::strtoul(argv[i], nullptr, 0));
    w.last = Clock::now();
    watched.push_back(w);
  }
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = kColour;
  const Window cover =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, kPatch, kPatch, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  const auto done = [&] {
    if (!counted) return access(stop.c_str(), F_OK) == 0;
    return std::all_of(watched.begin(), watched.end(),
                       [&](const Watched& w) { return w.gone || w.repaints >= wanted; });
  };
  int status = 0;
  while (!done() && status == 0) {
    if (follow) AddTransients(display, watched);
    bool any = false;
    for (Watched& w : watched) {
      if (w.gone) continue;
      XWindowAttributes shown{};
      Window child = 0;
      int x = 0;
      int y = 0;
      windowGone = false;
      const bool found = XGetWindowAttributes(display, w.window, &shown) != 0 &&
                         shown.map_state == IsViewable &&
                         XTranslateCoordinates(display, w.window, DefaultRootWindow(display), 2, 2,
                                               &x, &y, &child) != 0;
      XSync(display, False);
      if (!found || windowGone) {
        w.gone = true;
        continue;
      }
      any = true;
      if (!ShownAt(display, w.window, cover, x, y)) {
        std::printf("window 0x%lx is under another window at its corner\n", w.window);
        status = 1;
        break;
      }
      XMoveWindow(display, cover, x, y);
      XMapRaised(display, cover);
      XSync(display, False);
      if (!AwaitColoured(display, x, y, true)) {
        std::printf("the screen did not show the probe's window\n");
        status = 1;
        break;
      }
      XUnmapWindow(display, cover);
      XSync(display, False);
      const auto uncovered = Clock::now();
      if (!AwaitColoured(display, x, y, false)) {
        std::printf("window 0x%lx did not repaint within three minutes\n", w.window);
        status = 1;
        break;
      }
      const auto repainted = Clock::now();
      w.longestWait = std::max(w.longestWait, Ms(repainted - uncovered));
      w.longestStretch = std::max(w.longestStretch, Ms(repainted - w.last));
      w.last = repainted;
      ++w.repaints;
    }
    if (!any) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (const Watched& w : watched) {
    std::printf(
        "window 0x%lx: %d repaints, longest wait for one %.0f ms, "
        "longest stretch between two %.0f ms\n",
        w.window, w.repaints, w.longestWait, w.longestStretch);
    if (w.repaints == 0) status = 1;
  }
  XCloseDisplay(display);
  return status;
}
