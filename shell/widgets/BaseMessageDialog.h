#pragma once

#include "ShadowWidget.h"

#include <QDialog>
#include <QString>

#include <memory>

class OrvDragHandler;
class QAbstractButton;
class QTimer;

namespace Ui {
class BaseMessageDialog;
}

// The modal message dialog of every form, shown with exec().
class BaseMessageDialog : public ShadowWidget<QDialog>
{
    Q_OBJECT

public:
    enum Mode {
        ConfirmOnly = 1,
        CancelOnly = 2,
        // No buttons; the dialog closes itself kAutoCloseMs after it was built.
        AutoClose = 4
    };
    static constexpr int kAutoCloseMs = 1500;

    // Any mode other than 1, 2 and 4 shows both buttons.
    BaseMessageDialog(const QString &title, const QString &text, int mode,
                      QWidget *parent = nullptr);
    ~BaseMessageDialog() override;

    // The text as it is laid out in the text area (leading blanks and line breaks that place a
    // short message in the middle of the area).
    static QString layoutText(const QString &text);

    QString title() const { return m_title; }
    QString message() const { return m_text; }
    int mode() const { return m_mode; }
    QString displayedText() const;

    QAbstractButton *confirmButton() const;
    QAbstractButton *cancelButton() const;
    QAbstractButton *closeButton() const;

private slots:
    void on_fBtnConfirm_clicked();
    void on_fBtnCancel_clicked();
    void on_fBtnClose_clicked();

private:
    std::unique_ptr<Ui::BaseMessageDialog> ui;
    OrvDragHandler *m_drag = nullptr;
    QString m_title;
    QString m_text;
    int m_mode = 0;
    QTimer *m_timer = nullptr;
};
