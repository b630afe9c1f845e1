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

// The frame of the terminal settings dialogs: the dark title bar (icon, title, close button,
// dragged to move the window), a white body for the dialog's own controls, and the confirm and
// cancel buttons. Confirm (also the Enter key) runs onConfirm(); cancel, Escape and the close
// button reject.
class OrvTerDialogFrame : public ShadowWidget<QDialog>
{
    Q_OBJECT

public:
    explicit OrvTerDialogFrame(QWidget *parent = nullptr);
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
