# The storage module's pages: the Linux storage channel table's refresh of a
# 300-channel read with 100,000 channels in the data center's cache, against
# the server's own read, on the offscreen platform.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_storage
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/storage_bench.cpp
    LIBS Pelko_storage pelkodatacenter serversetup Qt5::Widgets)
