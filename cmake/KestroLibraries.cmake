# The program's libraries and the program itself, for every project that builds them: the project
# at the root of the tree, the benchmarks (bench/) and the fuzz targets (tests/fuzz/). Each folder's
# CMakeLists.txt is the one place that lists its sources, so a project that needs a library takes
# it from here instead of naming its sources again.
get_filename_component(KESTRO_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

if(WIN32)
    set(KESTRO_PLATFORM win32)
else()
    set(KESTRO_PLATFORM posix)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/KestroCompileOptions.cmake)

# kestro_add_libraries([BINARY_DIR <folder>] [EXCLUDE_FROM_ALL])
# Adds every library folder and the program's, libraries first and the program last. Their build
# files go to <folder>/<name> (the project's build folder by default). A project that only borrows
# some libraries passes EXCLUDE_FROM_ALL, so that only what its own targets link is built.
function(kestro_add_libraries)
    cmake_parse_arguments(L "EXCLUDE_FROM_ALL" "BINARY_DIR" "" ${ARGN})
    if(NOT L_BINARY_DIR)
        set(L_BINARY_DIR ${PROJECT_BINARY_DIR})
    endif()
    set(exclude)
    if(L_EXCLUDE_FROM_ALL)
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    foreach(folder platform gui errors registry catalog zip logs collect ui app)
        add_subdirectory(${KESTRO_SOURCE_DIR}/${folder} ${L_BINARY_DIR}/${folder} ${exclude})
    endforeach()
endfunction()
