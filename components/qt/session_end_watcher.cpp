#include "components/qt/session_end_watcher.h"

#include <QMetaObject>
#include <QObject>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <utility>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#define TARVELO_HAVE_POSIX_SIGNALS 1
#endif

namespace components {

#ifdef TARVELO_HAVE_POSIX_SIGNALS
namespace {

// The signal handler only writes a byte to a pipe. The watchdog thread reads
// it and hands the request to the message loop; when the program has not
// ended 1.5 s later (the loop's thread stuck in a system call, on a FIFO
// say), the watchdog ends it itself, with exit code 0 as any close gives. A
// save cut short that way ends as a failed one would.
constexpr std::chrono::milliseconds kCloseGrace{1500};

int sessionEndPipe[2] = {-1, -1};  // made once, open for the process's life

extern "C" void OnSessionEndSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  // The pipe does not block: when it is full, a request is pending anyway.
  [[maybe_unused]] const auto ignored = ::write(sessionEndPipe[1], &byte, 1);
  errno = savedErrno;
}

// Both ends close on exec, so that no program started from here holds them,
// and never block, so that neither the handler nor a drain can hang.
bool MakePipe(int (&ends)[2]) {
#ifdef __linux__
  return ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0;
#else
  if (::pipe(ends) != 0) return false;
  for (const int end : ends) {
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  return true;
#endif
}

void Drain(int descriptor) {
  char bytes[64];
  while (::read(descriptor, bytes, sizeof bytes) > 0) {
  }
}

enum class Wake { kRequest, kStop, kTimeout };

// Waits for a close request or the order to stop, at most until deadline
// (none: for ever).
Wake WaitForRequest(int stopFd, std::chrono::steady_clock::time_point* deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline != nullptr) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Wake::kTimeout;
      timeout = static_cast<int>(left.count());
    }
    pollfd watched[2] = {{sessionEndPipe[0], POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int ready = ::poll(watched, 2, timeout);
    if (ready < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // rare; do not spin
      continue;
    }
    if (ready <= 0) continue;
    if (watched[1].revents != 0) return Wake::kStop;
    if (watched[0].revents != 0) {
      Drain(sessionEndPipe[0]);
      return Wake::kRequest;
    }
  }
}

}  // namespace
#endif

SessionEndWatcher::SessionEndWatcher(QObject* context, std::function<void()> closeRequest)
    : context_(context), closeRequest_(std::move(closeRequest)) {
#ifdef TARVELO_HAVE_POSIX_SIGNALS
  if (sessionEndPipe[0] < 0 && !MakePipe(sessionEndPipe)) return;
  if (!MakePipe(stop_)) return;
  watchdog_ = std::thread([this, stopFd = stop_[0]] { Watch(stopFd); });
  struct sigaction action = {};
  action.sa_handler = OnSessionEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
#endif
}

SessionEndWatcher::~SessionEndWatcher() {
#ifdef TARVELO_HAVE_POSIX_SIGNALS
  if (watchdog_.joinable()) {
    const char byte = 0;
    [[maybe_unused]] const auto ignored = ::write(stop_[1], &byte, 1);
    watchdog_.join();
  }
  for (int& end : stop_) {
    if (end >= 0) ::close(std::exchange(end, -1));
  }
#endif
}

void SessionEndWatcher::Watch([[maybe_unused]] int stopFd) {
#ifdef TARVELO_HAVE_POSIX_SIGNALS
  if (WaitForRequest(stopFd, nullptr) != Wake::kRequest) return;
  // A copy: the queued call may run after the watcher has gone.
  QMetaObject::invokeMethod(
      context_, [call = closeRequest_] { call(); }, Qt::QueuedConnection);
  // Further requests change nothing; only the end of the watcher stops the
  // countdown.
  auto deadline = std::chrono::steady_clock::now() + kCloseGrace;
  for (;;) {
    switch (WaitForRequest(stopFd, &deadline)) {
      case Wake::kRequest:
        continue;
      case Wake::kStop:
        return;
      case Wake::kTimeout:
        ::_exit(0);
    }
  }
#endif
}

}  // namespace components
