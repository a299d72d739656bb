# Small helpers shared by the deliverables' CMakeLists.

# The build's compile time goes mostly to test code and to parsing the same
# Qt and standard headers again for every file. Three measures, laid over
# every target once all folders are in (pelko_tune_build at the end of the
# top-level CMakeLists):
#
# - Everything built in a tests/ folder (test programs, their helpers and
#   preview programs) is test code. In the default build it is compiled
#   without optimisation and with line tables only: optimising it or
#   describing its variables buys nothing there (the libraries under test
#   keep the build type's flags; a Debug build describes everything in full).
# - The Qt test programs with widgets share one precompiled header. It can only be used
#   with the flags and definitions it was built with, so it is built with the
#   test programs' flags and with only the definitions they all share (none
#   of Qt's per-module QT_*_LIB ones). The compiler reports a header it cannot
#   use (-Winvalid-pch, an error here). The files moc writes are compiled
#   without it: most are empty, and loading the header would cost more than
#   they do.
# - Every other target is a unity build: its sources compiled eight at a
#   time in one unit, so that the headers they share are parsed once.

# Files compiled on their own rather than in a unity unit: each keeps
# file-local names (anonymous-namespace constants, singletons, helpers) that
# another file of its target also defines.
set(PELKO_UNITY_SEPARATE
    BizPelkoClientLib/src/device.cpp
    BizPelkoClientLib/src/entities.cpp
    BizPelkoClientLib/src/eventqueue.cpp
    BizPelkoClientLib/src/factory.cpp
    BizPelkoClientLib/src/localstore.cpp
    BizPelkoClientLib/src/network.cpp
    BizPelkoClientLib/src/region.cpp
    BizPelkoClientLib/src/regionrole.cpp
    BizPelkoClientLib/src/server.cpp
    BizPelkoClientLib/src/view.cpp
    Pelko_alarm/src/alarmconfigsignals.cpp
    Pelko_alarm/src/alarminteractionport.cpp
    Pelko_alarm/src/alarmserversetup.cpp
    Pelko_alarm/src/alarmvideodlg.cpp
    Pelko_alarm/src/alarmvideodlgmanager.cpp
    Pelko_alarm/src/alarmvideorelation.cpp
    Pelko_alarm/src/historyalarmcheckpage.cpp
    Pelko_alarm/src/latestalarmcheckpage.cpp
    Pelko_alarm/src/videoalarmconfigpage.cpp
    Pelko_digitalMatrix/src/digitalmatrixconfigsignals.cpp
    Pelko_digitalMatrix/src/digitalmatrixinteractionport.cpp
    Pelko_digitalMatrix/src/linuxdigitalmatrixpage.cpp
    Pelko_digitalMatrix/src/matrixgrouptree.cpp
    Pelko_digitalMatrix/src/turncontrolwidget.cpp
    Pelko_electronicMap/src/electronicmapsetpage.cpp
    Pelko_electronicMap/src/elemapmoduleconfig.cpp
    Pelko_electronicMap/src/elemapserversetup.cpp
    Pelko_storage/src/storageconfigsignals.cpp
    Pelko_storage/src/storageinteractionport.cpp
    modulehost/modulepages/src/alarmeventcheck.cpp
    modulehost/modulepages/src/areaalarmconfig.cpp
    modulehost/modulepages/src/digitalmatrixconfig.cpp
    modulehost/modulepages/src/electroicmappreview.cpp
    modulehost/modulepages/src/electroicmapset.cpp
    modulehost/modulepages/src/storageconfig.cpp
    modulehost/pointconfig/src/devicetableview.cpp
    modulehost/pointconfig/src/editareachanneldlg.cpp
    modulehost/pointconfig/src/editgroupdlg.cpp
    modulehost/pointconfig/src/editpointdlg.cpp
    modulehost/pointconfig/src/groupnamedialog.cpp
    modulehost/pointconfig/src/importdlg.cpp
    modulehost/pointconfig/src/pointsettingpage.cpp
    platform/serversetup/src/alarmsim.cpp
    platform/serversetup/src/basematrixsim.cpp
    platform/serversetup/src/storesim.cpp
    platform/streamview/src/streamview.cpp
    testsupport/accountserver/fakeaccountserver.cpp
)

