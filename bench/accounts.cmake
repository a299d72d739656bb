# The account page's reload and the role permission tree's load over a full
# data-center cache, offscreen.
find_package(Qt5 REQUIRED COMPONENTS Widgets)
pelko_add_bench(bench_accounts
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/accounts_bench.cpp
    LIBS modulehost pelkodatacenter Qt5::Widgets)
