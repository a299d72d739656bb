# Building the point settings page over 100 to 5,000 configured devices and
# 500 found ones, and sorting the configured devices by address.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_pointsettings
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pointsettings_bench.cpp
    LIBS modulehost pelkodatacenter streamview Qt5::Widgets)
