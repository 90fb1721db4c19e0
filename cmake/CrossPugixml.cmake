# pugixml for a cross build, compiled from its source: Debian's libpugixml-dev ships only the host's
# library and headers. scripts/package and scripts/test fetch the source package into the build folder
# and name it in ZELTRA_PUGIXML_SOURCE_DIR.
set(ZELTRA_PUGIXML_SOURCE_DIR "" CACHE PATH "unpacked pugixml source package for cross builds")
if(NOT EXISTS ${ZELTRA_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
  message(FATAL_ERROR "no pugixml sources in '${ZELTRA_PUGIXML_SOURCE_DIR}' (scripts/package --windows fetches them)")
endif()
add_library(pugixml STATIC ${ZELTRA_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${ZELTRA_PUGIXML_SOURCE_DIR}/src)
# Its own code is not ours to warn about.
target_compile_options(pugixml PRIVATE -w)
add_library(pugixml::pugixml ALIAS pugixml)
