# Round trip of the data migration tool: import a generated file into an empty
# store, export it again, compare. Run: build/bin/bench_migrate
pelko_add_bench(bench_migrate
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/migrate_bench.cpp
        ${CMAKE_SOURCE_DIR}/DataMigrate/tests/migrateprocess.cpp
    LIBS SQLite::SQLite3
)
target_include_directories(bench_migrate PRIVATE ${CMAKE_SOURCE_DIR}/DataMigrate/tests)
add_dependencies(bench_migrate DataMigrate)
