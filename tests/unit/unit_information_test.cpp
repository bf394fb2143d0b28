// The unit information's text and the meaning of the access helper's outcome, without a window.
#include <gtest/gtest.h>

#include "core/unit/access_helper.h"
#include "core/unit/unit_information.h"
#include "core/unit/usb_ids.h"

using namespace midi_pedal;

namespace {

UnitDescription Described(const std::string& product, const std::string& maker, const std::string& serial,
                          const std::string& path)
{
    return UnitDescription{UnitInfo{path, product, serial}, maker, CONTROLLER_VENDOR_ID, CONTROLLER_PRODUCT_ID};
}

const std::string IDS = UsbIdText(CONTROLLER_VENDOR_ID) + ":" + UsbIdText(CONTROLLER_PRODUCT_ID);

TEST(UsbIdText, IsFourLowerCaseHexDigitsAsLsusbSpellsThem)
{
    EXPECT_EQ(UsbIdText(0x1209), "1209");
    EXPECT_EQ(UsbIdText(0x0001), "0001");
    EXPECT_EQ(UsbIdText(0xBEEF), "beef");
}

// Two units, the second connected: each has its block, the connected one says so and
// whether it runs what it stores; a unit without strings shows "(none)" rather than blanks.
TEST(UnitInformationText, GivesEachUnitsFactsAndTheProgramVersion)
{
    const std::vector<UnitReportEntry> units = {
        {Described("", "", "", "/dev/hidraw3"), false, std::nullopt},
        {Described("Pedal B", "Brannick", "VP1001", "/dev/hidraw4"), true, true},
    };
    EXPECT_EQ(UnitInformationText("Kelvora version 1.2", units),
              "Kelvora version 1.2\n"
              "\n"
              "Unit 1 of 2\n"
              "Product: (none)\n"
              "Maker: (none)\n"
              "Serial number: (none)\n"
              "USB vendor and product ids: " +
                  IDS +
                  "\n"
                  "Device path: /dev/hidraw3\n"
                  "Runs the settings it stores: not known while it is not connected\n"
                  "\n"
                  "Unit 2 of 2, connected\n"
                  "Product: Pedal B\n"
                  "Maker: Brannick\n"
                  "Serial number: VP1001\n"
                  "USB vendor and product ids: " +
                  IDS +
                  "\n"
                  "Device path: /dev/hidraw4\n"
                  "Runs the settings it stores: yes\n");
}

TEST(UnitInformationText, SaysWhenTheUnitRunsOtherSettingsAndWhenNoneIsAttached)
{
    const std::string text =
        UnitInformationText("P 1", {{Described("Pedal", "Brannick", "VP1000", "/dev/hidraw0"), true, false}});
    EXPECT_NE(text.find("\nRuns the settings it stores: no, the changes are not made permanent\n"), std::string::npos)
        << text;
    EXPECT_EQ(UnitInformationText("P 1", {}), "P 1\n\nNo unit attached\n");
}

// pkexec's statuses for a dismissed prompt and a refusal, the helper's own for success and
// failure; a failure names what the helper said, or else the status.
TEST(AccessOutcome, FollowsTheExitStatusOfPkexecAndTheHelper)
{
    const struct {
        int status;
        AccessOutcome outcome;
    } cases[] = {
        {static_cast<int>(AccessHelperStatus::Installed), AccessOutcome::Granted},
        {PKEXEC_DISMISSED, AccessOutcome::Cancelled},
        {PKEXEC_NOT_AUTHORIZED, AccessOutcome::NotAuthorized},
        {static_cast<int>(AccessHelperStatus::Failed), AccessOutcome::Failed},
        {static_cast<int>(AccessHelperStatus::Usage), AccessOutcome::Failed},
        {255, AccessOutcome::Failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccessOutcomeOf(c.status), c.outcome) << c.status;

    EXPECT_EQ(AccessOutcomeLine(AccessOutcome::Failed, 1, "helper: udevadm failed"),
              "Installing the udev rule failed: helper: udevadm failed");
    EXPECT_EQ(AccessOutcomeLine(AccessOutcome::Failed, 4, ""), "Installing the udev rule failed with exit status 4");
    EXPECT_EQ(AccessHelperCommand(), (std::vector<std::string>{"pkexec", AccessHelperPath(), ACCESS_HELPER_COMMAND}));
    EXPECT_EQ(AccessHelperPath().front(), '/');
}

}  // namespace
