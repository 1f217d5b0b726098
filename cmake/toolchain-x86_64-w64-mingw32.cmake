# The same Windows program built 64-bit. It exists for machines whose kernel cannot run 32-bit
# Linux programs, where the 32-bit Wine loader cannot start: there the Windows code is tested
# under 64-bit Wine through this build.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KESTRO_MINGW_PREFIX x86_64-w64-mingw32)
set(KESTRO_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
