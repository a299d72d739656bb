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

# Latest Alarm's total with 10,000 unhandled alarms: list and count requests
# and CPU over 30 s with the page hidden and shown, for a role that withholds
# an area and for the super user.
pelko_add_bench(bench_alarmtotal
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/alarmtotal_bench.cpp
    LIBS Pelko_alarm pelko_arearights cfgparser uiparts streamview Qt5::Widgets)
target_include_directories(bench_alarmtotal PRIVATE ${PROJECT_SOURCE_DIR}/Pelko_alarm/tests)
