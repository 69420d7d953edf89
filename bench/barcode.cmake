find_library(ZINT_LIBRARY zint REQUIRED)
target_link_libraries(bench_barcode PRIVATE ${ZINT_LIBRARY})
