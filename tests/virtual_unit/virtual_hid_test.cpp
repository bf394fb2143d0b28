// The virtual unit seen through the hidapi functions: enumeration, reply timing, the
// faults its controls inject, the error texts, the store file and the report log.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/unit/usb_ids.h"
#include "unit_fixture.h"

using namespace midi_pedal;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Copies of what an enumeration entry held, because the hidapi list is freed before Enumerate
// returns. hasProduct keeps a missing product string apart from an empty one.
struct Listed {
    std::string path;
    bool hasProduct;
    std::wstring product;
};

// Checks the ids of each entry it finds, so a call with 0, 0, which hidapi takes as any vendor and
// any product, still proves that the units carry the program's own ids.
std::vector<Listed> Enumerate(unsigned short vendor, unsigned short product)
{
    std::vector<Listed> listed;
    hid_device_info* list = hid_enumerate(vendor, product);
    for (hid_device_info* info = list; info; info = info->next) {
        EXPECT_EQ(info->vendor_id, CONTROLLER_VENDOR_ID);
        EXPECT_EQ(info->product_id, CONTROLLER_PRODUCT_ID);
        // A null product string must not reach the std::wstring constructor, so it is stored as
        // empty with hasProduct false.
        listed.push_back({info->path, info->product_string != nullptr,
                          info->product_string ? info->product_string : L""});
    }
    hid_free_enumeration(list);
    return listed;
}

// Cuts each wide character down to one char, which is right for ASCII texts only. Null becomes
// "(null)", so a missing text fails a comparison instead of crashing the test.
std::string Narrow(const wchar_t* text)
{
    return text ? std::string(text, text + std::wcslen(text)) : std::string("(null)");
}

long ElapsedMs(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

// The process id keeps test programs running at the same time from sharing a file.
std::string TempPath(const std::string& name)
{
    return ::testing::TempDir() + "vp-" + std::to_string(getpid()) + "-" + name;
}

TEST(VirtualBusTest, EnumeratesPluggedUnitsInOrderWithTheProgramsIds)
{
    vp::Reset();
    EXPECT_TRUE(Enumerate(CONTROLLER_VENDOR_ID, CONTROLLER_PRODUCT_ID).empty());
    EXPECT_EQ(Narrow(hid_error(nullptr)), "No HID devices with requested VID/PID found in the system.");

    // The three units cover a plain name, no product string at all, and a name with a %s in it
    // that has to come through literally.
    vp::AddUnit(std::wstring(L"First pedal"));
    vp::AddUnit(std::nullopt);
    vp::AddUnit(std::wstring(L"Third %s pedal"));
    std::vector<Listed> listed = Enumerate(CONTROLLER_VENDOR_ID, CONTROLLER_PRODUCT_ID);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].product, L"First pedal");
    EXPECT_FALSE(listed[1].hasProduct);
    EXPECT_EQ(listed[2].product, L"Third %s pedal");
    EXPECT_NE(listed[0].path, listed[1].path);
    EXPECT_EQ(Enumerate(0, 0).size(), 3u);
    // The right vendor with the next product id must match nothing.
    EXPECT_TRUE(Enumerate(CONTROLLER_VENDOR_ID, CONTROLLER_PRODUCT_ID + 1).empty());

    // Units are numbered from 0, so this takes out the middle one: the third moves up to position
    // 1 in the list, while its own number stays 2.
    vp::Unplug(1);
    listed = Enumerate(CONTROLLER_VENDOR_ID, CONTROLLER_PRODUCT_ID);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].product, L"Third %s pedal");
    vp::Replug(1);
    EXPECT_EQ(Enumerate(0, 0).size(), 3u);
    vp::Reset();
}

using TimingTest = OpenUnitTest;

TEST_F(TimingTest, ReplyArrivesAfterTheLatencyWithinTheTimeout)
{
    vp::SetLatency(unit, milliseconds(30));
    ASSERT_EQ(Write({0xF0, 0, 0, 0}), 9);
    Bytes8 reply{};
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 60), 8);
    // One millisecond below the latency of 30, because the clock starts after the write and
    // ElapsedMs cuts off fractions.
    EXPECT_GE(ElapsedMs(start), 29);
    EXPECT_LT(ElapsedMs(start), 60);
}

