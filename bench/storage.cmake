# The storage module's pages: the Linux storage channel table's refresh of a
# 300-channel read with 100,000 channels in the data center's cache, against
# the server's own read, on the offscreen platform.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_storage
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/storage_bench.cpp
    LIBS Pelko_storage pelkodatacenter serversetup Qt5::Widgets)
# The Windows storage page's resource table: a list of 5,000 records shown,
# and a check click with them shown, in the client's style sheet.
pelko_add_bench(bench_winstorage
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/winstorage_bench.cpp
    LIBS Pelko_storage cfgparser Qt5::Widgets Qt5::Test)
