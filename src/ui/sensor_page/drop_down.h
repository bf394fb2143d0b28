#pragma once
// The sensor page's read-only lists: GTK's plain drop-down, built so that it is cheap to
// create and show, and so that its focus reaches the windows around it.

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/validate.h>

class wxChoice;
class wxWindow;

namespace midi_pedal {

// A drop-down of `size` (its width fixed) with `entries`, validated by `validator`.
wxChoice* CreateDropDown(wxWindow* parent, int id, const wxSize& size, const wxArrayString& entries,
                         const wxValidator& validator);

}  // namespace midi_pedal
