# Installs the built library into a scratch prefix, then configures, builds
# and runs the consumer project against it.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(step
    "-S;${SOURCE};-B;${WORK}/build;-DCMAKE_PREFIX_PATH=${WORK}/prefix;-DCMAKE_BUILD_TYPE=Release;-DCMAKE_C_FLAGS=${FLAGS};-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
    "--build;${WORK}/build")
  execute_process(COMMAND "${CMAKE_COMMAND}" ${step} RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "cmake ${step} failed: ${result}")
  endif()
endforeach()
execute_process(COMMAND "${WORK}/build/consumer" RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "consumer failed: ${result}")
endif()
