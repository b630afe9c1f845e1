#pragma once

// Registers the nine terminal info forms with the main window (call before it is created).
void orvRegisterTerminalForms();
