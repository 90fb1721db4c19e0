# nlohmann_json for a cross build. It is header-only, so the host's copy (nlohmann-json3-dev) serves, but
# adding /usr/include itself would put the host's C library headers before the cross compiler's: the
# headers are copied into the build tree and that copy is the include directory.
set(ZELTRA_NLOHMANN_JSON_HOST_DIR /usr/include/nlohmann CACHE PATH "the host's nlohmann_json headers")
if(NOT EXISTS ${ZELTRA_NLOHMANN_JSON_HOST_DIR}/json.hpp)
  message(FATAL_ERROR "no nlohmann_json headers in '${ZELTRA_NLOHMANN_JSON_HOST_DIR}' (install nlohmann-json3-dev)")
endif()
set(zeltra_nlohmann_json_include ${CMAKE_BINARY_DIR}/nlohmann-json-include)
file(COPY ${ZELTRA_NLOHMANN_JSON_HOST_DIR} DESTINATION ${zeltra_nlohmann_json_include})
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${zeltra_nlohmann_json_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
