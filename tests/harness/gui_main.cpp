// Entry of the GUI test executables: an isolated environment, the toolkit up, then the tests.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/toolkit_session.h"

int main(int argc, char** argv)
{
    std::vector<char*> originalArgv(argv, argv + argc);
    originalArgv.push_back(nullptr);

    // Listing the tests (ctest does it before each run) needs no display.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    IsolateTestEnvironment();
    if (!StartToolkit(argc, argv)) {
        CleanUpTestEnvironment();
        // Xvfb now and then drops a new connection right after another client closed its
        // own; the toolkit cannot start twice in one process, so start afresh a few times.
        const char* previous = std::getenv("BRK_TOOLKIT_START_ATTEMPT");
        const int attempt = previous ? std::atoi(previous) : 1;
        if (attempt < 3) {
            std::cerr << "cannot start the toolkit, trying again\n";
            setenv("BRK_TOOLKIT_START_ATTEMPT", std::to_string(attempt + 1).c_str(), 1);
            usleep(200 * 1000);
            execv("/proc/self/exe", originalArgv.data());
        }
        std::cerr << "cannot start the toolkit (is DISPLAY set?)\n";
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    StopToolkit();
    CleanUpTestEnvironment();
    return result;
}
