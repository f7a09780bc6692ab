# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers, the
# variant with POSIX threads (std::thread and friends need them).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
#
# Programs are linked statically, the compiler's own runtime included, so a
# built .exe needs nothing beyond the DLLs that come with Windows. Libraries
# built for Windows (PortAudio, GoogleTest) are looked for under
# CMAKE_PREFIX_PATH and in the compiler's own tree, never among the build
# machine's libraries. Tests run on the build machine through wine, when it
# is there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
set(CMAKE_AR ${mingw_triplet}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${mingw_triplet}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Everything found is searched for below these roots alone.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the .pc files of libraries built for Windows.
set(ENV{PKG_CONFIG_LIBDIR} "")
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  set(ENV{PKG_CONFIG_LIBDIR} "$ENV{PKG_CONFIG_LIBDIR}:${prefix}/lib/pkgconfig")
endforeach()

# The wine loader runs the test programs; Debian ships the 64-bit one here.
find_program(ZOVERAR_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZOVERAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOVERAR_WINE})
endif()
