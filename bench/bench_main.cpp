#include "bench_run.h"

#include <QGuiApplication>

// Benchmarks that paint need a GUI application; headless by default.
int main(int argc, char** argv)
{
    return orv::bench::run<QGuiApplication>(argc, argv);
}
