# What Windows shows of a program: its icon (rendered from the SVG, as the Linux icons are), its version
# information, and the manifest that gives it UTF-8 as its code page.
# zeltra_windows_resources(TARGET DESCRIPTION)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(ZELTRA_RSVG_CONVERT rsvg-convert)
if(NOT ZELTRA_RSVG_CONVERT)
  message(FATAL_ERROR "the Windows programs' icon needs rsvg-convert (install librsvg2-bin)")
endif()

set(ZELTRA_WINDOWS_ICON ${PROJECT_BINARY_DIR}/windows/zeltra.ico)
set(ZELTRA_ICO_SIZES 16 24 32 48 64 256)
set(svg ${PROJECT_SOURCE_DIR}/resources/desktop/zeltra.svg)
set(ico_images)
set(render_commands)
foreach(size ${ZELTRA_ICO_SIZES})
  set(image ${PROJECT_BINARY_DIR}/windows/icon-${size}.png)
  list(APPEND ico_images ${image})
  list(APPEND render_commands COMMAND ${ZELTRA_RSVG_CONVERT} -w ${size} -h ${size} -o ${image} ${svg})
endforeach()
add_custom_command(
  OUTPUT ${ZELTRA_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/windows
  ${render_commands}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/windows/png_to_ico.py ${ZELTRA_WINDOWS_ICON} ${ico_images}
  DEPENDS ${svg} ${PROJECT_SOURCE_DIR}/cmake/windows/png_to_ico.py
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
