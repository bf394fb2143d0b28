#pragma once
// A virtual unit opened through the hidapi functions, as a program would open it.

#include <array>
#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>
#include <hidapi.h>

#include "virtual_pedal.h"

using namespace midi_pedal;

namespace vp = virtual_pedal;

using Bytes8 = std::array<uint8_t, 8>;

class OpenUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vp::Reset();
        unit = vp::AddUnit();
        device = hid_open_path(vp::DevicePath(unit).c_str());
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        if (device)
            hid_close(device);
        vp::Reset();
    }

public:
    // Writes report id 0 and the eight command bytes; returns hid_write's count.
    int Write(std::initializer_list<uint8_t> command)
    {
        std::array<uint8_t, 9> report{};
        std::size_t i = 1;
        for (uint8_t b : command)
            report[i++] = b;
        return hid_write(device, report.data(), report.size());
    }

    // One full exchange; fails the test when the unit does not answer with 8 bytes.
    Bytes8 Exchange(std::initializer_list<uint8_t> command, int timeoutMs = 100)
    {
        Bytes8 reply{};
        EXPECT_EQ(Write(command), 9);
        EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), timeoutMs), 8);
        return reply;
    }

    void ControlChange(uint8_t controller, uint8_t value) { Exchange({0x0B, 0xB0, controller, value}); }

    int unit = -1;
    hid_device* device = nullptr;
};
