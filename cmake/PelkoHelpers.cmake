# Small helpers shared by the deliverables' CMakeLists.

# pelko_build_test_code_quickly(<folder>)
# Everything built in a tests/ folder at or below <folder> (test programs,
# their helpers and preview programs) is test code. In the default build it
# is compiled without optimisation and with line tables only: it is more
# than half of the build's compile time, and optimising it or describing
# its variables buys nothing there (the libraries under test keep the build
# type's flags; a Debug build describes everything in full).
function(pelko_build_test_code_quickly folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        pelko_build_test_code_quickly(${subfolder})
    endforeach()
    get_filename_component(name ${folder} NAME)
    if(NOT name STREQUAL "tests")
        return()
    endif()
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            target_compile_options(${target} PRIVATE
                "$<$<CONFIG:RelWithDebInfo>:-O0;-g1>")
        endif()
    endforeach()
endfunction()

# pelko_add_gtest(<name> SOURCES ... LIBS ...)
# A GoogleTest program registered with CTest.
function(pelko_add_gtest name)
    if(NOT PELKO_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gtest_main Threads::Threads)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# pelko_add_qtest(<name> SOURCES ... LIBS ... [DEFINES ...] [INCLUDES ...])
# A Qt Test program registered with CTest, run headless. DEFINES and INCLUDES
# serve a test of a library's private classes.
function(pelko_add_qtest name)
    if(NOT PELKO_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINES;INCLUDES" ${ARGN})
    find_package(Qt5 REQUIRED COMPONENTS Core Test)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt5::Test)
    add_test(NAME ${name} COMMAND ${name})
    set(env "QT_QPA_PLATFORM=offscreen")
    if(PELKO_SANITIZE)
        # Qt's offscreen platform plugin never frees its screen objects.
        list(APPEND env
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:fast_unwind_on_malloc=0")
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${env}")
endfunction()

# pelko_add_fuzz_target(<name> SOURCES ... [INCLUDES ...] [LIBS ...] MAX_LEN <bytes>)
# A libFuzzer program (clang only, in the fuzz build); ctest runs it for a
# bounded time, starting from a copy of the seed corpus in the calling
# folder's corpus/.
function(pelko_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "MAX_LEN" "SOURCES;INCLUDES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})

    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus)
    add_test(NAME ${name}_corpus
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/corpus ${corpus})
    add_test(NAME ${name} COMMAND ${name} -max_total_time=20 -max_len=${ARG_MAX_LEN} ${corpus})
    set_tests_properties(${name}_corpus PROPERTIES FIXTURES_SETUP ${name}_corpus)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus TIMEOUT 120)
endfunction()

find_package(Threads REQUIRED)
