// The unit session against a virtual unit that fails in every way it can, at every
// exchange of the read-back and of a full upload: each failure ends in its one error,
// the records and the model of the unit say what really happened, and the session can
// carry on once the unit answers again. The window's end of the same faults (log
// lines, status, reconnection) is tested in tests/gui/fault_campaign_test.cpp.
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/unit/commands.h"
#include "core/unit/error.h"
#include "core/unit/unit_session.h"
#include "core/curve/curve.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

namespace vp = virtual_pedal;

// These texts are compared whole with what the session throws, so a change of wording in the
// session has to be made here too.
const std::string UNPLUGGED_READ = "hid_read_timeout: unexpected poll error (device disconnected)";
const std::string RAW_TIMEOUT = "no reply within 100 ms";
// The two timeout texts also tell the kinds of exchange apart: control changes wait 1000 ms, raw
// reports such as parameter reads and writes 100 ms.
const std::string CONTROL_TIMEOUT = "no reply within 1000 ms";
const std::string SHORT_REPLY = "short reply from controller";

// One exchange for each parameter, then one for the MIDI settings. With eight parameters that
// makes nine, and the MIDI settings are exchange 9.
constexpr int READ_BACK_EXCHANGES = PARAMETER_COUNT + 1;

// Default records with their derived settings filled in. The curve points computed on the way are
// scratch and are dropped.
SensorArray WindowDefaults()
{
    SensorArray sensors{};
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        sensors[s] = DefaultSensorSettings(s);
        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        ComputeDerivedSettings(sensors[s], x, y);
    }
    return sensors;
}

// Sensor 0 gets values of its own, while the other sensors keep the factory ones.
vp::UnitConfig StoredConfig()
{
    vp::UnitConfig config = vp::FactoryConfig();
    config.sensors[0].parameters = {200, 10, 5, 250, 20, 230, 7, 254};
    config.sensors[0].channel = 15;
    config.sensors[0].controller = 64;
    return config;
}

enum class Operation { ReadBack, Upload, MakePermanent, Poll };

// One row of the campaign: an operation, the fault armed just before it, and the outcome that Run
// expects.
struct Fault {
    std::string name;
    Operation operation;
    std::function<void(int unit)> inject;
    std::string error;  // what the operation throws; "" for none
    // Counts the report whose exchange fails as well: an unplug at exchange 3 expects 3, and a
    // refused first write still expects 1.
    int reportsWritten;
};