// A timeout is a result of 0 and not an error: with a latency of 60 ms, the first read gives up
// after 30 and the second gets the reply to the same command.
TEST_F(TimingTest, LatencyAboveTheTimeoutReadsNothingAndTheReplyComesLate)
{
    vp::SetLatency(unit, milliseconds(60));
    ASSERT_EQ(Write({0x11, 0x00, 0x03}), 9);
    Bytes8 reply{};
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 30), 0);
    EXPECT_GE(ElapsedMs(start), 29);
    EXPECT_EQ(Narrow(hid_error(device)), "Success");  // as hidapi on hidraw after a timeout

    // The late reply is still on its way, as it would be from a real unit.
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 100), 8);
    EXPECT_EQ(reply[0], 0x11);
}

using FaultTest = OpenUnitTest;

TEST_F(FaultTest, DroppedRepliesNeverCome)
{
    vp::SetRepliesDropped(unit, true);
    // The write still reports all 9 bytes, so only the read can tell that the reply is lost.
    ASSERT_EQ(Write({0xF0, 0, 0, 0}), 9);
    Bytes8 reply{};
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 20), 0);
}

TEST_F(FaultTest, DroppedReplyAtExchangeIsOneOff)
{
    // Exchanges count from 1: the first is answered, the second is not, and the third is answered
    // again. The middle one uses Write and its own read, because Exchange would fail the test
    // without a reply.
    vp::DropReplyAtExchange(unit, 2);
    Exchange({0xF0, 0, 0, 0});
    ASSERT_EQ(Write({0xF0, 0, 0, 0}), 9);
    Bytes8 reply{};
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 20), 0);
    Exchange({0xF0, 0, 0, 0});
}

TEST_F(FaultTest, ReplyContentCanBeReplaced)
{
    vp::SetReplyContent(unit, Bytes8{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Exchange({0x11, 0x00, 0x01}), (Bytes8{1, 2, 3, 4, 5, 6, 7, 8}));
    // An empty optional ends the replacement, and the unit's own echo of the command byte returns.
    vp::SetReplyContent(unit, std::nullopt);
    EXPECT_EQ(Exchange({0x11, 0x00, 0x01})[0], 0x11);
}

TEST_F(FaultTest, ShortReadsReturnPartOfTheReply)
{
    // The write is whole and only the reply is cut, to 5 of 8 bytes. hidapi reports no error for
    // this, so a caller has to check the count itself.
    vp::SetReplyLength(unit, 5);
    ASSERT_EQ(Write({0x11, 0x00, 0x02}), 9);
    Bytes8 reply{};
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 50), 5);
    EXPECT_EQ(Narrow(hid_error(device)), "Success");
}

TEST_F(FaultTest, WriteCountsOtherThanNine)
{
    // A count above 9 is no failure to hidapi, hence the text "Success", yet the unit neither
    // answers nor acts on the report.
    vp::SetWriteResult(unit, 65);
    EXPECT_EQ(Write({0x0B, 0xB0, 0x53, 0x04}), 65);
    EXPECT_EQ(Narrow(hid_error(device)), "Success");
    Bytes8 reply{};
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 10), 0);  // the report went nowhere

    // Now the write itself fails, which does set the error text.
    vp::SetWriteResult(unit, -1);
    EXPECT_EQ(Write({0x0B, 0xB0, 0x53, 0x04}), -1);
    EXPECT_EQ(Narrow(hid_error(device)), "Input/output error");
    EXPECT_EQ(vp::CurrentConfig(unit), vp::FactoryConfig());
}

TEST_F(FaultTest, UnpluggedUnitFailsItsHandleAndCannotBeOpened)
{
    vp::Unplug(unit);
    EXPECT_FALSE(vp::IsPlugged(unit));
    Bytes8 reply{};
    // Each call sets its own error text, so the text has to be read straight after the call it
    // belongs to: the read and the write on a lost unit fail with different ones.
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 50), -1);
    EXPECT_EQ(Narrow(hid_error(device)), "hid_read_timeout: unexpected poll error (device disconnected)");
    EXPECT_EQ(Write({0xF0, 0, 0, 0}), -1);
    EXPECT_EQ(Narrow(hid_error(device)), "No such device");
    EXPECT_EQ(hid_open_path(vp::DevicePath(unit).c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);

    // After a replug the old handle stays dead, a new one works.
    vp::Replug(unit);
    EXPECT_EQ(Write({0xF0, 0, 0, 0}), -1);
    hid_device* fresh = hid_open_path(vp::DevicePath(unit).c_str());
    ASSERT_NE(fresh, nullptr);
    // The dead handle counts as open until it is closed, which TearDown does; the fresh one is
    // closed at the end of this test.
    EXPECT_EQ(vp::OpenHandles(unit), 2);
    // Report id 0 and the poll command 0xF0; the remaining seven bytes are zero.
    std::array<uint8_t, 9> poll{0x00, 0xF0};
    EXPECT_EQ(hid_write(fresh, poll.data(), poll.size()), 9);
    EXPECT_EQ(hid_read_timeout(fresh, reply.data(), reply.size(), 50), 8);
    hid_close(fresh);
}

