# One place for the language standard, warnings and sanitizer flags; every target links it.
add_library(zeltra_options INTERFACE)
target_compile_features(zeltra_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(zeltra_options INTERFACE -Wall -Wextra)

if(ZELTRA_SANITIZE STREQUAL "address")
  target_compile_options(zeltra_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zeltra_options INTERFACE -fsanitize=address,undefined)
elseif(ZELTRA_SANITIZE STREQUAL "thread")
  target_compile_options(zeltra_options INTERFACE -fsanitize=thread)
  target_link_options(zeltra_options INTERFACE -fsanitize=thread)
elseif(NOT ZELTRA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZELTRA_SANITIZE must be empty, 'address' or 'thread'")
endif()

# A fuzz build instruments every library for coverage; the targets add the fuzzer's main.
if(ZELTRA_BUILD_FUZZ)
  target_compile_options(zeltra_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(zeltra_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
target_link_libraries(zeltra_options INTERFACE Threads::Threads)
