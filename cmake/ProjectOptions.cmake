# One place for the language standard, warnings and sanitizer flags; every target links it.
add_library(zeltra_options INTERFACE)
target_compile_features(zeltra_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(zeltra_options INTERFACE -Wall -Wextra -Wshadow)
# GCC's -Wconversion leaves signedness alone; clang's would add -Wsign-conversion across the whole tree.
target_compile_options(zeltra_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wconversion>)

# The test builds turn both on: a warning fails the build, and the standard library checks its bounds.
option(ZELTRA_WERROR "Treat compiler warnings as errors" OFF)
option(ZELTRA_ASSERTIONS "Build with the standard library's checked operations (_GLIBCXX_ASSERTIONS)" OFF)
if(ZELTRA_WERROR)
  target_compile_options(zeltra_options INTERFACE -Werror)
endif()
if(ZELTRA_ASSERTIONS)
  target_compile_definitions(zeltra_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()

if(ZELTRA_SANITIZE STREQUAL "address")
  target_compile_options(zeltra_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zeltra_options INTERFACE -fsanitize=address,undefined)
  # Under ASan GCC reports uninitialised reads inside the standard library (std::regex) that are not there.
  target_compile_options(zeltra_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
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

# The system calls sit in one small file per concern, NAME_posix.cpp or NAME_win32.cpp; source lists
# name them as NAME_${ZELTRA_PLATFORM}.cpp.
if(WIN32)
  set(ZELTRA_PLATFORM win32)
else()
  set(ZELTRA_PLATFORM posix)
endif()

# Windows programs run alone: the C++ runtime, libgcc and winpthreads linked in statically. Windows
# headers come in lean, without the min/max macros, for Windows 7 and later (GetAdaptersAddresses,
# inet_pton). printf and friends are mingw-w64's C99 ones (%zu, %lld), not the system runtime's.
if(MINGW)
  target_compile_definitions(zeltra_options INTERFACE _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX
                                                      __USE_MINGW_ANSI_STDIO=1)
  target_link_options(zeltra_options INTERFACE -static)
endif()
