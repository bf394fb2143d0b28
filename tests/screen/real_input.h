#pragma once
// Input as a user gives it, on an X server of the test's own: the pointer, keys, shortcuts
// and the wheel, each followed by enough event loop for the window to take it.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "harness/gui_harness.h"

class RealInput {
protected:
    // Without a window manager the keyboard goes to the window under the pointer.
    void TakeKeyboard(wxWindow* frame)
    {
        PointAt(frame);
        frame->Raise();
        RunEventLoopFor(150);
    }

    // Moves the pointer over a window, `across` of its width from its left edge.
    void PointAt(wxWindow* window, double across = 0.5)
    {
        const wxRect onScreen = window->GetScreenRect();
        input.MouseMove(onScreen.GetX() + static_cast<int>(onScreen.GetWidth() * across),
                        onScreen.GetY() + onScreen.GetHeight() / 2);
        RunEventLoopFor(50);
    }

    void Focus(wxWindow* window)
    {
        window->SetFocus();
        RunEventLoopFor(50);
        ASSERT_EQ(wxWindow::FindFocus(), window) << window->GetName();
    }

    void Press(int key, int modifiers = wxMOD_NONE)
    {
        input.Char(key, modifiers);
        RunEventLoopFor(80);
    }

    // A shortcut as X delivers it from the keyboard, in xdotool's key names ("ctrl+shift+z"):
    // the toolkit's simulator does not give shifted shortcuts reliably.
    void Shortcut(const char* keys)
    {
        ASSERT_EQ(std::system((std::string("xdotool key ") + keys).c_str()), 0);
        RunEventLoopFor(100);
    }

    // Turns the mouse wheel over a window: one notch up or down.
    void Wheel(wxWindow* window, bool up)
    {
        PointAt(window);
        ASSERT_EQ(std::system(up ? "xdotool click 4" : "xdotool click 5"), 0);
        RunEventLoopFor(80);
    }

    wxUIActionSimulator input;
};
