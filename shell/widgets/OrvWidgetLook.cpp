/*
 * Colours the title bar and body of frameless windows through their palettes: a dark bar with
 * white text and buttons, and a white body with dark text. A null widget is left untouched.
 */
#include "OrvWidgetLook.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

const char *OrvWidgetLook::titleBarColor()
{
    return "#334148";
}

void OrvWidgetLook::applyTitleBar(QWidget *titleBar)
{
    if (!titleBar)
        return;
    QPalette pal = titleBar->palette();
    pal.setColor(QPalette::Window, QColor(titleBarColor()));
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::Button, QColor(titleBarColor()));
    // Auto-fill makes the widget paint its palette's Window colour behind itself.
    titleBar->setPalette(pal);
    titleBar->setAutoFillBackground(true);
}

void OrvWidgetLook::applyBody(QWidget *body)
{
    if (!body)
        return;
    QPalette pal = body->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::WindowText, QColor("#222222"));
    pal.setColor(QPalette::Text, QColor("#222222"));
    body->setPalette(pal);
    body->setAutoFillBackground(true);
}
