# Cross build for 64-bit Windows with mingw-w64 (posix threads: GoogleTest needs std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

find_program(PALETAS_MINGW_CC x86_64-w64-mingw32-gcc-posix)
find_program(PALETAS_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(PALETAS_WINDRES x86_64-w64-mingw32-windres)
find_program(PALETAS_WINE wine)
foreach(tool PALETAS_MINGW_CC PALETAS_MINGW_CXX PALETAS_WINDRES PALETAS_WINE)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found: ./run.sh installs the packages the Windows build "
                        "needs, which scripts/setup.sh lists")
  endif()
endforeach()

set(CMAKE_C_COMPILER ${PALETAS_MINGW_CC})
set(CMAKE_CXX_COMPILER ${PALETAS_MINGW_CXX})
set(CMAKE_RC_COMPILER ${PALETAS_WINDRES})
set(CMAKE_CROSSCOMPILING_EMULATOR ${PALETAS_WINE})

# Nothing from the host may leak into the Windows build.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
