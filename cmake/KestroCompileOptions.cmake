# Options every target compiles with, in each project that builds the program's code (the project
# itself, bench/ and tests/fuzz/): warnings are errors on every build. This is their one place.
add_library(kestro_options INTERFACE)
target_compile_options(kestro_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
if(WIN32)
    # Unicode Win32 API, no legacy min/max macros, Windows 7 as the oldest target.
    target_compile_definitions(kestro_options INTERFACE
        UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601)
    # Runtime linked statically so the program and the tests run on a bare Windows.
    target_link_options(kestro_options INTERFACE -static -static-libgcc -static-libstdc++)
    # The same bytes from any folder at any time: no time stamp in the image's header, and the
    # debug information names the sources below /kestro and the build folder as /kestro/build
    # (a debugger's substitute-path maps them to a checkout). The build folder's map comes last so
    # that it wins where the build folder lies inside the sources.
    target_compile_options(kestro_options INTERFACE
        -ffile-prefix-map=${KESTRO_SOURCE_DIR}=/kestro
        -ffile-prefix-map=${PROJECT_BINARY_DIR}=/kestro/build)
    target_link_options(kestro_options INTERFACE LINKER:--no-insert-timestamp)
    # Hardened as a program that runs elevated must be: loaded at a random address (the relocations
    # kept for it) and no code run from data pages. The 32-bit image declares that it has no
    # structured exception handlers (the runtime unwinds C++ exceptions by tables), so that none
    # placed in it can be called; the toolchain has no table of safe handlers to offer instead. The
    # 64-bit image takes the whole 64-bit address space for its random addresses.
    target_link_options(kestro_options INTERFACE LINKER:--dynamicbase LINKER:--nxcompat)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        target_link_options(kestro_options INTERFACE LINKER:--no-seh)
    else()
        target_link_options(kestro_options INTERFACE LINKER:--high-entropy-va)
    endif()
endif()

# A project library: the sources of one folder, linked to the common options. Its headers are seen
# as "<folder>/<name>.h" only by the library itself and by what links it: each library gets an
# include root of its own that holds nothing but its folder's files and private subfolders (win32/,
# posix/), so including a header of a library one does not link (a layer above, one beside, or a
# subfolder that is a library of its own) fails to compile.
function(kestro_add_library name)
    if(NOT ARGN)
        message(FATAL_ERROR "${name}: a library needs its sources")
    endif()
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC kestro_options)
    file(RELATIVE_PATH folder ${KESTRO_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${PROJECT_BINARY_DIR}/include_roots/${name})
    # A build folder of an older layout linked the whole folder here; never write through that link.
    if(IS_SYMLINK ${root}/${folder})
        file(REMOVE ${root}/${folder})
    endif()
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB entries CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(entry IN LISTS entries)
        set(source ${CMAKE_CURRENT_SOURCE_DIR}/${entry})
        if(entry STREQUAL "CMakeLists.txt" OR EXISTS ${source}/CMakeLists.txt)
            continue()
        endif()
        if(NOT EXISTS ${root}/${folder}/${entry})
            file(CREATE_LINK ${source} ${root}/${folder}/${entry} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${name} PUBLIC ${root})
endfunction()
