# Options every target of the project compiles with: warnings are errors on both builds.
add_library(kestro_options INTERFACE)
target_compile_options(kestro_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
target_include_directories(kestro_options INTERFACE ${PROJECT_SOURCE_DIR})
if(WIN32)
    # Unicode Win32 API, no legacy min/max macros, Windows 7 as the oldest target.
    target_compile_definitions(kestro_options INTERFACE
        UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601)
    # Runtime linked statically so the program and the tests run on a bare Windows.
    target_link_options(kestro_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# A project library: sources, linked to the common options. A folder whose sources have not been
# written yet gives an interface library, so the tree configures while it grows.
function(kestro_add_library name)
    if(ARGN)
        add_library(${name} STATIC ${ARGN})
        target_link_libraries(${name} PUBLIC kestro_options)
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE kestro_options)
    endif()
endfunction()
