# The alarm-to-record store at a million relations: one look-up and one cut.
find_package(Qt5 REQUIRED COMPONENTS Core)
pelko_add_bench(bench_alarm
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/alarm_bench.cpp
    LIBS Pelko_alarm cfgparser Qt5::Core)

# The alarm storm: 1,000 alarms a second with the alarm video windows and the
# latest alarm page open, then as many completions.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_alarmload
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/alarmload_bench.cpp
    LIBS Pelko_alarm pelko_localstore cfgparser uiparts Qt5::Widgets)
target_include_directories(bench_alarmload PRIVATE ${PROJECT_SOURCE_DIR}/Pelko_alarm/tests)
