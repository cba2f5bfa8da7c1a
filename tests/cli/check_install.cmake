# Installs the build into a fresh prefix and checks that the tool, its man page and its bash
# completion land where a system looks for them, and that the completion completes.
# Run as: cmake -DBUILD=... -DPREFIX=... -P check_install.cmake
# A prefix of this run's own, so that runs of the suite side by side on one build do not meet.
string(RANDOM LENGTH 12 run)
set(PREFIX ${PREFIX}-${run})
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(path bin/paletas share/man/man1/paletas.1 share/bash-completion/completions/paletas)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "${path} was not installed")
  endif()
endforeach()
file(READ ${PREFIX}/share/man/man1/paletas.1 man)
# The subcommands as the installed tool lists them.
execute_process(COMMAND ${PREFIX}/bin/paletas --help OUTPUT_VARIABLE help)
string(REGEX REPLACE ".*Subcommands:\n" "" help "${help}")
string(REGEX MATCHALL "\n?  [a-z]+ " subcommands "${help}")
list(LENGTH subcommands count)
if(count LESS 11)
  message(FATAL_ERROR "the tool's help lists ${count} subcommands")
endif()
foreach(sub IN LISTS subcommands)
  string(STRIP "${sub}" sub)
  if(NOT man MATCHES "\n\\.SS ${sub}\n")
    message(FATAL_ERROR "the man page has no section for ${sub}")
  endif()
endforeach()
execute_process(
  COMMAND bash -c "source '${PREFIX}/share/bash-completion/completions/paletas'
    COMP_WORDS=(paletas im); COMP_CWORD=1; _paletas; echo \"\${COMPREPLY[*]}\"
    COMP_WORDS=(paletas copy a 1 2 --part hair-); COMP_CWORD=6; _paletas; echo \"\${COMPREPLY[*]}\""
  OUTPUT_VARIABLE completed RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT completed STREQUAL "import\nhair-and-skin\n")
  message(FATAL_ERROR "the completion gave: ${completed}")
endif()
file(REMOVE_RECURSE ${PREFIX})
