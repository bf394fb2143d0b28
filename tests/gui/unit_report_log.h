#pragma once
// What the virtual unit's report log says an upload sent, for the tests that run the real
// program as a process and can see its unit only through that log. Without the toolkit.

#include <string>
#include <vector>

#include "support/report_log_times.h"

inline bool IsPollReport(const std::string& hex) { return hex.rfind("00 F0 00", 0) == 0; }

inline bool IsReadBackReport(const std::string& hex)
{
    return hex.rfind("00 11", 0) == 0 || hex.rfind("00 F0 F0", 0) == 0;
}

// The reports written to the unit, in order, as "00 0B B0 53 04 00 00 00 00".
inline std::vector<std::string> WrittenReports(const std::string& log)
{
    std::vector<std::string> sent;
    for (const LoggedLine& line : ReadReportLog(log)) {
        const std::size_t at = line.text.find(" > ");
        if (at != std::string::npos)
            sent.push_back(line.text.substr(at + 3, 26));
    }
    return sent;
}

// The reports uploads wrote, in order: the read-back and the polls left out.
inline std::vector<std::string> UploadReports(const std::string& log)
{
    std::vector<std::string> sent;
    for (const std::string& hex : WrittenReports(log))
        if (!IsPollReport(hex) && !IsReadBackReport(hex))
            sent.push_back(hex);
    return sent;
}
