#include "tests/win32/googletest_under_wine.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Set when a thread has been set up, as the loader tells the program's
// thread-attach callbacks.
HANDLE threadAttached = CreateEventW(nullptr, TRUE, FALSE, nullptr);

void NTAPI OnThreadAttach(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && threadAttached != nullptr) SetEvent(threadAttached);
}

}  // namespace

// Among the image's TLS callbacks, which the loader calls for every thread
// once the thread is ready to run.
extern "C" __attribute__((section(".CRT$XLT"), used))
const PIMAGE_TLS_CALLBACK win32_test_on_thread_attach = OnThreadAttach;

namespace win32_test {

void StartGoogleTestCleanupThread() {
  // Threads started before (OLE's, say) do not count.
  if (threadAttached != nullptr) ResetEvent(threadAttached);
  { testing::ScopedTrace usesThePerThreadState(__FILE__, __LINE__, ""); }
  if (threadAttached == nullptr || WaitForSingleObject(threadAttached, 60'000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "GoogleTest's cleanup thread was not set up within a minute\n");
    std::exit(1);
  }
}

}  // namespace win32_test
