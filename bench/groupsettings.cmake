# The import dialog's opening and the group settings page over 1,000 to 10,000
# devices x 16 channels placed in 2,000 groups.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_groupsettings
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/groupsettings_bench.cpp
    LIBS modulehost pelkodatacenter Qt5::Widgets)
