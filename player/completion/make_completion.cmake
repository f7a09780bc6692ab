# Writes tono-run's bash completion from the options of its --help:
#
#   cmake -DTONO_RUN=<player> -DTEMPLATE=<tono-run.bash.in> -DOUTPUT=<file>
#         -P make_completion.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/options_from_help.cmake)
read_help_options("${TONO_RUN}")

# The options as words for compgen, and as the patterns of a bash case
# statement; a list that is empty gets a pattern that matches no word.
list(JOIN help_options " " TONO_RUN_OPTIONS)
function(case_pattern var)
  if(ARGN)
    list(JOIN ARGN "|" pattern)
  else()
    set(pattern "''")
  endif()
  set(${var} "${pattern}" PARENT_SCOPE)
endfunction()
case_pattern(TONO_RUN_FILE_OPTIONS ${help_file_options})
case_pattern(TONO_RUN_VALUE_OPTIONS ${help_value_options})
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
