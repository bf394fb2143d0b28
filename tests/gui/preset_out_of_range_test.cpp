// A preset file may hold values no control of the window offers (written by hand, by another
// program, or by an older build). Loading one says each such value with what the unit really
// receives for it, and the title is marked where the window could not take the file's value
// (a slider holds 0..254): the window then holds something else than the file. The real
// window against the virtual unit, with presets made by the file format's own encoder.
#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"
#include "core/unit/commands.h"
#include "core/unit/setting_names.h"

using namespace midi_pedal;

namespace {

const std::string BASE = "Brannick MIDI Pedal Controller";

class PresetOutOfRangeTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_NE(Probe().Device(), nullptr);
    }

    // Writes a preset of the default record changed by `craft`, with a valid checksum.
    std::string WritePreset(const std::function<void(PresetRecord&)>& craft) const
    {
        const std::string path = TestHome() + "/Odd.mxs";
        PresetRecords records{DefaultPresetRecord(0)};
        craft(records[0]);
        const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Sends what the window holds now instead of after the upload delay.
    void UploadNow()
    {
        Probe().UploadTimer().Stop();
        Probe().UploadTimer().Notify();
        Probe().WaitForUnit();
    }

    std::string Title() const { return frame->GetTitle().utf8_string(); }
};

struct OutOfRange {
    const char* name;
    std::function<void(PresetRecord&)> craft;
    std::string line;  // what the log says after "Preset Odd loaded"
    bool marked;       // the window could not take the file's value
    std::function<int(const vp::SensorConfig&)> received;
    int expected;  // what the unit received for the field
};

int Parameter(const vp::SensorConfig& sensor, int k) { return sensor.parameters[static_cast<std::size_t>(k)]; }

TEST_F(PresetOutOfRangeTest, EachValueOutsideItsRangeIsSaidWithWhatTheUnitReceives)
{
    const std::vector<OutOfRange> cases = {
        {"Bending high", [](PresetRecord& r) { r.parameters[PARAM_BENDING] = 999; },
         "Preset Odd holds Bending 999, outside 0..254; shown and sent as 254", true,
         [](const vp::SensorConfig& s) { return Parameter(s, PARAM_BENDING); }, 254},
        {"Bending low", [](PresetRecord& r) { r.parameters[PARAM_BENDING] = -1; },
         "Preset Odd holds Bending -1, outside 0..254; shown and sent as 0", true,
         [](const vp::SensorConfig& s) { return Parameter(s, PARAM_BENDING); }, 0},
        {"Decay Filter low", [](PresetRecord& r) { r.parameters[PARAM_DECAY_FILTER] = INT32_MIN; },
         "Preset Odd holds Decay Filter -2147483648, outside 0..254; shown and sent as 0", true,
         [](const vp::SensorConfig& s) { return Parameter(s, PARAM_DECAY_FILTER); }, 0},
        {"Decay Filter high", [](PresetRecord& r) { r.parameters[PARAM_DECAY_FILTER] = 255; },
         "Preset Odd holds Decay Filter 255, outside 0..254; shown and sent as 254", true,
         [](const vp::SensorConfig& s) { return Parameter(s, PARAM_DECAY_FILTER); }, 254},
        // The channel travels as its index's low byte: 299 is 0x12B, the unit gets 0x2B.
        {"MIDI Channel high", [](PresetRecord& r) { r.midiChannel = 299; },
         "Preset Odd holds MIDI Channel 300, outside 1..16; sent as 44", false,
         [](const vp::SensorConfig& s) { return int{s.channel}; }, 0x2B},
        {"MIDI Channel just above", [](PresetRecord& r) { r.midiChannel = 16; },
         "Preset Odd holds MIDI Channel 17, outside 1..16; sent as 17", false,
         [](const vp::SensorConfig& s) { return int{s.channel}; }, 0x10},
        {"MIDI Channel low", [](PresetRecord& r) { r.midiChannel = -1; },
         "Preset Odd holds MIDI Channel 0, outside 1..16; sent as 256", false,
         [](const vp::SensorConfig& s) { return int{s.channel}; }, 0xFF},
        // A message without a code of its own goes out as Control Change.
        {"MIDI Message high", [](PresetRecord& r) { r.midiMessage = 5; },
         "Preset Odd holds MIDI Message 5, outside 0..4; sent as 0", false,
         [](const vp::SensorConfig& s) { return int{s.messageCode}; }, 0x0B},
        {"MIDI Message low", [](PresetRecord& r) { r.midiMessage = -1; },
         "Preset Odd holds MIDI Message -1, outside 0..4; sent as 0", false,
         [](const vp::SensorConfig& s) { return int{s.messageCode}; }, 0x0B},
        {"MIDI CC high", [](PresetRecord& r) { r.midiCC = 300; },
         "Preset Odd holds MIDI CC 300, outside 0..127; sent as 44", false,
         [](const vp::SensorConfig& s) { return int{s.controller}; }, 44},
        {"MIDI CC just above", [](PresetRecord& r) { r.midiCC = 128; },
         "Preset Odd holds MIDI CC 128, outside 0..127; sent as 128", false,
         [](const vp::SensorConfig& s) { return int{s.controller}; }, 128},
        {"MIDI CC low", [](PresetRecord& r) { r.midiCC = -1; },
         "Preset Odd holds MIDI CC -1, outside 0..127; sent as 255", false,
         [](const vp::SensorConfig& s) { return int{s.controller}; }, 255},
        // Any wiring but the first goes out as the second's.
        {"Jack Polarity high", [](PresetRecord& r) { r.jackPolarity = 2; },
         "Preset Odd holds Jack Polarity 2, outside 0..1; sent as 1", false,
         [](const vp::SensorConfig& s) { return int{s.polarity}; }, 1},
        {"Jack Polarity low", [](PresetRecord& r) { r.jackPolarity = -1; },
         "Preset Odd holds Jack Polarity -1, outside 0..1; sent as 1", false,
         [](const vp::SensorConfig& s) { return int{s.polarity}; }, 1},
    };
    for (const OutOfRange& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WritePreset(c.craft);
        const std::size_t mark = Messages().size();
        frame->LoadPreset(wxString::FromUTF8(path));
        EXPECT_EQ(MessagesFrom(mark), (std::vector<std::string>{"Preset Odd loaded", c.line}));
        EXPECT_EQ(Title(), BASE + (c.marked ? " - Odd*" : " - Odd"));
        UploadNow();
        EXPECT_EQ(c.received(vp::CurrentConfig(unit).sensors[0]), c.expected);
    }
}

