# The public calls, read from the C header's declarations: one name a line for objcopy and
# a version script for the shared library's linker.
file(READ ${HEADER} header)
string(REGEX MATCHALL "QM_API[^;(]*[ *](qm_[a-z0-9_]+)\\(" declarations "${header}")
set(names "")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".*[ *](qm_[a-z0-9_]+)\\($" "\\1" name "${declaration}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
string(REPLACE ";" "\n" lines "${names}")
file(WRITE ${EXPORTS} "${lines}\n")
string(REPLACE ";" ";\n    " globals "${names}")
file(WRITE ${VERSION_SCRIPT} "QUILLMERE_0 {\n  global:\n    ${globals};\n  local:\n    *;\n};\n")
