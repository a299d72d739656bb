# Opening a 36-window saved view with 10,000 channels of 1,000 devices in the
# data center, up to the 36th Connect.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_videoview
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/videoview_bench.cpp
    LIBS modulehost streamview Qt5::Widgets)
