# The map editor over 5,000 areas (10% with pictures) and one area of 2,000
# points, against half that size: the area tree built, the big area shown.
find_package(Qt5 REQUIRED COMPONENTS Widgets Sql)
pelko_add_bench(bench_mapeditor
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mapeditor_bench.cpp
    LIBS modulehost pelkodatacenter Qt5::Widgets Qt5::Sql)
