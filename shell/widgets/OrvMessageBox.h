#pragma once

#include "OrvBaseDialog.h"

#include <memory>

namespace Ui {
class MessageBox;
}

// The process-wide message box of the older forms. flags bit 0 asks for an OK button, bit 0
// together with bit 1 for OK and Cancel; without bit 0 only the header's close button remains.
class OrvMessageBox : public OrvBaseDialog
{
    Q_OBJECT

public:
    enum Flag { Ok = 0x1, Cancel = 0x2 };

    // Created on first use and never destroyed.
    static OrvMessageBox *instance();

    // Runs the box modally over parent's window and returns the exec() result.
    static int showMessage(QWidget *parent, const QString &title, const QString &text, int flags);

    QString text() const;

private:
    OrvMessageBox();
    ~OrvMessageBox() override;

    void prepare(QWidget *parent, const QString &title, const QString &text, int flags);

    std::unique_ptr<Ui::MessageBox> ui;
};
