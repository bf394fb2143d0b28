// brk-pedal monitor: the live reading of the pedal, one line whenever it changes, until
// the count is reached or the user presses Ctrl+C.
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>

#include "cli/command_failure.h"
#include "cli/subcommands.h"
#include "cli/unit_access.h"
#include "core/unit/commands.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

// The window polls this often while a unit is connected.
constexpr long POLL_INTERVAL_MS = 50;
// A few lost replies in a row are a busy bus; more mean the unit is gone.
constexpr int MISSED_POLLS_MAX = 3;
// Largest reading: the curve's output scale.
constexpr int READING_MAX = 127;
constexpr int BAR_WIDTH = 32;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

// Ctrl+C, a terminal closing or a service stopping end the loop, so that the device is
// closed and the lock given up on the way out. No SA_RESTART: the pause between polls
// ends at once.
void InstallStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A reader that goes away (monitor | head -3) ends the loop through the failed write.
    std::signal(SIGPIPE, SIG_IGN);
}

void Pause(long milliseconds)
{
    timespec delay{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    nanosleep(&delay, nullptr);  // a signal cuts it short, which is what is wanted
}

// What one poll says about sensor 0, the pedal.
struct Reading {
    bool present = false;  // a pedal is in the jack and reporting
    int value = 0;

    bool operator!=(const Reading& other) const { return present != other.present || value != other.value; }
};

std::string ReadingLine(const Reading& reading)
{
    if (!reading.present)
        return std::string("  - ") + Translate("no reading (no pedal in the jack)");
    const int filled = (reading.value * BAR_WIDTH + READING_MAX / 2) / READING_MAX;
    std::string value = std::to_string(reading.value);
    value.insert(0, 3 - std::min<std::size_t>(value.size(), 3), ' ');
    return value + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(BAR_WIDTH - filled), ' ') + "]";
}

}  // namespace

ExitStatus RunMonitor(const UnitSelector& selector, std::optional<int> count)
{
    InstallStopHandlers();
    HeldUnit unit(selector);

    std::optional<Reading> last;
    int printed = 0;
    int missed = 0;
    while (!stopRequested && (!count || printed < *count)) {
        const std::optional<InputReport> reply = unit.Session().Poll();
        if (!reply) {
            if (++missed >= MISSED_POLLS_MAX)
                throw CommandFailure(ExitStatus::Failure,
                                     FormatText(Translate("%s stopped answering"), UnitName(unit.Info()).c_str()));
        } else {
            missed = 0;
            const Reading reading{(*reply)[POLL_FLAG_OFFSET] != 0, (*reply)[0]};
            if (!last || *last != reading) {
                std::cout << ReadingLine(reading) << std::endl;
                if (!std::cout)
                    break;
                last = reading;
                ++printed;
            }
        }
        if (!count || printed < *count)
            Pause(POLL_INTERVAL_MS);
    }
    return ExitStatus::Success;
}

}  // namespace midi_pedal
