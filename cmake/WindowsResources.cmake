# What Windows shows of a program: its icon (rendered from the SVG, as the Linux icons are), its version
# information, and the manifest that gives it UTF-8 as its code page.
# zeltra_windows_resources(TARGET DESCRIPTION)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
include(${CMAKE_CURRENT_LIST_DIR}/IconImages.cmake)

set(ZELTRA_WINDOWS_ICON ${PROJECT_BINARY_DIR}/windows/zeltra.ico)
zeltra_icon_images(${PROJECT_BINARY_DIR}/windows ico_images 16 24 32 48 64 256)
add_custom_command(
  OUTPUT ${ZELTRA_WINDOWS_ICON}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/windows/png_to_ico.py ${ZELTRA_WINDOWS_ICON} ${ico_images}
  DEPENDS ${ico_images} ${PROJECT_SOURCE_DIR}/cmake/windows/png_to_ico.py
  COMMENT "Making the Windows icon")
add_custom_target(zeltra_windows_icon DEPENDS ${ZELTRA_WINDOWS_ICON})

function(zeltra_windows_resources target description)
  set(ZELTRA_RESOURCE_NAME ${target})
  set(ZELTRA_RESOURCE_DESCRIPTION ${description})
  set(ZELTRA_RESOURCE_VERSION ${PROJECT_VERSION})
  string(REPLACE "." "," ZELTRA_RESOURCE_VERSION_COMMAS ${PROJECT_VERSION})
  set(ZELTRA_RESOURCE_ICON ${ZELTRA_WINDOWS_ICON})
  set(dir ${PROJECT_BINARY_DIR}/windows/${target})
  set(ZELTRA_RESOURCE_MANIFEST ${dir}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest ${ZELTRA_RESOURCE_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  # windres reads the icon and the manifest while it compiles the script.
  set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS "${ZELTRA_WINDOWS_ICON};${ZELTRA_RESOURCE_MANIFEST}")
  add_dependencies(${target} zeltra_windows_icon)
endfunction()