set(PELKO_TEST_CODE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-O0;-g1>")

# pelko_add_shared_pch(<name> MODULES <Qt modules> [TEST_CODE] HEADERS ...)
function(pelko_add_shared_pch name)
    cmake_parse_arguments(ARG "TEST_CODE" "" "MODULES;HEADERS" ${ARGN})
    find_package(Qt5 REQUIRED COMPONENTS ${ARG_MODULES})
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/sharedpch.cpp)
    foreach(module IN LISTS ARG_MODULES)
        target_include_directories(${name} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt5::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_compile_definitions(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    if("Test" IN_LIST ARG_MODULES)
        # Every Qt test defines these; qtestcase.h reads the second.
        target_compile_definitions(${name} PRIVATE
            $<TARGET_PROPERTY:Qt5::Test,INTERFACE_COMPILE_DEFINITIONS>)
    endif()
    # As Qt gives its users: position-independent code, whatever the target.
    target_compile_options(${name} PRIVATE -fPIE -fPIC)
    if(ARG_TEST_CODE)
        target_compile_options(${name} PRIVATE ${PELKO_TEST_CODE_OPTIONS})
    endif()
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# pelko_links(<target> <library> <result variable>)
# Whether the target links <library>, itself or through the libraries it links.
function(pelko_links target library result)
    set(key PELKO_LINKS_${target}_${library})
    get_property(known GLOBAL PROPERTY ${key} SET)
    if(known)
        get_property(value GLOBAL PROPERTY ${key})
        set(${result} ${value} PARENT_SCOPE)
        return()
    endif()
    set(value OFF)
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    set(libraries)
    if(NOT imported)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(libraries ${target} LINK_LIBRARIES)
        endif()
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        list(APPEND libraries ${interface})
    endif()
    foreach(linked IN LISTS libraries)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" linked "${linked}")
        if(linked STREQUAL library)
            set(value ON)
        elseif(TARGET ${linked} AND NOT linked MATCHES "^Qt5::")
            pelko_links(${linked} ${library} value)
        endif()
        if(value)
            break()
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY ${key} ${value})
    set(${result} ${value} PARENT_SCOPE)
endfunction()

# pelko_tune_build(<folder>)
# Lays the measures above over the targets of <folder> and below.
function(pelko_tune_build folder)
    if(NOT TARGET pelko_pch_qtest)
        pelko_add_shared_pch(pelko_pch_qtest MODULES Core Gui Widgets Test TEST_CODE HEADERS
            <QtCore> <QtTest/qtestcase.h> <QtTest/qsignalspy.h>
            <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QHBoxLayout>
            <QHeaderView> <QLabel> <QLineEdit> <QPainter> <QPushButton> <QTableWidget>
            <QTreeWidget> <QVBoxLayout> <QWidget>)
    endif()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        pelko_tune_build(${subfolder})
    endforeach()
    get_filename_component(name ${folder} NAME)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
           OR target MATCHES "^pelko_pch_")
            continue()
        endif()
        if(NOT name STREQUAL "tests")
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
            foreach(file IN LISTS PELKO_UNITY_SEPARATE)
                set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endforeach()
            continue()
        endif()
        target_compile_options(${target} PRIVATE ${PELKO_TEST_CODE_OPTIONS})
        # Only for tests that link the widgets: the header declares
        # QApplication, which then becomes what qApp names.
        get_target_property(libraries ${target} LINK_LIBRARIES)
        pelko_links(${target} Qt5::Widgets widgets)
        if("Qt5::Test" IN_LIST libraries AND widgets)
            target_precompile_headers(${target} REUSE_FROM pelko_pch_qtest)
            get_target_property(binary ${target} BINARY_DIR)
            set_source_files_properties(${binary}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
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

# pelko_add_fuzz_target(<name> SOURCES ... [INCLUDES ...] [LIBS ...] MAX_LEN <bytes>
#                       [DICT <file>] [CORPUS <folder>])
# A libFuzzer program (clang only, in the fuzz build); ctest runs it for a
# bounded time, starting from a copy of the seed corpus in the calling
# folder's corpus/ (or the folder named), with the calling folder's
# dictionary when one is named.
function(pelko_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "MAX_LEN;DICT;CORPUS" "SOURCES;INCLUDES;LIBS" ${ARGN})
    if(NOT ARG_CORPUS)
        set(ARG_CORPUS corpus)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})

    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    add_test(NAME ${name}_corpus
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS}
            ${corpus})
    set(dictionary)
    if(ARG_DICT)
        set(dictionary -dict=${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT})
    endif()
    add_test(NAME ${name}
        COMMAND ${name} -max_total_time=20 -max_len=${ARG_MAX_LEN} ${dictionary} ${corpus})
    set_tests_properties(${name}_corpus PROPERTIES FIXTURES_SETUP ${name}_corpus)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus TIMEOUT 120)
endfunction()

find_package(Threads REQUIRED)
