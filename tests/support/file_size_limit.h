#pragma once
// A full disk for as long as an object lives: writes that would make a file larger than
// the limit fail with EFBIG (the process's RLIMIT_FSIZE, inherited by programs it starts;
// SIGXFSZ ignored so that the write returns the error instead of ending the process).
// Works for root too, unlike a permission, and needs no file system of its own.

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    sighandler_t previousHandler = SIG_DFL;
};
