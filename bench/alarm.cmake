# The alarm-to-record store at a million relations: one look-up and one cut.
find_package(Qt5 REQUIRED COMPONENTS Core)
pelko_add_bench(bench_alarm
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/alarm_bench.cpp
    LIBS Pelko_alarm cfgparser Qt5::Core)
