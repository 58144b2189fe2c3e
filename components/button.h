#pragma once

// The back end this build is for: Win32 on Windows, Qt elsewhere.
#if defined(_WIN32)
#include "components/win32/button.h"
#else
#include "components/qt/button.h"
#endif
