# Start-up fetch of the data center from the fake account server over
# loopback, against cJSON parsing the same reply bytes.
find_package(Qt5 REQUIRED COMPONENTS Core)
pelko_add_bench(bench_datacenter
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/datacenter_bench.cpp
    LIBS pelkodatacenter pelko_fakeaccountserver BizPelkoLib Qt5::Core)
