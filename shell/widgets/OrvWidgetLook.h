#pragma once

class QWidget;

// Default colours of the frameless windows. They go through the palette, not a widget style
// sheet, so the application style sheet can still restyle every part by objectName.
class OrvWidgetLook
{
public:
    // The dark bar shared with the main window's title.
    static const char *titleBarColor();

    static void applyTitleBar(QWidget *titleBar);
    static void applyBody(QWidget *body);
};
