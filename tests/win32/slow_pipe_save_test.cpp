// A save into a named pipe that its reader drains slowly, 64 KiB every
// 0.2 s, as a stalling share or drive takes it: the whole text arrives, and
// all the while the window and the progress window paint and answer. How
// long each went without is measured beside the same measures while idle
// and printed, not asserted: a loaded machine's times say nothing of the
// program, only whether it answers at all.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <oleacc.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "components/save_progress.h"
#include "components/win32/wide_text.h"
#include "window_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using win32_test::MainWindow;

constexpr DWORD kReadSize = 64 * 1024;
constexpr DWORD kReadPause = 200;  // ms

double Ms(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

// How many of each kind of request the windows of the GUI thread answered,
// the longest time one took, and the longest stretch without an answer
// (from the probing's start, or from the first answer).
struct Intervals {
  struct Measure {
    explicit Measure(bool fromStart = true) : fromStart(fromStart) {}
    bool fromStart;
    int answered = 0;
    double longestMs = 0;
    double longestStretchMs = 0;
    Clock::time_point last = Clock::now();
    void Add(Clock::duration took) {
      const auto now = Clock::now();
      if (answered > 0 || fromStart) longestStretchMs = std::max(longestStretchMs, Ms(now - last));
      last = now;
      ++answered;
      longestMs = std::max(longestMs, Ms(took));
    }
  };
  Measure message;               // a WM_NULL sent to the window, returned
  Measure paint;                 // the window invalidated, until its WM_PAINT validated it
  Measure accessible;            // the client's IAccessible got and its name read
  Measure progressPaint{false};  // paints of the progress window alone, once open
};

struct Shown {
  HWND main;
  std::vector<HWND> windows;
};

BOOL CALLBACK AddShown(HWND window, LPARAM list) {
  auto& shown = *reinterpret_cast<Shown*>(list);
  if (IsWindowVisible(window) &&
      (window == shown.main || GetWindow(window, GW_OWNER) == shown.main))
    shown.windows.push_back(window);
  return TRUE;
}

// The main window and, once open, the progress window it owns.
std::vector<HWND> ShownWindows(DWORD guiThread, HWND main) {
  Shown shown{main, {}};
  EnumThreadWindows(guiThread, &AddShown, reinterpret_cast<LPARAM>(&shown));
  return shown.windows;
}

// Asks the GUI thread's windows, round after round from a thread of its own,
// for a message's answer, a paint and an accessible object's name, timing
// each, until stopped. Each request is waited for up to the tests' bound;
// one that is not answered within it ends the probing.
class Prober {
 public:
  Prober(DWORD guiThread, HWND mainWindow)
      : guiThread_(guiThread), mainWindow_(mainWindow), thread_([this] { Probe(); }) {}
  ~Prober() { Stop(); }
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;

  // Called on the GUI thread, which handles messages meanwhile: the round
  // under way may be waiting for its answer.
  Intervals Stop() {
    stop_ = true;
    win32_test::PumpUntil([this] { return finished_.load(); });
    if (thread_.joinable()) thread_.join();
    return intervals_;
  }
  int Rounds() const { return rounds_; }
  bool Failed() const { return failed_; }

 private:
  void Probe() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const auto bound =
        std::chrono::duration_cast<std::chrono::milliseconds>(win32_test::kWaitBound);
    while (!stop_ && !failed_) {
      for (HWND window : ShownWindows(guiThread_, mainWindow_)) {
        auto start = Clock::now();
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL,
                                static_cast<UINT>(bound.count()), &result) == 0) {
          if (!IsWindow(window)) continue;
          failed_ = true;
          break;
        }
        intervals_.message.Add(Clock::now() - start);

        start = Clock::now();
        InvalidateRect(window, nullptr, FALSE);
        bool painted = false;
        while (Clock::now() - start < bound && IsWindow(window)) {
          if (!GetUpdateRect(window, nullptr, FALSE)) {
            painted = true;
            break;
          }
          Sleep(1);
        }
        if (!IsWindow(window)) continue;  // the progress window went meanwhile
        if (!painted) {
          failed_ = true;
          break;
        }
        intervals_.paint.Add(Clock::now() - start);
        if (window != mainWindow_) intervals_.progressPaint.Add(Clock::now() - start);

        start = Clock::now();
        IAccessible* accessible = nullptr;
        if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                 IID_IAccessible,
                                                 reinterpret_cast<void**>(&accessible)))) {
          VARIANT self;
          VariantInit(&self);
          self.vt = VT_I4;
          self.lVal = CHILDID_SELF;
          BSTR name = nullptr;
          if (SUCCEEDED(accessible->get_accName(self, &name))) {
            intervals_.accessible.Add(Clock::now() - start);
          }
          SysFreeString(name);
          accessible->Release();
        } else if (IsWindow(window)) {
          failed_ = true;
          break;
        }
      }
      ++rounds_;
      Sleep(10);
    }
    CoUninitialize();
    finished_ = true;
  }

  DWORD guiThread_;
  HWND mainWindow_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> rounds_{0};
  Intervals intervals_;
  std::thread thread_;
};

