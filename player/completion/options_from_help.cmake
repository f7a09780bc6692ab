# Reads the list of options from tono-run's --help, the one place where the
# player states them, into three lists for the caller:
#   help_options       every spelling ("-o", "--output", "--list", ...)
#   help_file_options  the spellings of the options that take a FILE
#   help_value_options those of the options that take another value (N)
#
# The list is the lines of the "Options:" paragraph that begin with two
# blanks and a dash: "  -o, --output FILE  description", or the spelling
# alone on its line when the description follows on the next.
function(read_help_options tono_run)
  execute_process(COMMAND "${tono_run}" --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "${tono_run} --help failed (${result})")
  endif()
  string(FIND "${help}" "\nOptions:\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${tono_run} --help has no \"Options:\" paragraph")
  endif()
  string(SUBSTRING "${help}" ${start} -1 help)
  string(REGEX REPLACE "^\nOptions:\n" "" help "${help}")
  string(FIND "${help}" "\n\n" end)
  string(SUBSTRING "${help}" 0 ${end} help)
  # One list item a line: a semicolon of the text must not split one.
  string(REPLACE ";" "," help "${help}")
  string(REPLACE "\n" ";" lines "${help}")

  set(all "")
  set(files "")
  set(values "")
  foreach(line IN LISTS lines)
    # The spelling: up to two blanks or the end of the line. A line of the
    # list in another form would lose its option here, and in the manual.
    if(NOT line MATCHES "^  -")
      continue()
    endif()
    if(NOT line MATCHES "^  (-[^ ]*(, -[^ ]*)?( [A-Z]+)?)(  |$)")
      message(FATAL_ERROR "an option of ${tono_run} --help is not followed by two blanks: ${line}")
    endif()
    set(spelling "${CMAKE_MATCH_1}")
    set(value "")
    if(spelling MATCHES " ([A-Z]+)$")
      set(value "${CMAKE_MATCH_1}")
      string(REGEX REPLACE " [A-Z]+$" "" spelling "${spelling}")
    endif()
    string(REPLACE ", " ";" names "${spelling}")
    list(APPEND all ${names})
    if(value STREQUAL "FILE")
      list(APPEND files ${names})
    elseif(NOT value STREQUAL "")
      list(APPEND values ${names})
    endif()
  endforeach()
  if(NOT all)
    message(FATAL_ERROR "no options found in the \"Options:\" paragraph of ${tono_run} --help")
  endif()
  set(help_options "${all}" PARENT_SCOPE)
  set(help_file_options "${files}" PARENT_SCOPE)
  set(help_value_options "${values}" PARENT_SCOPE)
endfunction()
