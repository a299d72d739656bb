# Filling the camera tree with 1,000 areas x 20 channels from sorted and from
# reversed input, against plain tree items built in the same run, and searching it.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_cameratree
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cameratree_bench.cpp
    LIBS modulehost Qt5::Widgets)
