# The programs' icon as PNG images of several sizes, rendered from the one SVG at build time so that no
# copy of it can drift (Qt reads no SVG without its image plugin, and Windows wants an .ico).
# zeltra_icon_images(DIR OUT_VAR SIZE...): OUT_VAR lists DIR/icon-SIZE.png, each made by its own rule.
find_program(ZELTRA_RSVG_CONVERT rsvg-convert)
if(NOT ZELTRA_RSVG_CONVERT)
  message(FATAL_ERROR "the programs' icon needs rsvg-convert (install librsvg2-bin)")
endif()

function(zeltra_icon_images dir out_var)
  set(svg ${PROJECT_SOURCE_DIR}/resources/desktop/zeltra.svg)
  set(images)
  foreach(size ${ARGN})
    set(image ${dir}/icon-${size}.png)
    add_custom_command(
      OUTPUT ${image}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${ZELTRA_RSVG_CONVERT} -w ${size} -h ${size} -o ${image} ${svg}
      DEPENDS ${svg}
      COMMENT "Rendering the ${size}x${size} icon")
    list(APPEND images ${image})
  endforeach()
  set(${out_var} ${images} PARENT_SCOPE)
endfunction()
