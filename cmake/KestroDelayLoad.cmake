# kestro_delay_load_library(<name> DLL <file.dll> FUNCTIONS <function>:<argument bytes>...)
# An import library <name> for the given functions of a system DLL whose DLL is loaded at the first
# call of one of them, not when the program starts. The program keeps its DLL search to the system
# folder before its own code runs (gui/entry/win32_process_start.cpp), which only covers what is
# loaded after that; a DLL imported the usual way, and everything it imports, is loaded before.
# The argument bytes are those of the 32-bit stdcall name (PathAppendW@8); the 64-bit names carry
# none.
function(kestro_delay_load_library name)
    cmake_parse_arguments(D "" "DLL" "FUNCTIONS" ${ARGN})
    set(definitions "LIBRARY ${D_DLL}\nEXPORTS\n")
    set(kill_at)
    foreach(function IN LISTS D_FUNCTIONS)
        string(REPLACE ":" ";" parts ${function})
        list(GET parts 0 function_name)
        list(GET parts 1 argument_bytes)
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            string(APPEND definitions "${function_name}@${argument_bytes}\n")
            # The DLL exports the bare name; the program calls the decorated one.
            set(kill_at --kill-at)
        else()
            string(APPEND definitions "${function_name}\n")
        endif()
    endforeach()
    set(definition_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    set(library_file ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
    file(CONFIGURE OUTPUT ${definition_file} CONTENT "${definitions}")
    # dlltool names the library's symbols after the output path it is given: a bare file name,
    # so that no build folder shows in the program.
    add_custom_command(OUTPUT ${library_file}
        COMMAND ${CMAKE_DLLTOOL} --input-def ${name}.def --output-delaylib lib${name}.a ${kill_at}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DEPENDS ${definition_file}
        COMMENT "Delay-load import library for ${D_DLL}")
    add_custom_target(${name}_import_library DEPENDS ${library_file})
    add_library(${name} INTERFACE)
    add_dependencies(${name} ${name}_import_library)
    target_link_libraries(${name} INTERFACE ${library_file})
endfunction()
