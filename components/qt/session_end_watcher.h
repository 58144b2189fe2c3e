#pragma once

#include <functional>
#include <thread>

class QObject;

namespace components {

// The end of the desktop session reaches the program as SIGTERM or SIGHUP:
// it is a close request like any other. While it lives, the watcher hands
// each such request to the message loop, and ends the program itself when
// the loop cannot (its thread stuck in a system call). Does nothing where
// there are no POSIX signals.
class SessionEndWatcher {
 public:
  // closeRequest runs in the thread of context, from its message loop.
  SessionEndWatcher(QObject* context, std::function<void()> closeRequest);
  ~SessionEndWatcher();
  SessionEndWatcher(const SessionEndWatcher&) = delete;
  SessionEndWatcher& operator=(const SessionEndWatcher&) = delete;

 private:
  void Watch(int stopFd);

  QObject* context_;
  std::function<void()> closeRequest_;
  std::thread watchdog_;
  int stop_[2] = {-1, -1};  // written to when the watcher ends
};

}  // namespace components
