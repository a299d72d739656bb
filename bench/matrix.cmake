# The digital-matrix module's channel group tree over 1,000 areas, 10,000
# devices and 100,000 channels: showing it, one search keystroke and one check
# click (offscreen unless QT_QPA_PLATFORM says otherwise).
find_package(Qt5 REQUIRED COMPONENTS Widgets Test)
pelko_add_bench(bench_matrixgrouptree
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/matrixgrouptree_bench.cpp
    LIBS Pelko_digitalMatrix pelkodatacenter Qt5::Widgets Qt5::Test)
target_compile_definitions(bench_matrixgrouptree PRIVATE
    PELKO_MODULE_NAMESPACE=PELKO_DIGITALMATRIX_MODULE)
target_include_directories(bench_matrixgrouptree PRIVATE
    ${PROJECT_SOURCE_DIR}/Pelko_digitalMatrix/src ${PROJECT_SOURCE_DIR}/Pelko_digitalMatrix/tests)

# The Linux decoder page against a decoder answering every call after 100 ms:
# connect and load of a 2 x 2 wall of 16 channels a cell, setting 16 channels
# to a cell, and Save Config.
pelko_add_bench(bench_linuxmatrixpage
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/linuxmatrixpage_bench.cpp
    LIBS Pelko_digitalMatrix pelkodatacenter serversetup uiparts Qt5::Widgets)