TEST_F(FaultTest, UnplugAtExchangeTakesTheReportAndNeverReplies)
{
    // The third report is still accepted with a count of 9, and the unit is gone by the time its
    // reply is read. A caller can't take a good write count as proof of an answer.
    vp::UnplugAtExchange(unit, 3);
    Exchange({0x0B, 0xB0, 0x53, 0x04});
    Exchange({0x0B, 0xB0, 0x10, 0x00});
    EXPECT_EQ(Write({0x0B, 0xB0, 0x30, 0x2A}), 9);
    Bytes8 reply{};
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 50), -1);
    EXPECT_FALSE(vp::IsPlugged(unit));

    const std::vector<vp::Exchange> history = vp::History(unit);
    // An assertion that stops the test, because the lines below index up to history[2].
    ASSERT_EQ(history.size(), 3u);
    // The log holds the whole report of 9 bytes, with the report id in front and the unused
    // command bytes as zeros.
    EXPECT_EQ(history[2].report, (vp::Report{0x00, 0x0B, 0xB0, 0x30, 0x2A, 0, 0, 0, 0}));
    EXPECT_TRUE(history[1].reply.has_value());
    EXPECT_FALSE(history[2].reply.has_value());
}

TEST_F(FaultTest, OpenFailureLeavesItsErrno)
{
    hid_close(device);
    // TearDown closes any device that isn't null, so the pointer is cleared to avoid closing the
    // handle twice.
    device = nullptr;
    vp::SetOpenError(unit, EACCES);
    // Cleared first, so that EACCES below can only come from the failed open.
    errno = 0;
    EXPECT_EQ(hid_open_path(vp::DevicePath(unit).c_str()), nullptr);
    EXPECT_EQ(errno, EACCES);
    // A failed open leaves no handle to ask, so the text comes from hidapi's global error, read
    // with a null device.
    EXPECT_EQ(Narrow(hid_error(nullptr)),
              "Failed to open a device with path '" + vp::DevicePath(unit) + "': Permission denied");

    vp::SetOpenError(unit, 0);
    device = hid_open_path(vp::DevicePath(unit).c_str());
    EXPECT_NE(device, nullptr);
}

TEST_F(FaultTest, ErrorTextCanBeMissingOrFixed)
{
    EXPECT_EQ(Narrow(hid_error(device)), "Success");
    vp::SetErrorText(unit, vp::ErrorText::Missing);
    EXPECT_EQ(hid_error(device), nullptr);
    // The percent signs show whether the text is passed on as it is; used as a format string, it
    // would be altered or worse.
    vp::SetErrorText(unit, vp::ErrorText::Fixed, L"%s%n broken");
    EXPECT_EQ(Narrow(hid_error(device)), "%s%n broken");
    vp::SetErrorText(unit, vp::ErrorText::Natural);
    EXPECT_EQ(Narrow(hid_error(device)), "Success");
}

TEST(VirtualStoreTest, MakePermanentWritesTheStoreFileThatANewUnitStartsFrom)
{
    // The slash in the name puts the store file into a folder that this test doesn't create, so
    // the virtual unit has to.
    const std::string path = TempPath("store/unit.store");
    std::remove(path.c_str());
    vp::Reset();
    int unit = vp::AddUnit();
    vp::SetStoreFile(unit, path);
    hid_device* device = hid_open_path(vp::DevicePath(unit).c_str());
    ASSERT_NE(device, nullptr);
    // Sends one command and takes its reply. The fixture's Exchange isn't at hand here, because
    // this test resets the bus halfway and handles its units itself.
    auto send = [device](uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
        const std::array<uint8_t, 9> report{0x00, b1, b2, b3, b4};
        Bytes8 reply{};
        EXPECT_EQ(hid_write(device, report.data(), report.size()), 9);
        EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 50), 8);
    };
    // Sets channel 12 and then parameter 0 to 33 in the current configuration; the command 0x53
    // with value 0x01 below copies both to the permanent store.
    send(0x0B, 0xB0, 0x50, 12);
    send(0x10, 0x00, 0x00, 33);
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "nothing is stored before make-permanent";
    send(0x0B, 0xB0, 0x53, 0x01);
    hid_close(device);
    const vp::UnitConfig stored = vp::PermanentConfig(unit);

    // A later run: a fresh unit on the same store file starts from it.
    vp::Reset();
    unit = vp::AddUnit();
    // Factory values at this point show that Reset kept nothing in memory, so what appears after
    // SetStoreFile was read from the file.
    EXPECT_EQ(vp::PermanentConfig(unit), vp::FactoryConfig());
    vp::SetStoreFile(unit, path);
    EXPECT_EQ(vp::PermanentConfig(unit), stored);
    EXPECT_EQ(vp::CurrentConfig(unit), stored);
    EXPECT_EQ(stored.sensors[0].channel, 12);
    EXPECT_EQ(stored.sensors[0].parameters[0], 33);
    vp::Reset();
    std::remove(path.c_str());
}

