# Included wherever the program's desktop names are needed: by the resources,
# the install rules and their tests.

# The id the desktop knows the program by. The desktop entry
# (<id>.desktop), the AppStream component (<id>.metainfo.xml), the themed
# icon (<id>.png) and QGuiApplication::desktopFileName() all carry it.
set(TARVELO_DESKTOP_ID "io.github.tarvelo.tarvelo")
set(TARVELO_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The desktop's and the window's icon: tarvelo.svg rendered at these sizes,
# as <TARVELO_ICON_DIR>/tarvelo-<size, three digits>.png (in order of size
# when sorted by name).
set(TARVELO_ICON_SIZES 16 24 32 48 64 128 256)
set(TARVELO_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
function(tarvelo_icon_image size out_var)
  string(LENGTH "${size}" digits)
  math(EXPR pad "3 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(${out_var} "${TARVELO_ICON_DIR}/tarvelo-${zeros}${size}.png" PARENT_SCOPE)
endfunction()
