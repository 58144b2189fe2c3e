#pragma once

namespace win32_test {

// On Windows, GoogleTest starts a thread the first time a thread of the
// program uses its per-thread state (a SCOPED_TRACE, a failure); that thread
// waits for the other to end, to clean up after it. When the program ends
// while the thread is still starting, Wine 8 itself crashes (SIGSEGV as it
// stops the thread), and tests that passed fail. Called before the tests
// run, this starts the thread for the calling one and returns once the
// system has set it up; it exits the program if that takes over a minute.
void StartGoogleTestCleanupThread();

}  // namespace win32_test
