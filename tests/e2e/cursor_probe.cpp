// The cursor that the X server shows, watched from outside the program, as
// the user sees it under the mouse.
//   cursor_probe CHANGE_SECONDS BACK_SECONDS
// Prints "ready" once it has read the cursor shown now, "changed" when
// another one shows, and "back" when the first one shows again, then exits
// with 0; exits with 1, saying what it awaited, when CHANGE_SECONDS pass
// before the cursor changes, or BACK_SECONDS more before it comes back.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// A cursor's picture: its size, its hot spot and its pixels.
std::vector<unsigned long> Picture(Display* display) {
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) return {};
  std::vector<unsigned long> picture = {image->width, image->height, image->xhot, image->yhot};
  picture.insert(picture.end(), image->pixels, image->pixels + image->width * image->height);
  XFree(image);
  return picture;
}

// Waits until the picture is (or is not) the one given; false after the
// deadline.
bool AwaitPicture(Display* display, const std::vector<unsigned long>& picture, bool same,
                  std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline) {
    if ((Picture(display) == picture) == same) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cursor_probe CHANGE_SECONDS BACK_SECONDS\n");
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
  const std::vector<unsigned long> first = Picture(display);
  std::printf("ready\n");
  std::fflush(stdout);
  if (!AwaitPicture(display, first, false, std::chrono::steady_clock::now() + change)) {
    std::printf("the cursor did not change within %s s\n", argv[1]);
    return 1;
  }
  std::printf("changed\n");
  std::fflush(stdout);
  if (!AwaitPicture(display, first, true, std::chrono::steady_clock::now() + back)) {
    std::printf("the cursor did not come back within %s s\n", argv[2]);
    return 1;
  }
  std::printf("back\n");
  XCloseDisplay(display);
  return 0;
}
