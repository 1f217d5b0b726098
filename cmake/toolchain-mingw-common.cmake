# Shared part of the mingw-w64 cross toolchains. The including file sets KESTRO_MINGW_PREFIX and
# KESTRO_WINE_LOADER before it includes this one.
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX thread model gives std::mutex, which GoogleTest needs; -static keeps it in the binary.
set(CMAKE_C_COMPILER ${KESTRO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRO_MINGW_PREFIX}-windres)
# The binary tools the build runs on the program: separating its debug information.
set(CMAKE_OBJCOPY ${KESTRO_MINGW_PREFIX}-objcopy)
set(CMAKE_STRIP ${KESTRO_MINGW_PREFIX}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTRO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools of this build run under Wine (see wine-run.sh, set as the emulator by the top
# CMakeLists.txt with a prefix inside the build tree).
find_program(KESTRO_WINE NAMES wine)
if(NOT KESTRO_WINE OR NOT EXISTS ${KESTRO_WINE_LOADER})
    message(FATAL_ERROR "Wine (${KESTRO_WINE_LOADER}) was not found: the Windows builds run their "
                        "tests under Wine. Install it with scripts/install-deps.sh.")
endif()