// Holds one session, open on one virtual unit whose store differs from the factory settings. SetUp
// prepares the unit before opening it, so every test starts from a connected session.
class SessionFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vp::Reset();
        unit = vp::AddUnit();
        vp::SetPermanentConfig(unit, StoredConfig());
        vp::SetPedalPresent(unit, false);
        // Open returns the failure, so an empty result means that the unit is open.
        ASSERT_FALSE(session.Open(UnitSession::Enumerate().front()));
    }

    void TearDown() override
    {
        // The session lets go of its handle while the virtual unit still exists; only then is the
        // unit removed.
        session.Close();
        vp::Reset();
    }

    // What the operation threw ("" for nothing; "poll failed" when a poll gave no reply).
    std::string RunOperation(Operation operation, SensorArray& records)
    {
        // Only Error becomes text. An exception of another type leaves this function and fails the
        // test.
        try {
            switch (operation) {
            case Operation::ReadBack:
                session.ReadBack(records);
                break;
            case Operation::Upload:
                session.Upload(records);
                break;
            case Operation::MakePermanent:
                session.MakePermanent();
                break;
            case Operation::Poll:
                // A poll reports failure by its return value, so it is given a text here and can
                // be compared like the thrown errors.
                if (!session.Poll())
                    return "poll failed";
                break;
            }
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }

    // Runs one fault from a session that has read back and uploaded once, checks its
    // error, what it wrote and what the model says; then the unit is made whole again
    // and the same session works.
    void Run(const Fault& fault)
    {
        SCOPED_TRACE(fault.name);
        // This read-back has to succeed first, because the stored settings it leaves in the
        // session's state are dereferenced below.
        SensorArray records = WindowDefaults();
        ASSERT_EQ(RunOperation(Operation::ReadBack, records), "");
        SensorArray wanted = WindowDefaults();
        // Each run uploads another symmetry than the run before: 1 for the first fault of a test,
        // 2 for the second. The remainder keeps it between 0 and 249.
        wanted[0].parameters[PARAM_SYMMETRY] = ++edits % 250;
        ASSERT_EQ(RunOperation(Operation::Upload, wanted), "");
        // A copy, since the faulty operation may change the session's own state.
        const UnitState before = session.State();

        vp::ClearHistory(unit);
        fault.inject(unit);
        // The read-back starts from defaults, so values taken over from the unit would show. The
        // upload repeats the settings just sent, and its expected report counts require that
        // unchanged settings are written again.
        SensorArray operand = fault.operation == Operation::ReadBack ? WindowDefaults() : wanted;
        const SensorArray given = operand;
        EXPECT_EQ(RunOperation(fault.operation, operand), fault.error);
        // The operation must stop at the failing exchange, with no retry and no further reports.
        EXPECT_EQ(vp::History(unit).size(), static_cast<std::size_t>(fault.reportsWritten));
        EXPECT_TRUE(session.IsOpen()) << "the session closes only when told to";

        const UnitState& after = session.State();
        switch (fault.operation) {
        case Operation::ReadBack:
            // A read-back takes effect as a whole or not at all: when exchange 8 fails, the seven
            // parameters already received must reach neither the record nor the stored settings.
            if (!fault.error.empty()) {
                for (int s = 0; s < SENSOR_COUNT; ++s)
                    EXPECT_TRUE(SameStoredFields(operand[s], given[s])) << "a failed read-back changed a record";
                EXPECT_TRUE(SameStoredFields((*after.Stored())[0], (*before.Stored())[0]));
            }
            break;
        case Operation::Upload:
            EXPECT_EQ(after.LastUpload(),
                      fault.error.empty() ? UnitState::Upload::Complete : UnitState::Upload::Incomplete);
            // The unit ran these same settings before the fault. After a broken upload the state
            // must no longer claim so, although the values sent were identical.
            EXPECT_EQ(after.Runs(wanted), fault.error.empty());
            break;
        case Operation::MakePermanent:
        case Operation::Poll:
            break;
        }

        // Whole again: unplugged units come back from their store, and a fresh open works.
        vp::UnplugAtExchange(unit, 0);
        vp::DropReplyAtExchange(unit, 0);
        // Full lengths again: a reply has 8 bytes, a written report 9 with its leading report
        // number.
        vp::SetReplyLength(unit, 8);
        vp::SetWriteResult(unit, 9);
        if (!vp::IsPlugged(unit))
            vp::Replug(unit);
        session.Close();
        EXPECT_EQ(vp::OpenHandles(unit), 0) << "closing left a handle open";
        ASSERT_FALSE(session.Open(UnitSession::Enumerate().front()));
        // Opening starts a new state: the upload made before the fault no longer counts, whether
        // it completed or not.
        EXPECT_EQ(session.State().LastUpload(), UnitState::Upload::None);
        EXPECT_TRUE(session.Poll());
    }

    UnitSession session;
    int unit = -1;
    int edits = 0;
};

TEST_F(SessionFaultTest, UnplugAtEveryExchangeOfTheReadBackAndOfAFullUpload)
{
    std::vector<Fault> faults;
    for (int n = 1; n <= READ_BACK_EXCHANGES; ++n) {
        // A lost MIDI settings reply is not a failure of the read-back.
        faults.push_back({"read-back, unplugged at exchange " + std::to_string(n), Operation::ReadBack,
                          [n](int u) { vp::UnplugAtExchange(u, n); },
                          n == READ_BACK_EXCHANGES ? "" : UNPLUGGED_READ, n});
    }
    for (int n = 1; n <= UPLOAD_REPORTS_PER_SENSOR; ++n)
        faults.push_back({"upload, unplugged at exchange " + std::to_string(n), Operation::Upload,
                          [n](int u) { vp::UnplugAtExchange(u, n); }, UNPLUGGED_READ, n});
    // A failed ASSERT inside Run returns only from Run. Without the check after each call, the
    // next fault would start on a session left half restored.
    for (const Fault& fault : faults) {
        Run(fault);
        if (HasFatalFailure())
            return;
    }
}

