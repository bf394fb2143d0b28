// Entry of the GUI test executables: an isolated environment, the toolkit up, then the tests.
#include <cstring>
#include <iostream>

#include <gtest/gtest.h>

#include "harness/toolkit_session.h"

int main(int argc, char** argv)
{
    // Listing the tests (ctest does it before each run) needs no display.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    IsolateTestEnvironment();
    if (!StartToolkit(argc, argv)) {
        std::cerr << "cannot start the toolkit (is DISPLAY set?)\n";
        CleanUpTestEnvironment();
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    StopToolkit();
    CleanUpTestEnvironment();
    return result;
}
