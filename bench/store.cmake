find_package(SQLite3 REQUIRED)
target_link_libraries(bench_store PRIVATE SQLite::SQLite3)
