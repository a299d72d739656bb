# Building the group settings page over 1,000 groups and 20,000 placements.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_groupsettings
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/groupsettings_bench.cpp
    LIBS modulehost pelkodatacenter Qt5::Widgets)
