#pragma once

#include "ShadowWidget.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <memory>

class OrvDragHandler;
class QAbstractButton;
class QLineEdit;

namespace Ui {
class BaseSetNameDialog;
}

// The modal dialog that asks for one name, shown with exec(). After exec() returned
// QDialog::Accepted the caller reads name().
class BaseSetNameDialog : public ShadowWidget<QDialog>
{
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = 32; // bytes of UTF-8

    explicit BaseSetNameDialog(QWidget *parent = nullptr);
    ~BaseSetNameDialog() override;

    // name is in the local 8-bit code page; a null pointer leaves the edit as it is.
    void setName(const char *name);
    void setTitle(const QString &title);

    // The accepted name in the local 8-bit code page; empty until the dialog was accepted.
    QByteArray name() const { return m_name; }
    QString title() const;

    QLineEdit *nameEdit() const;
    QAbstractButton *confirmButton() const;
    QAbstractButton *cancelButton() const;
    QAbstractButton *closeButton() const;

public slots:
    // Refuses an empty name with a message and stays open.
    void accept() override;

private:
    std::unique_ptr<Ui::BaseSetNameDialog> ui;
    OrvDragHandler *m_drag = nullptr;
    QByteArray m_name;
};
