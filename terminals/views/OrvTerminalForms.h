#pragma once

// Registers the nine terminal info forms in the form registry and the terminal counts in the
// status area (call before the main window is created).
void orvRegisterTerminalForms();
