# cmake -DMAKE_ICON=... -DSOURCE_DIR=... -DWORK_DIR=... -P icon-outputs-match.cmake
# Regenerates the icon from its XPM source and fails unless the committed
# tarvelo.ico and tarvelo.png are byte for byte what the tool writes now.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND "${MAKE_ICON}" "${SOURCE_DIR}/tarvelo.xpm" "${WORK_DIR}/tarvelo.ico" "${WORK_DIR}/tarvelo.png"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_icon failed: ${status}")
endif()
foreach(name tarvelo.ico tarvelo.png)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/${name}" "${WORK_DIR}/${name}"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(SEND_ERROR "${name} is out of date with tarvelo.xpm; rebuild it with the target tarvelo_update_icon")
  endif()
endforeach()
