#pragma once

// Registers the nine terminal info forms in the form registry (call before the main window is
// created).
void orvRegisterTerminalForms();
