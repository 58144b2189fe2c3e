# Read by cpack before it makes each package of the Windows build. The
# installer is made by NSIS's makensis, found now rather than when the build
# was configured; without it, cpack stops after the zip and says what to
# install.
if(CPACK_GENERATOR STREQUAL "NSIS")
  find_program(makensis makensis NO_CACHE)
  if(makensis)
    set(CPACK_NSIS_EXECUTABLE "${makensis}")
  else()
    message(FATAL_ERROR "The installer needs makensis, of the Debian package nsis, which is not "
      "installed. In the source tree, ./scripts/ensure-packages scripts/packages-windows.txt "
      "installs it with the rest of the Windows build's packages; then run cpack again. The zip "
      "alone: cpack -G ZIP")
  endif()
endif()
