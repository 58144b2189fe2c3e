# GoogleTest built with the project from Debian's sources (the package
# googletest puts them in /usr/src/googletest): a cross build finds no
# GoogleTest libraries for its target. Makes the targets that find_package
# (GTest) would: GTest::gtest, GTest::gtest_main, GTest::gmock and
# GTest::gmock_main.
set(TARVELO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
if(NOT EXISTS "${TARVELO_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources in ${TARVELO_GOOGLETEST_SOURCE}: install googletest, "
                      "or set TARVELO_GOOGLETEST_SOURCE")
endif()
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Tests link the C runtime statically anyway; the setting only matters to MSVC.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
# SYSTEM: its headers are not ours to warn about in the tests.
add_subdirectory("${TARVELO_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest"
                 EXCLUDE_FROM_ALL SYSTEM)
foreach(library IN ITEMS gtest gtest_main gmock gmock_main)
  # Its own sources are not ours to keep free of warnings either; built
  # without debugging information and lightly optimised, its one large
  # source takes a third of the time, and the tests run no slower for it.
  target_compile_options(${library} PRIVATE -w -g0 -O1)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()
