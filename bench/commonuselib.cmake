# The shared widget library's area tree and check-box table at half and full
# size, on the offscreen platform.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_commonuselib
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/commonuselib_bench.cpp
    LIBS Pelko_commonUseLib pelkodatacenter Qt5::Widgets)
