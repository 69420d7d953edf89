find_library(ZINT_LIBRARY zint REQUIRED)
target_link_libraries(bench_barcode_2d PRIVATE ${ZINT_LIBRARY})
