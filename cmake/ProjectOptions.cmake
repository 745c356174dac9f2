# One interface target carries the language standard, warnings and shared
# definitions; every library, executable and test links it.
add_library(lumi_options INTERFACE)
target_compile_features(lumi_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
# The stricter set catches narrowing and shadowing where bytes and sizes meet.
target_compile_options(lumi_options INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
  -Woverloaded-virtual -Wcast-qual -Wformat=2 -Wimplicit-fallthrough
  -Wold-style-cast -Wdouble-promotion)
target_compile_definitions(lumi_options INTERFACE
  ASIO_STANDALONE
  ASIO_NO_DEPRECATED
  LUMI_VERSION="${PROJECT_VERSION}")
if(LUMI_SANITIZE)
  target_compile_options(lumi_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lumi_options INTERFACE -fsanitize=address,undefined)
endif()

if(LUMI_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets link libFuzzer.
  target_compile_options(lumi_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(lumi_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)

# Standalone Asio is header-only; compile its implementation once here instead
# of in every file that includes it.
add_library(asio_impl STATIC ${CMAKE_SOURCE_DIR}/cmake/AsioImpl.cpp)
target_compile_definitions(asio_impl PUBLIC ASIO_STANDALONE ASIO_SEPARATE_COMPILATION ASIO_NO_DEPRECATED)
target_link_libraries(asio_impl PUBLIC lumi_options Threads::Threads)

if(WIN32 AND CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsCross.cmake)
endif()
