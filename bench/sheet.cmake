# The benchmark writes its workbook with the tests' minimal xlsx writer.
target_sources(bench_sheet PRIVATE ${PROJECT_SOURCE_DIR}/tests/sheet/xlsx_package.cpp)
target_include_directories(bench_sheet PRIVATE ${PROJECT_SOURCE_DIR}/tests)
