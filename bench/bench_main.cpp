// Entry of the benchmark executables: an isolated environment and the toolkit up.
#include <iostream>

#include <benchmark/benchmark.h>

#include "harness/toolkit_session.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    IsolateTestEnvironment();
    if (!StartToolkit(argc, argv)) {
        std::cerr << "cannot start the toolkit (is DISPLAY set?)\n";
        CleanUpTestEnvironment();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopToolkit();
    CleanUpTestEnvironment();
    return 0;
}
