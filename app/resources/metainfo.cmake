# Included wherever the installed AppStream metadata is needed: by the install
# rules and their tests. Sets TARVELO_METAINFO, the file to install, and
# TARVELO_HOMEPAGE, the homepage it names.
#
# <id>.metainfo.xml names its developer in the AppStream 1.0 way, a
# <developer> block. AppStream before 1.0 (0.16 on Debian 12) knows only
# <developer_name> and calls the block an unknown tag, while 1.0 calls
# <developer_name> deprecated; so for an older AppStream on this machine the
# build installs a copy with the block written as <developer_name>.
include("${CMAKE_CURRENT_LIST_DIR}/desktop-id.cmake")
set(_tarvelo_metainfo_source "${TARVELO_RESOURCE_DIR}/${TARVELO_DESKTOP_ID}.metainfo.xml")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_tarvelo_metainfo_source}")
file(READ "${_tarvelo_metainfo_source}" _tarvelo_metainfo)

if(NOT _tarvelo_metainfo MATCHES "<url type=\"homepage\">([^<]+)</url>")
  message(FATAL_ERROR "${_tarvelo_metainfo_source} names no homepage")
endif()
set(TARVELO_HOMEPAGE "${CMAKE_MATCH_1}")

set(_tarvelo_appstream_version 1.0)  # without appstreamcli: the current format
find_program(TARVELO_APPSTREAMCLI appstreamcli)
if(TARVELO_APPSTREAMCLI)
  # In English whatever the locale: the version is read from the words.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C LANGUAGE=
                    "${TARVELO_APPSTREAMCLI}" --version
    OUTPUT_VARIABLE _tarvelo_appstream_said ERROR_QUIET)
  if(_tarvelo_appstream_said MATCHES "version: ([0-9.]+)")
    set(_tarvelo_appstream_version "${CMAKE_MATCH_1}")
  endif()
endif()

if(_tarvelo_appstream_version VERSION_LESS 1.0)
  set(_tarvelo_developer "<developer id=\"[^\"]*\">[ \n]*<name>([^<]+)</name>[ \n]*</developer>")
  if(NOT _tarvelo_metainfo MATCHES "${_tarvelo_developer}")
    message(FATAL_ERROR "${_tarvelo_metainfo_source} has no <developer> block with a <name>")
  endif()
  string(REGEX REPLACE "${_tarvelo_developer}" "<developer_name>\\1</developer_name>"
    _tarvelo_metainfo "${_tarvelo_metainfo}")
  set(TARVELO_METAINFO "${CMAKE_BINARY_DIR}/metainfo/${TARVELO_DESKTOP_ID}.metainfo.xml")
  # Rewritten only when it changes, so that nothing is rebuilt for nothing.
  set(_tarvelo_metainfo_written "")
  if(EXISTS "${TARVELO_METAINFO}")
    file(READ "${TARVELO_METAINFO}" _tarvelo_metainfo_written)
  endif()
  if(NOT _tarvelo_metainfo_written STREQUAL _tarvelo_metainfo)
    file(WRITE "${TARVELO_METAINFO}" "${_tarvelo_metainfo}")
  endif()
else()
  set(TARVELO_METAINFO "${_tarvelo_metainfo_source}")
endif()
