# CMake toolchain for building for Windows with Debian's mingw-w64: for
# 64-bit Windows, or for 32-bit Windows when INSPECTION_WINDOWS_PROCESSOR is
# i686 (the copy that scripts/windows/build-deps.sh puts into each prefix sets
# it).
#
# The posix flavour of the compilers is the one Qt needs: the win32 flavour
# has no std::thread, std::mutex or std::future.
#
# Headers and libraries are looked for only in mingw-w64's own tree and, when
# INSPECTION_WINDOWS_PREFIX is given (as a -D option or in the environment),
# in the prefix that scripts/windows/build-deps.sh fills with Qt and
# libjpeg-turbo; programs (nasm, the host's moc and rcc) only on the host.
# A project that uses Qt's own $prefix/lib/cmake/Qt6/qt.toolchain.cmake gets
# this file loaded through it and the prefix added by it.

if(NOT INSPECTION_WINDOWS_PROCESSOR)
  set(INSPECTION_WINDOWS_PROCESSOR x86_64)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${INSPECTION_WINDOWS_PROCESSOR})

set(_mingw_triple ${INSPECTION_WINDOWS_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw_triple}-windres)

if(NOT INSPECTION_WINDOWS_PREFIX AND DEFINED ENV{INSPECTION_WINDOWS_PREFIX})
  set(INSPECTION_WINDOWS_PREFIX "$ENV{INSPECTION_WINDOWS_PREFIX}")
endif()
# try_compile() projects read this file again but see none of the caller's
# variables unless they are named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES INSPECTION_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw_triple})
if(INSPECTION_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${INSPECTION_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