TEST(VirtualLogTest, ReportLogShowsEveryReportAndReplyTimeStamped)
{
    const std::string path = TempPath("reports.log");
    std::remove(path.c_str());
    vp::Reset();
    vp::SetReportLog(path);
    const int unit = vp::AddUnit();
    hid_device* device = hid_open_path(vp::DevicePath(unit).c_str());
    ASSERT_NE(device, nullptr);
    const std::array<uint8_t, 9> report{0x00, 0x0B, 0xB0, 0x53, 0x04};
    Bytes8 reply{};
    ASSERT_EQ(hid_write(device, report.data(), report.size()), 9);
    ASSERT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 50), 8);
    hid_close(device);
    vp::Unplug(unit);
    vp::Reset();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find("unit 0 opened"), std::string::npos) << log;
    // The sent report shows 9 bytes, beginning with report id 00; the reply shows 8, without an
    // id.
    EXPECT_NE(log.find("unit 0 > 00 0B B0 53 04 00 00 00 00"), std::string::npos) << log;
    EXPECT_NE(log.find("unit 0 < 0B B0 53 04 00 00 00 00"), std::string::npos) << log;
    EXPECT_NE(log.find("unit 0 unplugged"), std::string::npos) << log;
    // Each line begins with a date and a time to the millisecond.
    std::istringstream lines(log);
    std::string line;
    // A date and time such as 2000-01-01 00:00:00 take 19 characters, so the point before the
    // milliseconds stands at index 19.
    while (std::getline(lines, line))
        EXPECT_EQ(line.find('.'), 19u) << line;
    std::remove(path.c_str());
}

}  // namespace

namespace {

// The mode chooses between appending a line and writing the file afresh. Callers pass a higher
// stamp each time.
void WriteControl(const std::string& path, const std::string& text, std::ios::openmode mode, long stampSeconds)
{
    {
        // The inner block closes the file before the stamp is set; a later flush would replace it
        // with the current time.
        std::ofstream out(path, mode);
        out << text;
    }
    // A time stamp of its own for every write, as writes seconds apart would have: two writes
    // within one tick of the file system's clock could otherwise look like one.
    const struct timespec times[2] = {{stampSeconds, 0}, {stampSeconds, 0}};
    // A failure here returns from this helper only, and the calling test runs on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Each line of the control file acts once: appending a line acts on that line alone, and a
// file written afresh acts as a whole, even when it repeats the line it held.
TEST(VirtualBusTest, ControlFileLinesActOnceEach)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    const std::string control = TempPath("control");
    WriteControl(control, "unplug\n", std::ios::trunc, 1000);
    vp::SetControlFile(control);
    // Called for its side effect: enumerating makes the virtual bus look at the control file, and
    // the list itself isn't used.
    Enumerate(0, 0);
    EXPECT_TRUE(vp::IsPlugged(unit)) << "what the file held before is history";

    // The file now holds two unplug lines, and only the second may act.
    WriteControl(control, "unplug\n", std::ios::app, 1001);
    Enumerate(0, 0);
    EXPECT_FALSE(vp::IsPlugged(unit));

    // Plugged in again, so that a repeat of the earlier unplug lines would show.
    vp::Replug(unit);
    WriteControl(control, "position 40\n", std::ios::app, 1002);
    Enumerate(0, 0);
    EXPECT_TRUE(vp::IsPlugged(unit)) << "the earlier unplug acted again";

    // The file shrinks from three lines to one, which marks it as new and not as appended to.
    WriteControl(control, "unplug\n", std::ios::trunc, 1003);
    Enumerate(0, 0);
    EXPECT_FALSE(vp::IsPlugged(unit)) << "a file written afresh is a new command";

    vp::Replug(unit);
    // Text and length are the same as before and only the time stamp moves, from 1003 to 1004, so
    // the change has to be noticed by the stamp.
    WriteControl(control, "unplug\n", std::ios::trunc, 1004);
    Enumerate(0, 0);
    EXPECT_FALSE(vp::IsPlugged(unit)) << "the same line written again is a new command too";

    vp::Reset();
    std::remove(control.c_str());
}

}  // namespace
