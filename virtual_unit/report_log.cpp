// Time-stamped lines of the virtual unit's report log.
#include "report_log.h"

#include <chrono>
#include <ctime>

namespace midi_pedal {

namespace virtual_pedal {

// Keeps an optional text log open for appending and stamps each line with local time to the
// millisecond. Open decides whether there is a log, and Line does nothing while no file is held.
// The object owns the file handle and closes it here or when Open is called again.
ReportLog::~ReportLog()
{
    if (file)
        std::fclose(file);
}

void ReportLog::Open(const std::string& path)
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    // An empty path, or a file that cannot be opened, leaves the log inactive.
    if (!path.empty())
        file = std::fopen(path.c_str(), "a");
}

void ReportLog::Line(const std::string& text)
{
    if (!file)
        return;
    // One clock reading supplies both the seconds and the milliseconds, so the two parts belong to
    // the same moment.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long millis = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file, "%s.%03ld %s\n", stamp, millis, text.c_str());
    std::fflush(file);
}

std::string HexBytes(const unsigned char* data, std::size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        if (i)
            text += ' ';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    return text;
}

}  // namespace virtual_pedal

}  // namespace midi_pedal
