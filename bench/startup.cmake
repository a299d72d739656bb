# The client's start-up from the Return in its login dialog to the main window
# shown, the built pelkoclient run as the operator runs it (the probe library,
# loaded into it, presses Return and reads the clock), over a local store of
# 10,000 devices x 16 channels imported with DataMigrate; against the data
# center's start-up fetch of the same store (a program of its own, so that it
# can be built against an earlier checkout too), and that fetch against raw
# SQLite loading the same rows into plain structs.
# Run: xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/bench_startup
find_package(Qt5 REQUIRED COMPONENTS Widgets Test)
find_package(SQLite3 REQUIRED)
pelko_add_bench(bench_startup_fetch
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_fetch.cpp
    LIBS pelkodatacenter BizPelkoClientLib Qt5::Widgets SQLite::SQLite3)
add_library(pelkostartupprobe MODULE ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(pelkostartupprobe PRIVATE pelkocore pelkologin Qt5::Widgets Qt5::Test)
pelko_add_bench(bench_startup
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp
        ${CMAKE_SOURCE_DIR}/DataMigrate/tests/migrateprocess.cpp
    LIBS pelkologin Qt5::Core SQLite::SQLite3)
target_include_directories(bench_startup PRIVATE ${CMAKE_SOURCE_DIR}/DataMigrate/tests)
add_dependencies(bench_startup DataMigrate pelkoclient pelkostartupprobe cfgparser_style
    bench_startup_fetch)
