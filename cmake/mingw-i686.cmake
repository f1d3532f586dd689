# Cross build for 32-bit Windows with MinGW-w64. The posix-thread compiler is required:
# GoogleTest needs std::mutex, which the win32-thread variant lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

find_program(KORVALITH_MINGW_CXX NAMES i686-w64-mingw32-g++-posix)
find_program(KORVALITH_MINGW_CC NAMES i686-w64-mingw32-gcc-posix)
find_program(KORVALITH_MINGW_RC NAMES i686-w64-mingw32-windres)
if(NOT KORVALITH_MINGW_CXX OR NOT KORVALITH_MINGW_CC OR NOT KORVALITH_MINGW_RC)
  message(FATAL_ERROR "MinGW-w64 for i686 (posix threads) not found: run scripts/setup.sh")
endif()

set(CMAKE_C_COMPILER ${KORVALITH_MINGW_CC})
set(CMAKE_CXX_COMPILER ${KORVALITH_MINGW_CXX})
set(CMAKE_RC_COMPILER ${KORVALITH_MINGW_RC})
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
