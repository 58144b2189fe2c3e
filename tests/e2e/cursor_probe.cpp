// The cursor that the X server shows, watched from outside the program, as
// the user sees it under the mouse.
//   cursor_probe CHANGE_SECONDS BACK_SECONDS [WINDOW]
// Prints "ready" once it has read the cursor shown now, "changed" when
// another one shows, and "back" when the first one shows again, then exits
// with 0; exits with 1, saying what it awaited, when CHANGE_SECONDS pass
// before the cursor changes, or BACK_SECONDS more before it comes back.
//
// With WINDOW, the program's top-level window, it also tells that the
// changed cursor stood for a program that did not answer: once the cursor
// changes it pings WINDOW (_NET_WM_PING, which a program answers from its
// event loop), fails if the answer comes while the changed cursor still
// shows, and prints "answered" when it comes after the cursor is back.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A cursor's picture: its size, its hot spot and its pixels.
std::vector<unsigned long> Picture(Display* display) {
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) return {};
  std::vector<unsigned long> picture = {image->width, image->height, image->xhot, image->yhot};
  picture.insert(picture.end(), image->pixels, image->pixels + image->width * image->height);
  XFree(image);
  return picture;
}

// The ping of one window and its answer, which the window sends to the
// root window for the window manager, as a structure event (Qt) or a
// substructure one (Wine): a client listening there for both sees it.
class Ping {
 public:
  Ping(Display* display, Window window) : display_(display), window_(window) {
    protocols_ = XInternAtom(display, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display, "_NET_WM_PING", False);
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
  }

  void Send() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping_);
    event.xclient.data.l[1] = kStamp;
    event.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
  }

  // Whether the answer has come, reading what events have.
  bool Answered() {
    while (!answered_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      answered_ = event.type == ClientMessage && event.xclient.message_type == protocols_ &&
                  static_cast<Atom>(event.xclient.data.l[0]) == ping_ &&
                  event.xclient.data.l[1] == kStamp &&
                  static_cast<Window>(event.xclient.data.l[2]) == window_;
    }
    return answered_;
  }

 private:
  static constexpr long kStamp = 4711;  // tells our ping from the window manager's
  Display* display_;
  Window window_;
  Atom protocols_ = None;
  Atom ping_ = None;
  bool answered_ = false;
};

enum class Outcome { kSeen, kTimedOut, kAnsweredBusy };

// Waits until the picture is (or is not) the one given, or the deadline;
// with a ping sent, a ping answered first ends the wait too.
Outcome AwaitPicture(Display* display, const std::vector<unsigned long>& picture, bool same,
                     Clock::time_point deadline, Ping* busy) {
  while (Clock::now() < deadline) {
    // The answer read before the cursor: a cursor taken back before the
    // answer was sent is already back in the server when the answer comes.
    const bool answered = busy != nullptr && busy->Answered();
    if ((Picture(display) == picture) == same) return Outcome::kSeen;
    if (answered) return Outcome::kAnsweredBusy;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return Outcome::kTimedOut;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: cursor_probe CHANGE_SECONDS BACK_SECONDS [WINDOW]\n");
    return 2;
  }
  const std::chrono::seconds change(std::atoi(argv[1]));
  const std::chrono::seconds back(std::atoi(argv[2]));
  Display* display = XOpenDisplay(nullptr);
  int event = 0;
  int error = 0;
  if (display == nullptr || !XFixesQueryExtension(display, &event, &error)) {
    std::fprintf(stderr, "cursor_probe: no X display with the XFIXES extension\n");
    return 1;
  }
  std::optional<Ping> ping;
  if (argc == 4) ping.emplace(display, static_cast<Window>(std::strtoul(argv[3], nullptr, 0)));
  const std::vector<unsigned long> first = Picture(display);
  std::printf("ready\n");
  std::fflush(stdout);
  if (AwaitPicture(display, first, false, Clock::now() + change, nullptr) != Outcome::kSeen) {
    std::printf("the cursor did not change within %s s\n", argv[1]);
    return 1;
  }
  std::printf("changed\n");
  std::fflush(stdout);
  if (ping) ping->Send();
  switch (AwaitPicture(display, first, true, Clock::now() + back, ping ? &*ping : nullptr)) {
    case Outcome::kSeen:
      break;
    case Outcome::kTimedOut:
      std::printf("the cursor did not come back within %s s\n", argv[2]);
      return 1;
    case Outcome::kAnsweredBusy:
      std::printf("the window answered while the changed cursor showed\n");
      return 1;
  }
  std::printf("back\n");
  std::fflush(stdout);
  if (ping) {
    const Clock::time_point deadline = Clock::now() + back;
    while (!ping->Answered() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ping->Answered()) {
      std::printf("the window did not answer within %s s of the cursor's coming back\n", argv[2]);
      return 1;
    }
    std::printf("answered\n");
  }
  XCloseDisplay(display);
  return 0;
}
