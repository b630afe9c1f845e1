#pragma once

#include <ShadowWidget.h>

#include <QDialog>
#include <QString>

class OrvDragHandler;
class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The measures in which the dialog families' frames differ; the defaults are the terminal
// settings dialogs' own.
struct OrvTerDialogLook
{
    int iconSize = 18;
    QString bodyName;              // objectName of the body widget, none when empty
    int bodyMargin = 16;           // left and right
    int bodyBottom = 8;
    int bodySpacing = 10;
    QString confirmText;           // the frame's own "Confirm" when empty
    int buttonMargin = 16;         // left and right
    int buttonTop = 4;
    int buttonSpacing = -1;        // the style's when negative
    int buttonMinWidth = 80;       // none when 0
    bool centreButtons = false;    // stretch after the buttons too
    bool modal = true;
};

// The frame of the terminal settings dialogs: the dark title bar (icon, title, close button,
// dragged to move the window), a white body for the dialog's own controls, and the confirm and
// cancel buttons. Confirm (also the Enter key) runs onConfirm(); cancel, Escape and the close
// button reject.
class OrvTerDialogFrame : public ShadowWidget<QDialog>
{
    Q_OBJECT

public:
    explicit OrvTerDialogFrame(QWidget *parent = nullptr);
    OrvTerDialogFrame(const OrvTerDialogLook &look, QWidget *parent);
    ~OrvTerDialogFrame() override;

    void setTitle(const QString &title);
    QString title() const;

    QAbstractButton *confirmButton() const;
    QAbstractButton *cancelButton() const;
    QAbstractButton *closeButton() const;

protected:
    // The layout the dialog's controls go into.
    QVBoxLayout *body() const { return m_body; }
    // The dialog's write sequence: accept() on success, stay open on failure.
    virtual void onConfirm() = 0;
    // The one-button message dialog titled "Tips", modal over this dialog.
    void showTips(const QString &text);

private:
    OrvDragHandler *m_drag = nullptr;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
};
