/*
 * One shared dialog that every showMessage() call reconfigures and runs modally; prepare() resets
 * its buttons, text, caption and position each time, because the reused box still holds the
 * previous call's state.
 */
#include "OrvMessageBox.h"

#include "ui_OrvMessageBox.h"

#include <QVBoxLayout>

OrvMessageBox::OrvMessageBox() : OrvBaseDialog(nullptr), ui(new Ui::MessageBox)
{
    // The generated form is built on a plain child widget and placed in the base dialog's centre
    // area.
    auto *content = new QWidget(this);
    ui->setupUi(content);
    centerLayout()->addWidget(content);
    connect(ui->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

OrvMessageBox::~OrvMessageBox() = default;

OrvMessageBox *OrvMessageBox::instance()
{
    // Parentless so that no window's destruction can take the shared box with it.
    static OrvMessageBox *box = new OrvMessageBox;
    return box;
}

int OrvMessageBox::showMessage(QWidget *parent, const QString &title, const QString &text,
                               int flags)
{
    OrvMessageBox *box = instance();
    box->prepare(parent, title, text, flags);
    return box->exec();
}

QString OrvMessageBox::text() const
{
    return ui->LblText->text();
}

void OrvMessageBox::prepare(QWidget *parent, const QString &title, const QString &text, int flags)
{
    ui->OnlyOk->hide();
    ui->OkAndCancel->hide();
    // Both groups are hidden first, so flags without Ok leave neither group shown.
    if ((flags & Ok) && (flags & Cancel))
        ui->OkAndCancel->show();
    else if (flags & Ok)
        ui->OnlyOk->show();
    ui->LblText->setText(text);
    const QString caption = title.isEmpty() ? tr("Manager Center") : title;
    setWindowTitle(caption);
    setCaption(caption);
    // Sizing first makes rect() reflect the new text before centring on the parent's top-level
    // frame; without a parent the box keeps its last place.
    adjustSize();
    if (parent) {
        const QRect host = parent->window()->frameGeometry();
        move(host.center() - rect().center());
    }
}
