# The order of the player's folders, and the check that keeps it: a folder
# may include the headers of, and link the libraries of, only its own and
# those of folders below it. base/ is the bottom; session/ and render/ stand
# on it; write/, show/ and live/ on those; cli/, the command line, on top.
# Folders of one level are beside each other and use nothing of each other.
#
# Run while configuring, after every folder of the player has been added:
# an include or a link that points up or sideways stops the configuration
# with the file or target and what it reaches.

set(tono_player_levels base=0 session=1 render=1 write=2 show=2 live=2 cli=3)

# The level of folder `folder` into `out`, or -1 for a folder outside the
# order.
function(tono_player_level folder out)
  set(level -1)
  foreach(entry IN LISTS tono_player_levels)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 value)
    if(name STREQUAL folder)
      set(level ${value})
    endif()
  endforeach()
  set(${out} ${level} PARENT_SCOPE)
endfunction()

# Whether `from` may use `to`: the same folder, or one of a lower level.
function(tono_player_may_use from to out)
  tono_player_level(${from} from_level)
  tono_player_level(${to} to_level)
  if(from STREQUAL to OR (to_level GREATER_EQUAL 0 AND to_level LESS from_level))
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The player folder (its first path component below `root`) of a path.
function(tono_player_folder_of path root out)
  file(RELATIVE_PATH relative "${root}" "${path}")
  string(REGEX MATCH "^[^/]+" folder "${relative}")
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Checks the player's includes and links. `root` is the player's source
# folder.
function(tono_check_player_layers root)
  set(faults)
  set(folders)
  foreach(entry IN LISTS tono_player_levels)
    string(REGEX REPLACE "=.*" "" folder "${entry}")
    if(IS_DIRECTORY "${root}/${folder}")
      list(APPEND folders ${folder})
    endif()
  endforeach()

  # Where each of the player's headers lies, by file name.
  foreach(folder IN LISTS folders)
    file(GLOB headers RELATIVE "${root}/${folder}" "${root}/${folder}/*.h")
    foreach(header IN LISTS headers)
      set(header_folder_${header} ${folder})
    endforeach()
  endforeach()

  # Every quoted include of every file of a folder.
  foreach(folder IN LISTS folders)
    file(GLOB sources "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" includes REGEX "^#include \"[^\"]+\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
        if(DEFINED header_folder_${name})
          tono_player_may_use(${folder} ${header_folder_${name}} allowed)
          if(NOT allowed)
            file(RELATIVE_PATH shown "${root}" "${source}")
            list(APPEND faults "player/${shown} includes ${name} of ${header_folder_${name}}/")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()

  # Every link of every library and program made in a folder that this
  # build adds (a WebAssembly build adds only some).
  get_property(added DIRECTORY "${root}" PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    if(NOT "${root}/${folder}" IN_LIST added)
      continue()
    endif()
    get_property(targets DIRECTORY "${root}/${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      set(links)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      list(REMOVE_DUPLICATES links)
      foreach(link IN LISTS links)
        if(NOT TARGET "${link}")
          continue()
        endif()
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
        get_target_property(imported ${link} IMPORTED)
        if(imported)
          continue()  # a system library found by the player's folder
        endif()
        get_target_property(link_dir ${link} SOURCE_DIR)
        string(FIND "${link_dir}/" "${root}/" at)
        if(NOT at EQUAL 0 OR link_dir STREQUAL root)
          continue()  # the engine's, the output library's, the build's own
        endif()
        tono_player_folder_of("${link_dir}" "${root}" link_folder)
        tono_player_may_use(${folder} ${link_folder} allowed)
        if(NOT allowed)
          list(APPEND faults "${target} (${folder}/) links ${link} of ${link_folder}/")
        endif()
      endforeach()
    endforeach()
  endforeach()

  if(faults)
    list(JOIN faults "\n  " shown)
    message(FATAL_ERROR "The player's folders use only their own and those below them "
                        "(base < session, render < write, show, live < cli); these point up or sideways:\n  ${shown}")
  endif()
endfunction()
