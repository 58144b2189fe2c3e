#pragma once

// The back end this build is for: Win32 on Windows, Qt elsewhere.
#if defined(_WIN32)
#include "components/win32/form_reader_parts.h"
#else
#include "components/qt/form_reader_parts.h"
#endif
