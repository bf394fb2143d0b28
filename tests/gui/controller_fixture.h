#pragma once
// The main window against virtual pedal units: set-up, stored settings unlike the
// window's defaults, and waiting for the log.

#include <algorithm>
#include <string>
#include <vector>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace vp = virtual_pedal;

// Parameters, channel index, controller, extra setting, message code and polarity a
// unit has stored, all unlike the window's defaults.
constexpr int STORED_PARAMETERS[8] = {200, 10, 5, 250, 20, 230, 7, 254};
constexpr int STORED_CHANNEL = 15;
constexpr int STORED_CONTROLLER = 64;
constexpr int STORED_EXTRA = 200;
constexpr int STORED_MESSAGE_CODE = 0x2E;  // "Pitch Bend Down", midiMessage 3
constexpr int STORED_MESSAGE = 3;
constexpr int STORED_POLARITY = 1;

inline vp::UnitConfig StoredConfig()
{
    vp::UnitConfig config = vp::FactoryConfig();
    vp::SensorConfig& s = config.sensors[0];
    for (int j = 0; j < 8; ++j)
        s.parameters[j] = static_cast<uint8_t>(STORED_PARAMETERS[j]);
    s.channel = STORED_CHANNEL;
    s.controller = STORED_CONTROLLER;
    s.extraSetting = STORED_EXTRA;
    s.messageCode = STORED_MESSAGE_CODE;
    s.polarity = STORED_POLARITY;
    return config;
}

inline bool IsPoll(const vp::Exchange& e)
{
    return e.report == vp::Report{0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

// The reports written to a unit, polls left out.
inline std::vector<vp::Report> ReportsWithoutPolls(int unit)
{
    std::vector<vp::Report> reports;
    for (const vp::Exchange& e : vp::History(unit))
        if (!IsPoll(e))
            reports.push_back(e.report);
    return reports;
}

// The read-back of sensor 0, as the protocol gives it.
inline std::vector<vp::Report> ExpectedReadBack()
{
    std::vector<vp::Report> reports;
    for (uint8_t j = 0; j < 8; ++j)
        reports.push_back(vp::Report{0x00, 0x11, 0x00, j, 0x00, 0x00, 0x00, 0x00, 0x00});
    reports.push_back(vp::Report{0x00, 0xF0, 0xF0, 0x53, 0xFF, 0x00, 0x00, 0x00, 0x00});
    return reports;
}

// The window built against units set up by the test; everything is reset afterwards.
class ControllerTest : public MainFrameTest {
protected:
    void SetUpUnit() override
    {
        vp::Reset();
        AddUnits();
    }

    // One unit with stored settings unlike the defaults, unless a test says otherwise.
    virtual void AddUnits()
    {
        unit = vp::AddUnit();
        vp::SetPermanentConfig(unit, StoredConfig());
        vp::SetPedalPresent(unit, false);
    }

    void TearDown() override
    {
        MainFrameTest::TearDown();
        vp::Reset();
    }

    MainFrameProbe Probe() const { return MainFrameProbe(frame); }

    std::vector<std::string> Messages() const { return LogMessages(frame); }

    // The log messages from the index `from` on.
    std::vector<std::string> MessagesFrom(std::size_t from) const
    {
        const std::vector<std::string> all = Messages();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }

    // Whether supervision goes on: its timer is armed again after each attempt, not while
    // one runs, so this waits for it.
    bool PollTimerArmed() const
    {
        return RunEventLoopUntil([&] { return Probe().PollTimer().IsRunning(); }, EVENT_DEADLINE_MS);
    }

    // Runs the event loop until the log's last message is `text`.
    bool WaitForLastMessage(const std::string& text, int timeoutMs)
    {
        return RunEventLoopUntil(
            [&] {
                const std::vector<std::string> all = Messages();
                return !all.empty() && all.back() == text;
            },
            timeoutMs);
    }

    int unit = -1;
};
