# What the installed libraries need: only their tono_ operations visible, a
# versioned shared object, one way of installing them into the package, and
# pkg-config files whose lines link from C.
include(GNUInstallDirs)

# Every exported operation begins with tono_; everything else stays inside
# the library. The public headers mark their declarations visible, so the
# rest is hidden by default; on ELF a linker version script also keeps any
# other symbol (the C++ runtime's inline functions, say) out of the dynamic
# symbol table.
function(zoverar_export_tono_only target)
  if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set_target_properties(${target} PROPERTIES
      C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" AND UNIX AND NOT APPLE)
    set(map "${PROJECT_SOURCE_DIR}/cmake/tono_exports.map")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
  endif()
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endfunction()

# Where the package's CMake files go.
set(ZOVERAR_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zoverar)

# Installs a library of the package with its public header, and its
# exported target, zoverar::<target>, as <target>Targets.cmake.
function(zoverar_install_library target)
  install(TARGETS ${target} EXPORT ${target}Targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${target}Targets NAMESPACE zoverar:: DESTINATION ${ZOVERAR_CMAKE_INSTALL_DIR})
endfunction()

# What a C program linked by a plain C compiler needs besides the static
# library, for the pkg-config file, which (unlike CMake's package) knows
# nothing of link languages: the libraries the C++ link driver adds to what
# the C driver links (the C++ runtime), and the maths library, as flags.
set(zoverar_pc_runtime_libs ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
if(CMAKE_C_IMPLICIT_LINK_LIBRARIES)
  list(REMOVE_ITEM zoverar_pc_runtime_libs ${CMAKE_C_IMPLICIT_LINK_LIBRARIES})
endif()
if(UNIX)
  list(APPEND zoverar_pc_runtime_libs m)
endif()
list(REMOVE_DUPLICATES zoverar_pc_runtime_libs)
set(ZOVERAR_PC_RUNTIME_FLAGS "")
foreach(lib IN LISTS zoverar_pc_runtime_libs)
  if(IS_ABSOLUTE "${lib}" OR lib MATCHES "^-")
    string(APPEND ZOVERAR_PC_RUNTIME_FLAGS " ${lib}")
  else()
    string(APPEND ZOVERAR_PC_RUNTIME_FLAGS " -l${lib}")
  endif()
endforeach()
string(STRIP "${ZOVERAR_PC_RUNTIME_FLAGS}" ZOVERAR_PC_RUNTIME_FLAGS)

# The prefix as the pkg-config file finds it from where it is installed, so
# that the installed tree may be moved (or installed with --prefix).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZOVERAR_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH up "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
  string(REGEX REPLACE "/$" "" up "${up}")
  set(ZOVERAR_PC_PREFIX "\${pcfiledir}/${up}")
endif()

# Writes the pkg-config file `name`.pc from `template` and installs it.
# For a static build, what a program needs besides the library goes into
# the plain lines, since only the archive is installed; for a shared build
# into the private ones, which only --static shows.
function(zoverar_pkg_config name template)
  cmake_parse_arguments(PC "" "" "REQUIRES;LIBS" ${ARGN})
  list(JOIN PC_REQUIRES " " requires)
  list(JOIN PC_LIBS " " libs)
  if(BUILD_SHARED_LIBS)
    set(PC_REQUIRES_PUBLIC "")
    set(PC_REQUIRES_PRIVATE "${requires}")
    set(PC_LIBS_PUBLIC "")
    set(PC_LIBS_PRIVATE "${libs}")
  else()
    set(PC_REQUIRES_PUBLIC "${requires}")
    set(PC_REQUIRES_PRIVATE "")
    set(PC_LIBS_PUBLIC "${libs}")
    set(PC_LIBS_PRIVATE "")
  endif()
  configure_file(${template} ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
