# One state pass of the point settings page over 1,000 to 10,000 configured
# devices, building the page, and sorting its configured devices.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_pointsettings
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pointsettings_bench.cpp
    LIBS modulehost pelkodatacenter streamview Qt5::Widgets)
