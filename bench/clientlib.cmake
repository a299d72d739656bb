# Client library: 10,000 devices with 16 channels each, added and fetched back
# through the local road, against raw SQLite inserts of the same rows.
find_package(SQLite3 REQUIRED)
pelko_add_bench(clientlib_bench
    SOURCES clientlib_bench.cpp
    LIBS BizPelkoClientLib SQLite::SQLite3)
