# Included wherever the program's desktop names are needed: by the resources,
# the install rules and their tests.

# The id the desktop knows the program by. The desktop entry
# (<id>.desktop), the AppStream component (<id>.metainfo.xml), the themed
# icon (<id>.png) and QGuiApplication::desktopFileName() all carry it.
set(TARVELO_DESKTOP_ID "io.github.tarvelo.tarvelo")
set(TARVELO_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")
