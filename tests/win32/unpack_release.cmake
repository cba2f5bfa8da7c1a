# The fixture of the release test: makes the zip afresh and unpacks it into an empty folder.
# Run as: cmake -DBUILD=... -DZIP=... -DINTO=... -P unpack_release.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target package
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the package could not be made")
endif()
file(REMOVE_RECURSE ${INTO})
file(MAKE_DIRECTORY ${INTO})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${INTO}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${ZIP} could not be unpacked")
endif()
