# Installs the package into a scratch prefix and builds, outside the build
# tree, the consumer programs against it: once with CMake (one configure of
# the programs' project), and once with plain cc command lines from
# pkg-config. For the shared variant the package is first built anew with
# shared libraries.
#
#   cmake -DVARIANT=static|shared -DBUILD=<build tree> -DROOT=<source tree>
#         -DWORK=<scratch dir> -DLIBDIR=<lib dir under the prefix>
#         -DCC=<C compiler> -DFLAGS=<compile and link flags>
#         -DBUILD_TYPE=<type> -DSANITIZE=ON|OFF -P prepare.cmake
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\nfailed (${result}):\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
separate_arguments(flags UNIX_COMMAND "${FLAGS}")

if(VARIANT STREQUAL "shared")
  run("${CMAKE_COMMAND}" -S "${ROOT}" -B "${WORK}/package" -DBUILD_SHARED_LIBS=ON
      -DZOVERAR_TESTS=OFF -DZOVERAR_BENCHMARKS=OFF -DZOVERAR_PLOT=OFF -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
      -DZOVERAR_SANITIZE=${SANITIZE} -DCMAKE_C_COMPILER=${CC})
  run("${CMAKE_COMMAND}" --build "${WORK}/package" -j 2)
  set(BUILD "${WORK}/package")
endif()
run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}")

set(programs "${CMAKE_CURRENT_LIST_DIR}/programs")
run("${CMAKE_COMMAND}" -S "${programs}" -B "${WORK}/cmake" -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=${CC} "-DCMAKE_C_FLAGS=${FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run("${CMAKE_COMMAND}" --build "${WORK}/cmake" -j 2)

# cc <program>.c $(pkg-config [--static] --cflags --libs <module>), with the
# package's version from pkg-config too.
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
file(MAKE_DIRECTORY "${WORK}/cc")
function(cc_build program module)
  execute_process(COMMAND pkg-config ${ARGN} --cflags --libs ${module}
                  RESULT_VARIABLE result OUTPUT_VARIABLE line OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND pkg-config --modversion ${module} OUTPUT_VARIABLE version
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(result)
    message(FATAL_ERROR "pkg-config ${ARGN} --cflags --libs ${module} failed")
  endif()
  separate_arguments(line UNIX_COMMAND "${line}")
  string(REPLACE "--" "-" suffix "${ARGN}")
  run("${CC}" ${flags} "-DPACKAGE_VERSION=\"${version}\"" "${programs}/${program}/${program}.c" ${line}
      -o "${WORK}/cc/${program}${suffix}")
endfunction()
cc_build(render zoverar)
cc_build(play out_portaudio)
cc_build(render zoverar --static)
cc_build(play out_portaudio --static)