// Replies that never come, short replies and refused writes at every stage.
TEST_F(SessionFaultTest, EveryFailureAtEveryStageEndsInItsError)
{
    // The number is captured by value, because the injector runs long after the loop that made it
    // has ended.
    auto dropAt = [](int n) { return [n](int u) { vp::DropReplyAtExchange(u, n); }; };
    std::vector<Fault> faults;
    for (int j = 1; j <= PARAMETER_COUNT; ++j)
        faults.push_back({"no reply to ReadParameter " + std::to_string(j - 1), Operation::ReadBack, dropAt(j),
                          RAW_TIMEOUT, j});
    faults.push_back({"no reply to ReadMidiSettings", Operation::ReadBack, dropAt(READ_BACK_EXCHANGES), "",
                      READ_BACK_EXCHANGES});
    faults.push_back({"no reply to a poll", Operation::Poll, dropAt(1), "poll failed", 1});
    // Control changes come first in an upload, so the first, the third and the last of them fail
    // with the long timeout.
    for (int n : {1, 3, UPLOAD_CONTROL_CHANGES})
        faults.push_back({"no reply to upload control change " + std::to_string(n), Operation::Upload, dropAt(n),
                          CONTROL_TIMEOUT, n});
    // The parameter writes follow as raw reports. Their first and last exchanges therefore fail
    // with the short timeout.
    for (int n : {UPLOAD_CONTROL_CHANGES + 1, UPLOAD_REPORTS_PER_SENSOR})
        faults.push_back({"no reply to upload parameter write " + std::to_string(n), Operation::Upload, dropAt(n),
                          RAW_TIMEOUT, n});
    faults.push_back({"no reply to make-permanent", Operation::MakePermanent, dropAt(1), CONTROL_TIMEOUT, 1});

    // Lengths 1 to 7 are short replies; a timed hidapi read that returns 0 means a timeout
    // instead. The cut applies from the first reply on, so each operation ends after one report.
    for (int length = 1; length < 8; ++length) {
        auto cut = [length](int u) { vp::SetReplyLength(u, length); };
        const std::string bytes = " (" + std::to_string(length) + " bytes)";
        faults.push_back({"short read-back reply" + bytes, Operation::ReadBack, cut, SHORT_REPLY, 1});
        faults.push_back({"short poll reply" + bytes, Operation::Poll, cut, "poll failed", 1});
        faults.push_back({"short upload reply" + bytes, Operation::Upload, cut, SHORT_REPLY, 1});
        faults.push_back({"short make-permanent reply" + bytes, Operation::MakePermanent, cut, SHORT_REPLY, 1});
    }

    auto writeFails = [](int u) { vp::SetWriteResult(u, -1); };
    faults.push_back({"write error in the read-back", Operation::ReadBack, writeFails, "Input/output error", 1});
    faults.push_back({"write error in a poll", Operation::Poll, writeFails, "poll failed", 1});
    faults.push_back({"write error in the upload", Operation::Upload, writeFails, "Input/output error", 1});
    faults.push_back({"write error in make-permanent", Operation::MakePermanent, writeFails, "Input/output error", 1});

    for (const Fault& fault : faults) {
        Run(fault);
        if (HasFatalFailure())
            return;
    }
}

// SetUp has already opened the unit, so the first row also shows that a failed open gives up the
// earlier connection. The later rows start with the session closed.
TEST_F(SessionFaultTest, AFailedOpenLeavesNothingOpenAndSaysWhetherPermissionWasTheReason)
{
    // EACCES and EPERM both count as missing permission; EIO stands for the other errors.
    const struct {
        int error;
        bool permission;
    } rows[] = {{EIO, false}, {EACCES, true}, {EPERM, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        vp::SetOpenError(unit, row.error);
        const std::optional<OpenFailure> failure = session.Open(UnitSession::Enumerate().front());
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->error, row.error);
        EXPECT_EQ(failure->permissionDenied, row.permission);
        EXPECT_FALSE(session.IsOpen());
        EXPECT_EQ(vp::OpenHandles(unit), 0) << "the unit opened before was not closed";
    }
}

TEST_F(SessionFaultTest, EndingOrReplacingTheSessionClosesItsDevice)
{
    const int second = vp::AddUnit(std::wstring(L"Second pedal"));
    const std::vector<UnitInfo> units = UnitSession::Enumerate();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[1].product, "Second pedal");
    EXPECT_NE(units[0].serial, units[1].serial);
    ASSERT_EQ(vp::OpenHandles(unit), 1);

    // Opening another unit without calling Close first must release the first handle.
    ASSERT_FALSE(session.Open(units[1]));
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    EXPECT_EQ(vp::OpenHandles(second), 1);
    {
        // This session is never closed explicitly; its destructor has to release the handle at the
        // end of the block.
        UnitSession another;
        ASSERT_FALSE(another.Open(units[0]));
        EXPECT_EQ(vp::OpenHandles(unit), 1);
    }
    EXPECT_EQ(vp::OpenHandles(unit), 0);
}

}  // namespace
