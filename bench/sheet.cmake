# The benchmark writes its workbooks with the tests' minimal xlsx writer, or with openpyxl through the
# fixtures script.
target_sources(bench_sheet PRIVATE ${PROJECT_SOURCE_DIR}/tests/sheet/xlsx_package.cpp)
target_include_directories(bench_sheet PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_sheet
    PRIVATE ORV_SHEET_FIXTURES="${PROJECT_SOURCE_DIR}/tests/data/sheet/make_fixtures.py")

# The sheet grid page is a widget, so its benchmark has a main of its own that makes a QApplication.
add_executable(bench_sheet_page ${CMAKE_CURRENT_SOURCE_DIR}/sheet_page_main.cpp)
target_link_libraries(bench_sheet_page PRIVATE orv_ui orv_core benchmark::benchmark)
set_property(GLOBAL APPEND PROPERTY ORV_BENCHES bench_sheet_page)
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(bench_sheet_page PRIVATE Qt6::Test)
target_compile_definitions(bench_sheet_page
    PRIVATE ORV_SHEET_FIXTURES="${PROJECT_SOURCE_DIR}/tests/data/sheet/make_fixtures.py")
