# GoogleTest for a cross build, made from the sources Debian's libgtest-dev ships: the host's prebuilt
# libraries are of no use to another platform's programs.
set(ZELTRA_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${ZELTRA_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${ZELTRA_GOOGLETEST_SOURCE_DIR} (install libgtest-dev)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZELTRA_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code is not ours to warn about. It names its targets GTest::gtest and GTest::gtest_main itself.
foreach(library gtest gtest_main)
  target_compile_options(${library} PRIVATE -w)
endforeach()
