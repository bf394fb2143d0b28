#pragma once
// Input as a user gives it, on an X server of the test's own: the pointer, keys, shortcuts
// and the wheel. Each waits for its own event (the pointer arrived, the window got the
// keyboard or the focus, the key's or the wheel's event was handled by the toolkit), never
// for a fixed time: on a busy machine any of them comes late.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/nonownedwnd.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "harness/gui_harness.h"

// How many key releases, pointer events and wheel notches GTK has handed to this process's
// windows. GTK handles the display's events one at a time, each to its end, so once an event
// is counted the ones before it have been handled, and a wait (checked from a timer) sees the
// count only once the event's own handling is over. The toolkit offers no such count: emission
// hooks on GTK's own signals give it.
class InputEventCount {
public:
    static int KeyReleases() { return Counts()[KEY_RELEASE]; }
    static int Motions() { return Counts()[MOTION]; }
    static int ButtonPresses() { return Counts()[BUTTON_PRESS]; }
    static int ButtonReleases() { return Counts()[BUTTON_RELEASE]; }
    static int Scrolls() { return Counts()[SCROLL]; }

private:
    enum Kind { KEY_RELEASE, MOTION, BUTTON_PRESS, BUTTON_RELEASE, SCROLL, KINDS };

    static int* Counts()
    {
        static int counts[KINDS] = {};
        static const bool hooked = [] {
            const GType widget = g_type_from_name("GtkWidget");
            g_type_class_unref(g_type_class_ref(widget));  // its signals exist once its class does
            const std::pair<const char*, Kind> signals[] = {
                {"key-release-event", KEY_RELEASE},
                {"motion-notify-event", MOTION},
                {"button-press-event", BUTTON_PRESS},
                {"button-release-event", BUTTON_RELEASE},
                {"scroll-event", SCROLL},
            };
            for (const auto& [signal, kind] : signals)
                g_signal_add_emission_hook(g_signal_lookup(signal, widget), 0, OnEvent, GINT_TO_POINTER(kind), nullptr);
            return true;
        }();
        (void)hooked;
        return counts;
    }

    static gboolean OnEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer kind)
    {
        // A key event goes to its top-level window first, which passes it on to the focused
        // control: counted there, each once. A pointer event bubbles up from the control under
        // the pointer and may be emitted on several widgets: waits for those ask for "more
        // than before", which one event gives.
        static const GType window = g_type_from_name("GtkWindow");
        if (GPOINTER_TO_INT(kind) != KEY_RELEASE ||
            (count > 0 && G_TYPE_CHECK_INSTANCE_TYPE(g_value_peek_pointer(&values[0]), window)))
            ++Counts()[GPOINTER_TO_INT(kind)];
        return TRUE;
    }
};

// What an event's handling left for the event loop's idle time is done now: a deferred focus
// change, a call after it. A wait ends from a timer, possibly before the loop was idle.
inline void HandleWhatInputLeft()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

class RealInput {
protected:
    // Without a window manager the keyboard goes to the window under the pointer: waited for
    // until the window is the active one.
    void TakeKeyboard(wxWindow* window)
    {
        PointAt(window);
        wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
        ASSERT_NE(top, nullptr);
        top->Raise();
        ASSERT_TRUE(RunEventLoopUntil([&] { return top->IsActive(); }, EVENT_DEADLINE_MS))
            << "the window never got the keyboard";
        HandleWhatInputLeft();
    }

    // Moves the pointer over a window, `across` of its width from its left edge; returns once
    // the X server has it there. (The toolkit may never see that motion: a window manager that
    // holds the pointer for a moment takes it. What goes by the pointer later, a click or the
    // wheel, finds it where the server has it.)
    void PointAt(wxWindow* window, double across = 0.5)
    {
        const wxPoint target = PointerTarget(window, across);
        input.MouseMove(target);
        EXPECT_TRUE(RunEventLoopUntil([&] { return wxGetMousePosition() == target; }, EVENT_DEADLINE_MS))
            << "the pointer never reached " << target.x << "," << target.y;
        HandleWhatInputLeft();
    }

