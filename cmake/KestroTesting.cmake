# GoogleTest on both builds. The native build uses Debian's installed libraries; the Windows build
# compiles GoogleTest's sources (Debian's googletest package) with the cross compiler, and CTest
# lists and runs those tests through Wine.
include(GoogleTest)

if(WIN32)
    set(KESTRO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
    if(NOT EXISTS ${KESTRO_GTEST_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${KESTRO_GTEST_SOURCE}: "
                            "install Debian's googletest package (scripts/install-deps.sh).")
    endif()
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${KESTRO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set(KESTRO_GTEST_MAIN gtest_main)
    # Test code: built for a quick build, as the tests' own sources are (tests/CMakeLists.txt).
    target_compile_options(gtest PRIVATE -O1 -g0)
    target_compile_options(gtest_main PRIVATE -O1 -g0)
else()
    find_package(GTest REQUIRED)
    set(KESTRO_GTEST_MAIN GTest::gtest_main)
endif()

# kestro_use_test_pch(<target>): the target's sources start from the tests' precompiled header.
function(kestro_use_test_pch target)
    target_precompile_headers(${target} REUSE_FROM kestro_test_pch)
endfunction()

# Every test requires the fixture test_run: what the whole run shares is set up before the first
# test and taken down after the last. Under Wine that is one persistent Wine server, one display
# and one prefix (tests/wine); in every build, an emptied folder for the zip tests' archives.
set(KESTRO_TEST_FIXTURE FIXTURES_REQUIRED test_run)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# zlib is the tests' independent Deflate decoder, never part of the program. The Windows tests
# link its static library, so they never pick up another zlib1.dll at run time.
add_library(kestro_test_zlib INTERFACE)
if(WIN32)
    find_library(KESTRO_TEST_ZLIB NAMES libz.a REQUIRED)
    find_path(KESTRO_TEST_ZLIB_INCLUDE zlib.h REQUIRED)
    target_link_libraries(kestro_test_zlib INTERFACE ${KESTRO_TEST_ZLIB})
    target_include_directories(kestro_test_zlib INTERFACE ${KESTRO_TEST_ZLIB_INCLUDE})
else()
    find_package(ZLIB REQUIRED)
    target_link_libraries(kestro_test_zlib INTERFACE ZLIB::ZLIB)
endif()

# kestro_add_gtest(NAME <target> SOURCES <files...> [LIBRARIES <libs...>] [TEST_PREFIX <prefix>]
#                  [TMP <folder>] [DEFINITIONS <definitions...>] [PROPERTIES <name value...>])
# Builds one GoogleTest executable and registers each of its tests with CTest, named
# <prefix><Suite>.<Test>. The tests find their scratch folder in KESTRO_TEST_TMP: TMP, by default
# tmp/ in the folder's build folder. DEFINITIONS are compile definitions of the executable;
# PROPERTIES are further test properties of every test. Under the Windows build the tests are
# listed and run through Wine when CTest runs, never at build time.
function(kestro_add_gtest)
    cmake_parse_arguments(T "" "NAME;TEST_PREFIX;TMP" "SOURCES;LIBRARIES;DEFINITIONS;PROPERTIES"
                          ${ARGN})
    if(NOT T_TMP)
        set(T_TMP ${CMAKE_CURRENT_BINARY_DIR}/tmp)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBRARIES} ${KESTRO_GTEST_MAIN} kestro_options)
    target_compile_definitions(${T_NAME} PRIVATE ${T_DEFINITIONS})
    kestro_use_test_pch(${T_NAME})
    if(WIN32)
        # Console subsystem and a plain main() for the test runners.
        target_link_options(${T_NAME} PRIVATE -mconsole)
    endif()
    gtest_discover_tests(${T_NAME}
        TEST_PREFIX "${T_TEST_PREFIX}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "KESTRO_TEST_TMP=${T_TMP}" ${KESTRO_TEST_FIXTURE} ${T_PROPERTIES})
endfunction()

# kestro_add_python_test(NAME <name> SCRIPT <file.py> [ARGS <args...>])
# Registers a Python test script (unittest); end-to-end tests run the real programs this way.
function(kestro_add_python_test)
    cmake_parse_arguments(T "" "NAME;SCRIPT" "ARGS" ${ARGN})
    add_test(NAME ${T_NAME} COMMAND ${Python3_EXECUTABLE} ${T_SCRIPT} ${T_ARGS})
    set_tests_properties(${T_NAME} PROPERTIES ${KESTRO_TEST_FIXTURE} ENVIRONMENT
        "KESTRO_BUILD=${KESTRO_PLATFORM};KESTRO_BINARY_DIR=${CMAKE_BINARY_DIR};KESTRO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KESTRO_WINE=${CMAKE_SOURCE_DIR}/cmake/wine-run.sh;KESTRO_WINEPREFIX=${KESTRO_WINEPREFIX};KESTRO_WINE_LOADER=${KESTRO_WINE_LOADER}")
endfunction()
