# The start-up benchmark runs the real program.
add_dependencies(bench_startup tagmill)
target_compile_definitions(bench_startup PRIVATE ORV_TAGMILL_PATH="$<TARGET_FILE:tagmill>")
