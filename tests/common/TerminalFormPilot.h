#pragma once

// Helpers of the terminal form GUI tests: a pilot that answers the modal dialogs a form opens,
// and column lookup by head text.

#include <BaseMessageDialog.h>
#include <BaseSetNameDialog.h>
#include <OrvTerBaseCtr.h>
#include <OrvTerInfoFormBase.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers every modal dialog that opens: message dialogs are confirmed (or cancelled), the name
// dialog gets a name, anything else is rejected. Records what it saw.
class DialogPilot : public QObject
{
public:
    explicit DialogPilot(QObject *parent = nullptr) : QObject(parent)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start();
    }

    QStringList messages; // texts of the message dialogs, in order
    QStringList classes;  // class names of every dialog handled
    QString nameToType;   // what the name dialog is given
    bool cancelConfirmation = false;
    // Handles any other dialog first when set; returns whether it did.
    std::function<bool(QWidget *)> other;

private:
    void step()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == m_last)
            return;
        m_last = w;
        classes << QString::fromLatin1(w->metaObject()->className());
        if (other && other(w))
            return;
        if (auto *m = qobject_cast<BaseMessageDialog *>(w)) {
            messages << m->message();
            if (cancelConfirmation && m->cancelButton() && m->cancelButton()->isVisible())
                m->cancelButton()->click();
            else
                m->confirmButton()->click();
        } else if (auto *n = qobject_cast<BaseSetNameDialog *>(w)) {
            n->nameEdit()->setText(nameToType);
            n->confirmButton()->click();
        } else if (auto *d = qobject_cast<QDialog *>(w)) {
            d->reject();
        }
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
};

inline int columnOfHead(const OrvTerInfoFormBase &form, const QString &head)
{
    const QAbstractItemModel *model = form.controller()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == head)
            return c;
    }
    return -1;
}
