#pragma once
// A failure that repeats on every attempt (a unit that refuses to open, a read-back
// that keeps failing) is told once when it starts and once when it ends, not on every
// attempt: the log stays readable and bounded however long it lasts.

#include <string>

namespace midi_pedal {

class FailureStreak final {
public:
    // An attempt on `subject` failed. True when this starts a streak (tell it), false
    // while the same subject keeps failing (retry silently).
    bool Failed(const std::string& subject)
    {
        if (attempts > 0 && subject == current) {
            ++attempts;
            return false;
        }
        current = subject;
        attempts = 1;
        return true;
    }

    // An attempt on `subject` succeeded: the number of attempts it took, this one
    // included, when it ends a streak of that subject; 0 otherwise. Ends any streak.
    int Succeeded(const std::string& subject)
    {
        const int took = attempts > 0 && subject == current ? attempts + 1 : 0;
        Forget();
        return took;
    }

    // The subject is gone: the streak ends without a word.
    void Forget()
    {
        current.clear();
        attempts = 0;
    }

    bool Active() const { return attempts > 0; }

private:
    std::string current;
    int attempts = 0;  // failed attempts in the current streak
};

}  // namespace midi_pedal
