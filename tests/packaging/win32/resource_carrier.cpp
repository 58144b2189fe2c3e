// A Windows program that carries the program's resources and does nothing
// else: what windows_version_test reads where the window program is not built.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
