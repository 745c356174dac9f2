# The Windows build, cross-compiled with mingw-w64 and run under Wine: the
# header-only libraries from the build machine, libjpeg-turbo for Windows,
# and a runner so that ctest and test discovery start the programs in Wine.
#
# LUMI_WINDOWS_JPEG: libjpeg-turbo cross-built for Windows; LUMI_WINDOWS_QT:
# Qt 6 for Windows, empty without Lumidor (both from scripts/setup-windows).
set(LUMI_WINDOWS_JPEG "" CACHE PATH "libjpeg-turbo built for Windows")
set(LUMI_WINDOWS_QT "" CACHE PATH "Qt 6 built for Windows")
set(LUMI_WINDOWS_HTTPLIB "" CACHE PATH "cpp-httplib's single header from its source package")
if(NOT EXISTS "${LUMI_WINDOWS_HTTPLIB}/include/httplib.h")
  message(FATAL_ERROR "LUMI_WINDOWS_HTTPLIB must hold include/httplib.h (run scripts/setup-windows)")
endif()
if(NOT EXISTS "${LUMI_WINDOWS_JPEG}/lib/pkgconfig/libturbojpeg.pc")
  message(FATAL_ERROR "LUMI_WINDOWS_JPEG must name libjpeg-turbo built for Windows (run scripts/setup-windows)")
endif()

# Windows 10 API level; min and max stay functions of the standard library.
target_compile_definitions(lumi_options INTERFACE _WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX)

# Asio is header-only. Only its headers are handed to the cross compiler: the
# build machine's /usr/include would shadow the Windows system headers.
set(LUMI_HEADER_ONLY ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${LUMI_HEADER_ONLY})
foreach(header asio asio.hpp)
  find_file(LUMI_HOST_${header} ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT LUMI_HOST_${header})
    message(FATAL_ERROR "${header} not found in /usr/include (install libasio-dev)")
  endif()
  file(CREATE_LINK ${LUMI_HOST_${header}} ${LUMI_HEADER_ONLY}/${header} SYMBOLIC)
endforeach()
target_include_directories(lumi_options SYSTEM INTERFACE ${LUMI_HEADER_ONLY})

# pkg-config sees only the Windows libraries, and the library search may look
# into libjpeg-turbo's folder.
list(APPEND CMAKE_FIND_ROOT_PATH ${LUMI_WINDOWS_JPEG})
set(LUMI_PKGCONFIG ${CMAKE_BINARY_DIR}/pkgconfig)
file(MAKE_DIRECTORY ${LUMI_PKGCONFIG})
file(COPY ${LUMI_WINDOWS_JPEG}/lib/pkgconfig/libturbojpeg.pc DESTINATION ${LUMI_PKGCONFIG})
file(WRITE ${LUMI_PKGCONFIG}/cpp-httplib.pc
  "Name: cpp-httplib\nDescription: header-only HTTP library\nVersion: 0\nCflags: -I${LUMI_WINDOWS_HTTPLIB}/include\nLibs: -lws2_32\n")
set(ENV{PKG_CONFIG_LIBDIR} ${LUMI_PKGCONFIG})
set(ENV{PKG_CONFIG_PATH} "")

# ctest, test discovery and the scripts run the programs through this runner:
# Wine with the folders of the DLLs they load on its search path.
find_program(LUMI_WINE wine REQUIRED)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE LUMI_STDCXX_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(LUMI_WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_CMAKE_FIND_ROOT_PATH REQUIRED)
get_filename_component(LUMI_STDCXX_DIR ${LUMI_STDCXX_DLL} DIRECTORY)
get_filename_component(LUMI_WINPTHREAD_DIR ${LUMI_WINPTHREAD_DLL} DIRECTORY)
set(LUMI_DLL_DIRS ${LUMI_WINDOWS_JPEG}/bin ${LUMI_STDCXX_DIR} ${LUMI_WINPTHREAD_DIR})
if(LUMI_WINDOWS_QT)
  list(PREPEND LUMI_DLL_DIRS ${LUMI_WINDOWS_QT}/bin)
endif()
set(LUMI_WINEPATH "")
foreach(dir ${LUMI_DLL_DIRS})
  string(REPLACE "/" "\\" dir "Z:${dir}")
  list(APPEND LUMI_WINEPATH "${dir}")
endforeach()
# A prefix of the build's own, so that builds side by side never share one.
set(LUMI_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix the tests run in")
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

target_link_libraries(asio_impl PUBLIC ws2_32 mswsock bcrypt)
