#pragma once
// GTK's native dialogs (file choosers, message boxes, the About box) run a loop of their own
// that the toolkit's EndModal cannot end: they end when GTK hears one of their responses.

class wxDialog;

// Ends a native dialog as its Cancel button (or Escape) would. Nothing when GTK lacks the call.
void CancelNativeDialog(wxDialog& dialog);
