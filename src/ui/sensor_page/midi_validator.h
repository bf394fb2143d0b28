#pragma once
// Validators that move the sensor page's list selections to and from the page's own fields;
// the page reports what they took, and the edit state applies it.

#include <wx/valgen.h>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

// Moves a list's selection index to and from an int field. A field value the list has
// no entry for shows as no selection, and a list with no selection leaves its field as
// it is, so a value nobody chose is never written back.
class ListIndexValidator : public wxGenericValidator {
public:
    explicit ListIndexValidator(int* field);
    ListIndexValidator(const ListIndexValidator& other) = default;

    wxObject* Clone() const override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;
};

// Binds a MIDI assignment list and refuses choices that two active sensors would share.
class wxMidiValidator final : public ListIndexValidator {
public:
    // `field` is the page's own field of the list; a choice is checked against the other
    // sensors' assignments in `all` (the edit state's values, only read).
    wxMidiValidator(int* field, const SensorArray* all);
    wxMidiValidator(const wxMidiValidator& other) = default;

    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;

private:
    const SensorArray* all;

    wxDECLARE_CLASS(wxMidiValidator);
};

}  // namespace midi_pedal
