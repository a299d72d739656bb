# The map editor's picture reader against Qt's readers: the vector graphics
# check on a 35 MB floor plan, and whole reads of a table of PNG and JPEG
# layouts.
find_package(Qt5 REQUIRED COMPONENTS Gui Svg)
pelko_add_bench(bench_mappicture
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mappicture_bench.cpp
    LIBS modulehost Qt5::Gui Qt5::Svg)
target_include_directories(bench_mappicture PRIVATE ${PROJECT_SOURCE_DIR}/modulehost/emap/src)
