# The client's start-up from the accepted login to the main window shown, over
# a local store of 10,000 devices x 16 channels imported with DataMigrate,
# against the data center's start-up fetch of the same store (a program of its
# own, so that it can be built against an earlier checkout too), and that
# fetch against raw SQLite loading the same rows into plain structs.
# Run: build/bin/bench_startup
find_package(Qt5 REQUIRED COMPONENTS Widgets)
find_package(SQLite3 REQUIRED)
pelko_add_bench(bench_startup_fetch
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_fetch.cpp
    LIBS pelkodatacenter BizPelkoClientLib Qt5::Widgets SQLite::SQLite3)
pelko_add_bench(bench_startup
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp
        ${CMAKE_SOURCE_DIR}/DataMigrate/tests/migrateprocess.cpp
    LIBS pelkoclient_workspace pelkocore pelkodatacenter BizPelkoClientLib cfgparser toolmanager
         Qt5::Widgets SQLite::SQLite3)
target_include_directories(bench_startup PRIVATE ${CMAKE_SOURCE_DIR}/DataMigrate/tests)
add_dependencies(bench_startup DataMigrate cfgparser_style bench_startup_fetch)
