#pragma once
// The question before the window lets go of a unit that runs settings it has not stored
// (closing, quitting, choosing another unit): a unit that is powered off and on again goes
// back to its stored settings, so what the user set would be gone without a word.

#include <wx/dialog.h>

class wxCheckBox;

namespace midi_pedal {

enum class UnstoredAnswer { store, leave, cancel };

class UnstoredSettingsDialog final : public wxDialog {
public:
    explicit UnstoredSettingsDialog(wxWindow* parent);

    // The answer of a modal run's return code.
    static UnstoredAnswer AnswerOf(int returnCode);
    bool DoNotAskAgain() const;
    wxCheckBox* DoNotAskAgainBox() const { return doNotAskAgain; }

private:
    wxCheckBox* doNotAskAgain = nullptr;
};

}  // namespace midi_pedal
