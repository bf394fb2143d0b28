// Fuzzes the handling of the unit's replies, along the path the window takes them:
// the read-back (eight parameter replies and the MIDI settings reply) into a settings
// record, the curve computed from it, the upload built from it, and every flagged poll
// reading placed on that curve. A second use of the input as an arbitrary curve table
// checks that placing a reading never leaves the table, whatever the table holds.
//
// Input: 8-byte replies in the order the unit sends them (missing bytes read as 0):
//   replies 0..7  ReadParameter(0, j)
//   reply 8       ReadMidiSettings(0)
//   replies 9...  Poll
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/unit/commands.h"
#include "core/curve/curve.h"
#include "core/curve/tracking.h"

using namespace midi_pedal;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr std::size_t READ_BACK_REPLIES = PARAMETER_COUNT + 1;

InputReport ReplyAt(const uint8_t* data, std::size_t size, std::size_t index)
{
    InputReport reply{};
    const std::size_t begin = index * reply.size();
    if (begin < size)
        std::memcpy(reply.data(), data + begin, std::min(reply.size(), size - begin));
    return reply;
}

void CheckPlacement(const MarkerPlacement& marker)
{
    Check(marker.pointIndex >= 0 && marker.pointIndex < CURVE_POINTS);
    Check(std::isfinite(marker.fraction) && marker.fraction >= 0.0f && marker.fraction <= 1.0f);
    Check(marker.timeoutMs == TRACK_EDGE_TIMEOUT_MS || marker.timeoutMs == TRACK_INSIDE_TIMEOUT_MS);
    // A reading placed at the very end of the table has no next point to move towards.
    Check(marker.pointIndex < CURVE_POINTS - 1 || marker.fraction == 0.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The read-back.
    std::array<SensorSettings, SENSOR_COUNT> sensors{};
    sensors[0] = DefaultSensorSettings(0);
    SensorSettings& s = sensors[0];
    for (int j = 0; j < PARAMETER_COUNT; ++j) {
        const InputReport reply = ReplyAt(data, size, static_cast<std::size_t>(j));
        const int32_t value = ParameterFromReply(reply, 0, j);
        const bool echoed = reply[0] == CMD_READ_PARAMETER && reply[1] == 0 && reply[2] == j;
        Check(value == (echoed ? reply[3] : DEFAULT_SENSITIVITY[j]));
        // The slider the value is shown on keeps it within its range, and the curve is
        // computed from the slider.
        s.parameters[j] = std::min<int32_t>(value, PARAMETER_MAX);
    }
    const InputReport midi = ReplyAt(data, size, PARAMETER_COUNT);
    ApplyMidiSettingsReply(midi, s);
    Check(s.midiMessage >= 0 && s.midiMessage < static_cast<int32_t>(MESSAGE_CODES.size()));
    Check(MessageCodeFor(s.midiMessage) == (s.midiMessage == 0 ? MESSAGE_CODES[0] : midi[4]));

    // The curve and the upload built from what was read.
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    ComputeDerivedSettings(s, x, y);
    for (int k = 0; k < CURVE_POINTS; ++k) {
        Check(std::isfinite(x[k]) && std::isfinite(y[k]));
        Check(s.curveTable[k] >= 0 && s.curveTable[k] <= 127);
    }
    Check(s.attackCoefficient >= 0 && s.attackCoefficient <= COEFFICIENT_MAX);
    Check(s.decayCoefficient >= 0 && s.decayCoefficient <= COEFFICIENT_MAX);
    const std::vector<OutputReport> upload = UploadSequence(sensors);
    Check(upload.size() == static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    for (int k = 0; k < CURVE_POINTS; ++k)
        Check(upload[static_cast<std::size_t>(2 + 2 * k)][4] <= 127);  // curve values are MIDI data bytes

    // Polls, on the computed curve and on the input taken as an arbitrary table.
    std::array<int32_t, CURVE_POINTS> anyTable{};
    for (std::size_t k = 0; k < anyTable.size() && k < size; ++k)
        anyTable[k] = data[k];
    Check(TrackingSeriesIndex(sensors, 0) == 0);
    const std::size_t replies = (size + INPUT_REPORT_SIZE - 1) / INPUT_REPORT_SIZE;
    for (std::size_t r = READ_BACK_REPLIES; r < replies; ++r) {
        const InputReport poll = ReplyAt(data, size, r);
        for (int i = 0; i < SENSOR_COUNT; ++i) {
            if (poll[POLL_FLAG_OFFSET + i] == 0)
                continue;
            CheckPlacement(PlaceMarker(s.curveTable, poll[i]));
            CheckPlacement(PlaceMarker(anyTable, poll[i]));
        }
    }
    return 0;
}
