# tarvelo_test_tools(CHECK TOOL...): a check whose tools are missing is left
# out, and the configure step says so; scripts/test installs them all
# (scripts/packages-*.txt), so that CI runs every check. Sets
# ${CHECK}_TOOLS_FOUND in the caller, and TARVELO_TOOL_<tool> (the tool's
# name as a C identifier) to each tool's path.
function(tarvelo_test_tools check)
  set(missing "")
  foreach(tool IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "TARVELO_TOOL_${tool}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      list(APPEND missing ${tool})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "Check ${check} is off: ${missing} not found")
    set(${check}_TOOLS_FOUND FALSE PARENT_SCOPE)
  else()
    set(${check}_TOOLS_FOUND TRUE PARENT_SCOPE)
  endif()
endfunction()

# The program that runs a Windows program under Wine in a cross build (the
# first word of CMAKE_CROSSCOMPILING_EMULATOR, cmake/wine-run.sh), or nothing
# where the build's programs run as they are. The tests that drive Windows
# programs from Linux scripts run only where there is one.
set(TARVELO_WINE_RUNNER "")
if(WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 TARVELO_WINE_RUNNER)
endif()
