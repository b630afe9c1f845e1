/*
 * Asks for one name in a framed dialog: the edit is limited by OrvNameLimit, names go in and come
 * out as bytes in the locale code page, and confirm runs through the overridden accept, so an
 * empty name is refused before the dialog closes.
 */
#include "BaseSetNameDialog.h"

#include "BaseMessageDialog.h"
#include "OrvDragHandler.h"
#include "OrvNameLimit.h"
#include "OrvWidgetLook.h"
#include "ui_BaseSetNameDialog.h"

#include <QIcon>
#include <QPixmap>
#include <QTextCodec>

BaseSetNameDialog::BaseSetNameDialog(QWidget *parent)
    : ShadowWidget<QDialog>(parent), ui(new Ui::BaseSetNameDialog)
{
    ui->setupUi(this);
    OrvWidgetLook::applyBody(ui->fWgtFrame);
    OrvWidgetLook::applyTitleBar(ui->fWgtTitle);

    setWindowIcon(QIcon(QStringLiteral(":/images/info32x32.png")));
    ui->fLblIcon->setPixmap(QPixmap(QStringLiteral(":/images/edit20x20.png")));
    setTitle(tr("Set Name"));
    OrvNameLimit::apply(ui->fEditName, kMaxNameLength);
    ui->fEditName->setFocus();

    m_drag = new OrvDragHandler(this, this);
    m_drag->attach(ui->fWgtTitle);

    // Confirm is wired to this class's accept, not QDialog's, so the empty-name check runs; cancel
    // and close reject at once.
    connect(ui->fBtnConfirm, &QPushButton::clicked, this, &BaseSetNameDialog::accept);
    connect(ui->fBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->fBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

BaseSetNameDialog::~BaseSetNameDialog() = default;

void BaseSetNameDialog::setName(const char *name)
{
    if (!name)
        return;
    // The bytes are decoded with the locale codec, the reverse of how accept encodes m_name.
    ui->fEditName->setText(QTextCodec::codecForLocale()->toUnicode(name));
}

void BaseSetNameDialog::setTitle(const QString &title)
{
    setWindowTitle(title);
    ui->fLblTitle->setText(title);
}

QString BaseSetNameDialog::title() const
{
    return ui->fLblTitle->text();
}

QLineEdit *BaseSetNameDialog::nameEdit() const
{
    return ui->fEditName;
}

QAbstractButton *BaseSetNameDialog::confirmButton() const
{
    return ui->fBtnConfirm;
}

QAbstractButton *BaseSetNameDialog::cancelButton() const
{
    return ui->fBtnCancel;
}

QAbstractButton *BaseSetNameDialog::closeButton() const
{
    return ui->fBtnClose;
}

void BaseSetNameDialog::accept()
{
    const QString text = ui->fEditName->text();
    // Only an empty string is refused; a name made of blanks passes.
    if (text.isEmpty()) {
        // Worded as in every other dialog that asks for a name.
        BaseMessageDialog message(tr("Tips"), tr("The name cannot be empty!"),
                                  BaseMessageDialog::ConfirmOnly, this);
        message.exec();
        // Focus goes back to the edit after the message closes, and the dialog stays open because
        // QDialog::accept is not reached.
        ui->fEditName->setFocus();
        return;
    }
    m_name = QTextCodec::codecForLocale()->fromUnicode(text);
    QDialog::accept();
}
