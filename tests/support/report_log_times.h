#pragma once
// The virtual unit's report log read back with its time stamps, so that a test can judge
// when something reached the unit by the unit's own clock rather than by when the test got
// round to looking (which a loaded machine delays). Without the toolkit.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

struct LoggedLine {
    std::chrono::system_clock::time_point time;
    std::string text;  // after the time stamp: "unit 0 > 00 0B B0 53 04 00 00 00 00"
};

// Every line of the log at `path` ("YYYY-MM-DD HH:MM:SS.mmm text", local time); lines
// without a time stamp are skipped.
inline std::vector<LoggedLine> ReadReportLog(const std::string& path)
{
    std::vector<LoggedLine> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::tm local{};
        int millis = 0, consumed = 0;
        if (std::sscanf(line.c_str(), "%d-%d-%d %d:%d:%d.%d %n", &local.tm_year, &local.tm_mon, &local.tm_mday,
                        &local.tm_hour, &local.tm_min, &local.tm_sec, &millis, &consumed) != 7 ||
            consumed == 0)
            continue;
        local.tm_year -= 1900;
        local.tm_mon -= 1;
        local.tm_isdst = -1;
        const auto time =
            std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(millis);
        lines.push_back({time, line.substr(static_cast<std::size_t>(consumed))});
    }
    return lines;
}

// When the reports starting with `prefix` ("unit 0 > 00 0B B0 53 04") were written.
inline std::vector<std::chrono::system_clock::time_point> ReportTimes(const std::string& path,
                                                                      const std::string& prefix)
{
    std::vector<std::chrono::system_clock::time_point> times;
    for (const LoggedLine& line : ReadReportLog(path))
        if (line.text.rfind(prefix, 0) == 0)
            times.push_back(line.time);
    return times;
}