void Report(const char* what, const Intervals::Measure& idle, const Intervals::Measure& saving) {
  std::printf(
      "%-44s idle: %4d answered, longest %7.1f ms, longest stretch without %7.1f ms | "
      "slow save: %4d answered, longest %7.1f ms, longest stretch without %7.1f ms\n",
      what, idle.answered, idle.longestMs, idle.longestStretchMs, saving.answered, saving.longestMs,
      saving.longestStretchMs);
  std::fflush(stdout);
}

// The reading end of a named pipe: each instance the save opens is read
// 64 KiB at a time, with a pause after each, until the writer closes it.
class SlowPipeReader {
 public:
  explicit SlowPipeReader(const std::wstring& name) : name_(name) {
    // The save opens the pipe twice, to see what it is and then to write it:
    // each open takes an instance of its own.
    for (HANDLE& instance : instances_) {
      instance = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                  kInstances, 0, kReadSize, 0, nullptr);
    }
    for (HANDLE instance : instances_) {
      if (instance == INVALID_HANDLE_VALUE) continue;
      readers_.emplace_back([this, instance] { Read(instance); });
    }
  }
  ~SlowPipeReader() { Finish(); }
  SlowPipeReader(const SlowPipeReader&) = delete;
  SlowPipeReader& operator=(const SlowPipeReader&) = delete;

  bool Made() const {
    return std::none_of(std::begin(instances_), std::end(instances_),
                        [](HANDLE instance) { return instance == INVALID_HANDLE_VALUE; });
  }

  // Everything read, once the writer is done.
  std::string Finish() {
    // A reader still waiting for a connection is let go.
    for (std::size_t i = 0; i < readers_.size(); ++i) {
      const HANDLE wake =
          CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (wake != INVALID_HANDLE_VALUE) CloseHandle(wake);
    }
    for (std::thread& reader : readers_) reader.join();
    readers_.clear();
    return received_;
  }

 private:
  static constexpr int kInstances = 2;

  void Read(HANDLE instance) {
    if (ConnectNamedPipe(instance, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
      std::string block(kReadSize, '\0');
      bool open = true;
      while (open) {
        DWORD filled = 0;
        while (filled < kReadSize) {
          DWORD got = 0;
          if (!ReadFile(instance, block.data() + filled, kReadSize - filled, &got, nullptr) ||
              got == 0) {
            open = false;
            break;
          }
          filled += got;
        }
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          received_.append(block, 0, filled);
        }
        if (open) Sleep(kReadPause);
      }
    }
    DisconnectNamedPipe(instance);
    CloseHandle(instance);
  }

  std::wstring name_;
  HANDLE instances_[kInstances];
  std::mutex mutex_;
  std::string received_;
  std::vector<std::thread> readers_;
};

TEST(SlowPipeSave, TheWholeTextArrivesAndTheWindowsKeepPaintingAndAnswering) {
  MainWindow window;
  ASSERT_TRUE(window.ShowAndActivate());
  // 1..300000: 2,288,895 bytes, some 7 s at 64 KiB every 0.2 s.
  SetWindowTextW(window.Form().Edit1->Handle(), L"1");
  SetWindowTextW(window.Form().Edit2->Handle(), L"300000");
  window.Form().Button1->Click();
  const listing::AreaText text = window.Form().re1->Text();
  ASSERT_EQ(text.ByteSize(), 2288895U);

  // The same requests while the window waits for input, as many rounds as
  // it takes for a fair sample.
  Intervals idle;
  {
    Prober prober(GetCurrentThreadId(), window.Window());
    ASSERT_TRUE(win32_test::PumpUntil([&] { return prober.Rounds() >= 100 || prober.Failed(); }));
    idle = prober.Stop();
    ASSERT_FALSE(prober.Failed()) << "the idle window did not answer";
  }

  const std::wstring name =
      L"\\\\.\\pipe\\tarvelo-slow-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  SlowPipeReader reader(name);
  ASSERT_TRUE(reader.Made()) << GetLastError();
  Intervals saving;
  bool failed = false;
  {
    Prober prober(GetCurrentThreadId(), window.Window());
    components::TSaveProgress progress(&window.Form());
    progress.Save(components::Narrow(name), text);
    saving = prober.Stop();
    failed = prober.Failed();
  }
  const std::string received = reader.Finish();

  Report("a message sent to a window, answered", idle.message, saving.message);
  Report("a window invalidated, until it painted", idle.paint, saving.paint);
  Report("its IAccessible got and its name read", idle.accessible, saving.accessible);
  Report("(of these paints, the progress window's)", idle.progressPaint, saving.progressPaint);

  EXPECT_TRUE(window.Errors().empty());
  EXPECT_EQ(received.size(), text.ByteSize());
  EXPECT_TRUE(received == text.ToString()) << "the reader got other bytes than the listing's";
  EXPECT_FALSE(failed) << "a window did not answer a request during the save";
  // Requests were answered during the save, by the progress window too.
  EXPECT_GT(saving.message.answered, 0);
  EXPECT_GT(saving.paint.answered, 0);
  EXPECT_GT(saving.accessible.answered, 0);
  EXPECT_GT(saving.progressPaint.answered, 0);
  EXPECT_EQ(window.Form().re1->Text().ByteSize(), text.ByteSize());
  EXPECT_TRUE(IsWindowEnabled(window.Window()));
}

}  // namespace
