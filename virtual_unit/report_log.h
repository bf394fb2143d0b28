#pragma once
// The virtual unit's report log: one time-stamped line per report, reply and event,
// so that anyone can follow from outside what the program sent.

#include <cstdio>
#include <string>

namespace midi_pedal {

namespace virtual_pedal {

// An append-only text file, flushed line by line; inactive without a path.
class ReportLog final {
public:
    ReportLog() = default;
    ReportLog(const ReportLog&) = delete;
    ReportLog& operator=(const ReportLog&) = delete;
    ~ReportLog();

    void Open(const std::string& path);
    bool IsOpen() const { return file != nullptr; }
    void Line(const std::string& text);

private:
    std::FILE* file = nullptr;
};

// Bytes as upper-case hex pairs separated by spaces.
std::string HexBytes(const unsigned char* data, std::size_t length);

}  // namespace virtual_pedal

}  // namespace midi_pedal
