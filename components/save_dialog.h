#pragma once

// The back end this build is for: Win32 on Windows, Qt elsewhere.
#if defined(_WIN32)
#include "components/win32/save_dialog.h"
#else
#include "components/qt/save_dialog.h"
#endif
