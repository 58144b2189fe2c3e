# Cross-compiling for 32-bit Windows with Debian's MinGW-w64 compilers.
#
# The -posix thread model: the -win32 one has no std::thread or std::mutex,
# which GoogleTest needs. Everything is linked statically, so the programs
# import system DLLs only and run from any folder, under Windows or Wine.
# Programs built here run on this machine through Wine (cmake/wine-run.sh),
# with a private Wine prefix inside the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_SYSTEM_VERSION 6.1)  # Windows 7

set(TARVELO_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVELO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVELO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVELO_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW tree only, tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVELO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Unicode ("W") Win32 calls throughout, declared as Windows 7 has them.
set(tarvelo_windows_defines
    "-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601 -DWINVER=0x0601")
set(CMAKE_C_FLAGS_INIT "${tarvelo_windows_defines}")
set(CMAKE_CXX_FLAGS_INIT "${tarvelo_windows_defines}")
# No libgcc, libstdc++ or winpthread DLL to ship beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# add_test, gtest_discover_tests and try_run run the programs through Wine.
# The prefix lives in the build tree (CMAKE_BINARY_DIR is the top-level build
# folder while the project reads this file).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix")
endif()
