/*
 * Builds the framed message dialog: the mode picks which buttons show, or starts a timer that
 * closes the dialog, and the text is padded by layoutText before it fills a centred, wrapping text
 * area. Confirm accepts, cancel closes, and the close button rejects.
 */
#include "BaseMessageDialog.h"

#include "OrvDragHandler.h"
#include "OrvWidgetLook.h"
#include "ui_BaseMessageDialog.h"

#include <QIcon>
#include <QPixmap>
#include <QTextOption>
#include <QTimer>

namespace {
// A message of up to this many characters, counting the four leading blanks, gets one more line
// break above it.
constexpr int kShortMessageLimit = 25;
const QString kBlanks = QStringLiteral("    ");
} // namespace

BaseMessageDialog::BaseMessageDialog(const QString &title, const QString &text, int mode,
                                     QWidget *parent)
    : ShadowWidget<QDialog>(parent), ui(new Ui::BaseMessageDialog), m_title(title), m_text(text),
      m_mode(mode)
{
    ui->setupUi(this);
    OrvWidgetLook::applyBody(ui->fWgtFrame);
    OrvWidgetLook::applyTitleBar(ui->fWgtTitle);

    setWindowIcon(QIcon(QStringLiteral(":/images/info32x32.png")));
    setWindowTitle(QStringLiteral("信息"));
    ui->fLblTitle->setText(m_title);
    ui->fLblIcon->setPixmap(QPixmap(QStringLiteral(":/images/info18x18.png")));

    m_drag = new OrvDragHandler(this, this);
    m_drag->attach(ui->fWgtTitle);

    switch (mode) {
    case ConfirmOnly: ui->fBtnCancel->hide(); break;
    case CancelOnly:
        ui->fBtnConfirm->hide();
        ui->fBtnCancel->setDefault(true);
        break;
    case AutoClose:
        // The whole button row is hidden as well as each button.
        ui->fWgtButtons->hide();
        ui->fBtnConfirm->hide();
        ui->fBtnCancel->hide();
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &QDialog::close);
        m_timer->start(kAutoCloseMs);
        break;
    default: break;
    }

    // Centred alignment and wrapping anywhere let long words without spaces still break inside the
    // area.
    QTextOption option = ui->fTxtMessage->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui->fTxtMessage->document()->setDefaultTextOption(option);
    ui->fTxtMessage->setPlainText(layoutText(m_text));
}

BaseMessageDialog::~BaseMessageDialog() = default;

QString BaseMessageDialog::layoutText(const QString &text)
{
    const QString prefixed = kBlanks + text;
    // For "Saved" (5 characters) prefixed is 9 characters, within 25, so the result is four
    // blanks, two CRLFs, then the blanks and text; a 30-character message makes 34 and gets one
    // CRLF.
    const bool isShort = prefixed.size() <= kShortMessageLimit;
    const QString breaks = isShort ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n");
    return kBlanks + breaks + prefixed;
}

QString BaseMessageDialog::displayedText() const
{
    return ui->fTxtMessage->toPlainText();
}

QAbstractButton *BaseMessageDialog::confirmButton() const
{
    return ui->fBtnConfirm;
}

QAbstractButton *BaseMessageDialog::cancelButton() const
{
    return ui->fBtnCancel;
}

QAbstractButton *BaseMessageDialog::closeButton() const
{
    return ui->fBtnClose;
}

// Confirm makes exec return Accepted; cancel goes through close, and the close button through
// reject.
void BaseMessageDialog::on_fBtnConfirm_clicked()
{
    accept();
}

void BaseMessageDialog::on_fBtnCancel_clicked()
{
    close();
}

void BaseMessageDialog::on_fBtnClose_clicked()
{
    reject();
}
