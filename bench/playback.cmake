# The playback page's local search over a day folder of many record files.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_playback
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/playback_bench.cpp
    LIBS Pelko_playback pelkodatacenter cfgparser uiparts Qt5::Widgets)
target_include_directories(bench_playback PRIVATE ${PROJECT_SOURCE_DIR}/Pelko_playback/tests)
