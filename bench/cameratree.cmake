# The live view's camera tree filled from a data center holding 10,000 devices
# x 16 channels placed over 1,000 and 2,000 areas, against a plain tree of the
# same nodes built in the same run, and searching it.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_cameratree
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cameratree_bench.cpp
    LIBS modulehost pelkodatacenter Qt5::Widgets)
