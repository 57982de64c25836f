// The main of every benchmark program: the processors read and write their stored defaults,
// so the run gives them a folder of its own, never the user's.

#include "tests/common/ScopedStoreFolder.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    const velk::test::ScopedStoreFolder store ("velk_benchmarks_");

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
