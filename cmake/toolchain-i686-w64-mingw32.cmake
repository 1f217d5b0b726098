# The product: 32-bit Windows, built with Debian's i686 mingw-w64 toolchain.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESTRO_MINGW_PREFIX i686-w64-mingw32)
set(KESTRO_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
