# The account-system wire client: request round trips over loopback against a
# bare TCP line echo, and the parse of a very large reply against cJSON alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CJSON REQUIRED IMPORTED_TARGET libcjson)
pelko_add_bench(bench_wire SOURCES wire_bench.cpp LIBS BizPelkoLib PkgConfig::CJSON)
target_include_directories(bench_wire PRIVATE ${CMAKE_SOURCE_DIR}/BizPelkoLib/src)