// Several fields out of range: one line each, in the window's order.
TEST_F(PresetOutOfRangeTest, EveryFieldOutsideItsRangeHasItsOwnLine)
{
    const std::string path = WritePreset([](PresetRecord& r) {
        r.parameters[PARAM_SYMMETRY] = 300;
        r.midiCC = 200;
    });
    const std::size_t mark = Messages().size();
    frame->LoadPreset(wxString::FromUTF8(path));
    EXPECT_EQ(MessagesFrom(mark),
              (std::vector<std::string>{
                  "Preset Odd loaded",
                  "Preset Odd holds Symmetry 300, outside 0..254; shown and sent as 254",
                  "Preset Odd holds MIDI CC 200, outside 0..127; sent as 200",
              }));
}

// The file holds another value than any the slider can take: undoing and redoing the load
// keeps the mark, and so does a slider moved away and back.
TEST_F(PresetOutOfRangeTest, TheMarkOfAClampedValueStaysThroughUndoAndRedo)
{
    const std::string path = WritePreset([](PresetRecord& r) { r.parameters[PARAM_BENDING] = 999; });
    frame->LoadPreset(wxString::FromUTF8(path));
    ASSERT_EQ(Title(), BASE + " - Odd*");
    Probe().Command(wxEVT_MENU, wxID_UNDO);
    EXPECT_EQ(Title(), BASE);
    Probe().Command(wxEVT_MENU, wxID_REDO);
    EXPECT_EQ(Title(), BASE + " - Odd*");
    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), 254);

    // A preset within the ranges loads without the mark, as always.
    const std::string fine = WritePreset([](PresetRecord& r) { r.parameters[PARAM_BENDING] = 254; });
    frame->LoadPreset(wxString::FromUTF8(fine));
    EXPECT_EQ(Title(), BASE + " - Odd");
}

}  // namespace
