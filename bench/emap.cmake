# The e-map preview page over 10,000 areas and 10,000 markers, against half
# that size: the marker answer handled, the area list rebuilt, the counts asked.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_emap
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/emap_bench.cpp
    LIBS Pelko_electronicMap Pelko_contactBridge pelkodatacenter Qt5::Widgets)
