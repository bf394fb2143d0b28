// Writes seed inputs for the reply handling fuzzer into the directory given as argument:
// read-backs as a unit answers them (factory and stored settings, a wrong echo), each
// followed by flagged and unflagged poll replies.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Eight parameter replies (echoing the question unless `wrongEcho`), the MIDI settings
// reply, and polls with the readings given (flagged) plus one unflagged.
Bytes Conversation(const uint8_t (&parameters)[8], uint8_t channel, uint8_t controller, uint8_t code,
                   uint8_t polarity, bool wrongEcho, const std::vector<uint8_t>& readings)
{
    Bytes bytes;
    for (uint8_t j = 0; j < 8; ++j)
        bytes.insert(bytes.end(), {0x11, 0x00, static_cast<uint8_t>(wrongEcho ? j ^ 1 : j), parameters[j], 0, 0, 0, 0});
    bytes.insert(bytes.end(), {0xF0, channel, controller, 9, code, polarity, 0, 0});
    for (uint8_t reading : readings)
        bytes.insert(bytes.end(), {reading, 0, 0, 0, 1, 0, 0, 0});
    bytes.insert(bytes.end(), {77, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const uint8_t factory[8] = {127, 127, 0, 254, 0, 254, 0, 0};
    const uint8_t stored[8] = {200, 10, 5, 250, 20, 230, 7, 254};
    const uint8_t narrow[8] = {0, 254, 120, 121, 60, 61, 254, 254};
    const std::vector<uint8_t> readings = {0, 1, 64, 126, 127, 128, 255};
    const bool ok = WriteFile(dir + "/factory", Conversation(factory, 0, 11, 0x0B, 0, false, readings)) &&
                    WriteFile(dir + "/stored", Conversation(stored, 15, 64, 0x2E, 1, false, readings)) &&
                    WriteFile(dir + "/narrow-ranges", Conversation(narrow, 3, 7, 0x3E, 0, false, readings)) &&
                    WriteFile(dir + "/wrong-echo", Conversation(stored, 200, 255, 0x0C, 7, true, readings));
    return ok ? 0 : 1;
}
