# Writes the two forms of the team names from res/teams.txt, the one list they come from:
#   OUT_INC: a C++ initializer of the 89 names in UTF-8, for the portable name table;
#   OUT_RC:  the editor's string table (ids 601..689, language 1033), UTF-8 with its code page
#            declared, so that windres stores the accented names as Windows strings.
# Run as: cmake -DIN=... -DOUT_INC=... -DOUT_RC=... -P gen_team_names.cmake
file(STRINGS "${IN}" lines ENCODING UTF-8)
set(names "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^#" AND NOT line STREQUAL "")
    list(APPEND names "${line}")
  endif()
endforeach()
list(LENGTH names count)
if(NOT count EQUAL 89)
  message(FATAL_ERROR "${IN}: ${count} team names, 89 expected")
endif()

set(inc "// Generated from res/teams.txt; do not edit.\n")
set(rc "// Generated from res/teams.txt; do not edit.\n#pragma code_page(65001)\nLANGUAGE 9, 1\nSTRINGTABLE\nBEGIN\n")
set(id 601)
foreach(name IN LISTS names)
  string(REPLACE "\\" "\\\\" esc "${name}")
  string(REPLACE "\"" "\\\"" esc "${esc}")
  string(APPEND inc "    \"${esc}\",\n")
  string(REPLACE "\"" "\"\"" rcesc "${name}")
  string(APPEND rc "  ${id}, \"${rcesc}\"\n")
  math(EXPR id "${id} + 1")
endforeach()
string(APPEND rc "END\n")
file(WRITE "${OUT_INC}.tmp" "${inc}")
file(WRITE "${OUT_RC}.tmp" "${rc}")
# Rewrite only on change, so an unchanged list rebuilds nothing.
file(COPY_FILE "${OUT_INC}.tmp" "${OUT_INC}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT_RC}.tmp" "${OUT_RC}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT_INC}.tmp" "${OUT_RC}.tmp")
