# Makes the Debian package as a user would and checks it as Debian would: the tool, its man page
# and completion, the copyright file and changelog where the policy puts them, its fields, a tool
# that runs from the unpacked package, and no error or warning from lintian.
# Run as: cmake -DBUILD=... -DVERSION=... -DSCRATCH=... -P check_package.cmake
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is missing: apt-get install lintian (./test.sh installs it)")
endif()
# Runs of the suite side by side on one build make the package one at a time (the packager's
# folders in the build are one), and each unpacks and checks it in folders of its own.
string(RANDOM LENGTH 12 run)
set(SCRATCH ${SCRATCH}-${run})
file(LOCK ${BUILD}/package.lock GUARD PROCESS TIMEOUT 3600)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target package
                RESULT_VARIABLE result OUTPUT_VARIABLE built ERROR_VARIABLE built)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the package could not be made:\n${built}")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${BUILD}/paletas_${VERSION}_${arch}.deb)
if(NOT EXISTS ${deb})
  message(FATAL_ERROR "${deb} was not made")
endif()

execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents)
foreach(path usr/bin/paletas usr/share/man/man1/paletas.1.gz
             usr/share/bash-completion/completions/paletas usr/share/doc/paletas/copyright
             usr/share/doc/paletas/changelog.gz)
  if(NOT contents MATCHES " \\./${path}\n")
    message(FATAL_ERROR "the package has no ${path}:\n${contents}")
  endif()
endforeach()
if(contents MATCHES "man1/paletas\\.1\n")
  message(FATAL_ERROR "the package has the man page uncompressed as well:\n${contents}")
endif()
foreach(field Package Version Architecture Maintainer Section Priority Description)
  execute_process(COMMAND dpkg-deb --field ${deb} ${field} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(value STREQUAL "")
    message(FATAL_ERROR "the package has no ${field} field")
  endif()
  set(field_${field} "${value}")
endforeach()
if(NOT field_Version STREQUAL VERSION OR NOT field_Maintainer MATCHES "^[^<>]+ <[^<>@]+@[^<>]+>$")
  message(FATAL_ERROR "version ${field_Version}, maintainer ${field_Maintainer}")
endif()

# The tool as the package has it runs, and knows its version.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND dpkg-deb --extract ${deb} ${SCRATCH} RESULT_VARIABLE result)
execute_process(COMMAND ${SCRATCH}/usr/bin/paletas --version OUTPUT_VARIABLE said)
if(NOT said STREQUAL "paletas ${VERSION}\n")
  message(FATAL_ERROR "the packaged tool says: ${said}")
endif()
file(REMOVE_RECURSE ${SCRATCH})

# lintian leaves temporary files of its own behind: they go to a folder of the test's.
file(MAKE_DIRECTORY ${SCRATCH}-lintian)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${SCRATCH}-lintian
                        ${LINTIAN} --display-info --fail-on error,warning ${deb}
                RESULT_VARIABLE result OUTPUT_VARIABLE found ERROR_VARIABLE found)
file(REMOVE_RECURSE ${SCRATCH}-lintian)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian finds fault with ${deb}:\n${found}")
endif()
# The two remarks at the level of information that the README names: the compiler's .comment
# section, and "complet", the Spanish "se completó" of an editor's message as lintian reads it.
string(REGEX MATCHALL "I: paletas: [^\n]*" remarks "${found}")
set(expected "I: paletas: binary-has-unneeded-section .comment [usr/bin/paletas]"
             "I: paletas: spelling-error-in-binary complet complete [usr/bin/paletas]")
if(NOT remarks STREQUAL expected)
  message(FATAL_ERROR "lintian's remarks of information are not the README's two:\n${found}")
endif()
message(STATUS "${deb}: lintian finds no error or warning, and the two remarks the README names")
