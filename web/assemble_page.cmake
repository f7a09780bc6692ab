# Assembles the browser studio's static page in OUT: the files of
# PAGE_SOURCES as they stand but for the scripts (build_page.mjs builds
# those), the files of MODULE (the modules), and the sessions of EXAMPLES in
# examples/, with examples/index.json listing their names, sorted. Made
# afresh each time, so that nothing removed from the page lingers.
#
#   cmake -DPAGE_SOURCES=... -DMODULE=... -DEXAMPLES=... -DOUT=... -P assemble_page.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/examples")
file(GLOB page_files "${PAGE_SOURCES}/*")
list(FILTER page_files EXCLUDE REGEX "\\.js$")
file(COPY ${page_files} DESTINATION "${OUT}")
file(COPY ${MODULE} DESTINATION "${OUT}")

file(GLOB sessions LIST_DIRECTORIES false RELATIVE "${EXAMPLES}" "${EXAMPLES}/*.txt")
list(SORT sessions)
set(index "")
foreach(name IN LISTS sessions)
  file(COPY "${EXAMPLES}/${name}" DESTINATION "${OUT}/examples")
  if(index)
    string(APPEND index ", ")
  endif()
  string(APPEND index "\"${name}\"")
endforeach()
file(WRITE "${OUT}/examples/index.json" "[${index}]\n")
