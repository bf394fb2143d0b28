// Reading and writing the virtual unit's permanent store file.
//
// One line per sensor slot and field, values in decimal:
//   sensor <s> parameters <8 values>
//   sensor <s> curve <128 values>
//   sensor <s> coefficients <attack high> <attack low> <decay high> <decay low>
//   sensor <s> midi <channel> <controller> <extra setting> <message code> <polarity>
#include "store_file.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace midi_pedal {

namespace virtual_pedal {

namespace {

// Turns a unit's configuration into lines of decimal text and back. Loading parses each line into
// a private copy and hands it over once the whole file has been accepted. Saving writes a complete
// neighbouring file first and then renames it over the old one, so an interrupted save leaves the
// previous store in place.
bool ReadBytes(std::istringstream& in, uint8_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Read as an int because extracting into a uint8_t would take a single character, and
        // because 300 or -1 must be seen to be refused.
        int value = -1;
        if (!(in >> value) || value < 0 || value > 255)
            return false;
        out[i] = static_cast<uint8_t>(value);
    }
    return true;
}

// The cast makes the stream print a number; a uint8_t would come out as a character.
void WriteBytes(std::ostream& out, const uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out << ' ' << static_cast<int>(bytes[i]);
}

// mkdir -p of the file's directory.
void MakeParentDirectories(const std::string& path)
{
    // Starting at 1 skips the root slash: /a/b/store.txt creates /a, then /a/b. Results are
    // ignored because existing directories make mkdir fail too; a directory that is really missing
    // shows up when the file is opened.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

}  // namespace

bool LoadStoreFile(const std::string& path, UnitConfig& config)
{
    std::ifstream in(path);
    if (!in)
        return false;
    // Starts from the caller's values, so a slot or field absent from the file keeps them, and an
    // empty file succeeds without changing anything. If a field occurs twice, the later line wins.
    UnitConfig loaded = config;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string keyword, field;
        int slot = -1;
        if (!(fields >> keyword))
            continue;
        // The slot is checked here, before it is used as an array index.
        if (keyword != "sensor" || !(fields >> slot >> field) || slot < 0 || slot >= SENSOR_SLOTS)
            return false;
        SensorConfig& sensor = loaded.sensors[slot];
        // Stays false for an unknown field name, so such a line rejects the file.
        bool ok = false;
        if (field == "parameters") {
            ok = ReadBytes(fields, sensor.parameters.data(), sensor.parameters.size());
        } else if (field == "curve") {
            ok = ReadBytes(fields, sensor.curve.data(), sensor.curve.size());
        } else if (field == "coefficients") {
            uint8_t values[4];
            ok = ReadBytes(fields, values, 4);
            sensor.attackHigh = values[0];
            sensor.attackLow = values[1];
            sensor.decayHigh = values[2];
            sensor.decayLow = values[3];
        } else if (field == "midi") {
            uint8_t values[5];
            ok = ReadBytes(fields, values, 5);
            sensor.channel = values[0];
            sensor.controller = values[1];
            sensor.extraSetting = values[2];
            sensor.messageCode = values[3];
            sensor.polarity = values[4];
        }
        if (!ok)
            return false;
    }
    config = loaded;
    return true;
}

bool SaveStoreFile(const std::string& path, const UnitConfig& config)
{
    MakeParentDirectories(path);
    // In the same directory as the target, so the rename stays within one file system.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out)
            return false;
        for (int s = 0; s < SENSOR_SLOTS; ++s) {
            const SensorConfig& sensor = config.sensors[s];
            out << "sensor " << s << " parameters";
            WriteBytes(out, sensor.parameters.data(), sensor.parameters.size());
            out << "\nsensor " << s << " curve";
            WriteBytes(out, sensor.curve.data(), sensor.curve.size());
            const uint8_t coefficients[4] = {sensor.attackHigh, sensor.attackLow, sensor.decayHigh, sensor.decayLow};
            out << "\nsensor " << s << " coefficients";
            WriteBytes(out, coefficients, 4);
            const uint8_t midi[5] = {sensor.channel, sensor.controller, sensor.extraSetting, sensor.messageCode,
                                     sensor.polarity};
            out << "\nsensor " << s << " midi";
            WriteBytes(out, midi, 5);
            out << '\n';
        }
        // Buffered output may fail only when it reaches the disk, for instance when it is full, so
        // the stream is flushed before its state is tested. The enclosing block then closes the
        // file before the rename.
        out.flush();
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace virtual_pedal

}  // namespace midi_pedal
