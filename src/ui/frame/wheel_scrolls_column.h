#pragma once
// The mouse wheel over a scrolling column of controls: it scrolls the column unless the
// control under the pointer has the keyboard focus, so that turning the wheel to reach a
// control further down never changes (and uploads) the ones it passes over.

class wxWindow;

namespace midi_pedal {

// Binds the wheel of every slider and list under `root` (as it is now): while the nearest
// scrolled window around them can scroll, the wheel over one that does not have the keyboard
// focus scrolls that window instead and leaves the control's value alone; over the focused
// control, or when the scrolled window shows all it holds, the control takes the wheel as
// the toolkit has it.
void LetTheWheelScrollTheColumn(wxWindow* root);

}  // namespace midi_pedal