    // Moves the pointer with the button held, as a drag does; returns once the control that
    // holds the pointer has handled the motion.
    void DragTo(wxWindow* window, double across)
    {
        const wxPoint target = PointerTarget(window, across);
        const bool moves = wxGetMousePosition() != target;
        const int before = InputEventCount::Motions();
        PointAt(window, across);
        if (moves) {
            EXPECT_TRUE(RunEventLoopUntil([&] { return InputEventCount::Motions() > before; }, EVENT_DEADLINE_MS))
                << "the drag's motion never reached the window";
        }
        HandleWhatInputLeft();
    }

    // The left button pressed or released where the pointer is; returns once the toolkit has
    // handled it.
    void PressButton() { Button(true); }
    void ReleaseButton() { Button(false); }

    void Focus(wxWindow* window)
    {
        window->SetFocus();
        RunEventLoopUntil([&] { return wxWindow::FindFocus() == window; }, EVENT_DEADLINE_MS);
        ASSERT_EQ(wxWindow::FindFocus(), window) << window->GetName();
    }

    // A key with its modifiers, pressed and released; returns once the window has handled it.
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        int keys = 1;
        for (const int modifier : {wxMOD_ALT, wxMOD_CONTROL, wxMOD_SHIFT, wxMOD_META})
            keys += (modifiers & modifier) != 0;
        const int before = InputEventCount::KeyReleases();
        input.Char(key, modifiers);
        WaitForKeyReleases(before, keys);
    }

    // A shortcut as X delivers it from the keyboard, in xdotool's key names ("ctrl+shift+z"):
    // the toolkit's simulator does not give shifted shortcuts reliably. Returns once the window
    // has handled it.
    void Shortcut(const char* keys)
    {
        const int before = InputEventCount::KeyReleases();
        ASSERT_EQ(std::system((std::string("xdotool key ") + keys).c_str()), 0);
        const std::string names(keys);
        WaitForKeyReleases(before, 1 + static_cast<int>(std::count(names.begin(), names.end(), '+')));
    }

    // Turns the mouse wheel over a window, one notch up or down; returns once the toolkit has
    // handled the notch.
    void Wheel(wxWindow* window, bool up)
    {
        PointAt(window);
        const int before = InputEventCount::Scrolls();
        ASSERT_EQ(std::system(up ? "xdotool click 4" : "xdotool click 5"), 0);
        EXPECT_TRUE(RunEventLoopUntil([&] { return InputEventCount::Scrolls() > before; }, EVENT_DEADLINE_MS))
            << "the wheel never reached the window";
        HandleWhatInputLeft();
    }

    wxUIActionSimulator input;

private:
    // Where the server puts the pointer for `across` of the window's width: on the screen.
    static wxPoint PointerTarget(wxWindow* window, double across)
    {
        const wxRect onScreen = window->GetScreenRect();
        const wxSize screen = wxGetDisplaySize();
        return wxPoint(std::clamp(onScreen.GetX() + static_cast<int>(onScreen.GetWidth() * across), 0, screen.x - 1),
                       std::clamp(onScreen.GetY() + onScreen.GetHeight() / 2, 0, screen.y - 1));
    }

    void Button(bool down)
    {
        const auto count = down ? InputEventCount::ButtonPresses : InputEventCount::ButtonReleases;
        const int before = count();
        if (down)
            input.MouseDown();
        else
            input.MouseUp();
        EXPECT_TRUE(RunEventLoopUntil([&] { return count() > before; }, EVENT_DEADLINE_MS))
            << "the button never reached the window";
        HandleWhatInputLeft();
    }

    // Every key of a press released, modifiers included: the next press then starts clean.
    static void WaitForKeyReleases(int before, int keys)
    {
        EXPECT_TRUE(
            RunEventLoopUntil([&] { return InputEventCount::KeyReleases() >= before + keys; }, EVENT_DEADLINE_MS))
            << "the key never reached the window";
        HandleWhatInputLeft();
    }
};
