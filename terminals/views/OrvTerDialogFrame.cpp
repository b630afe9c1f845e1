/*
 * Builds the shared shell of the terminal settings dialogs from an OrvTerDialogLook. A zero-margin
 * outer layout holds one styled frame, which stacks a fixed-height title bar, a content widget
 * whose layout subclasses fill through body(), and a row of confirm and cancel buttons. Confirm
 * calls the subclass's onConfirm() rather than accept(), so the dialog closes only when that
 * override accepts. Cancel and the title-bar close button both reject. showTips runs a blocking
 * one-button message over the dialog.
 */
#include "OrvTerDialogFrame.h"

#include "OrvTerWriteFeedback.h"

#include <BaseMessageDialog.h>
#include <OrvDragHandler.h>
#include <OrvWidgetLook.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Delegates with a default-constructed look, so dialogs built this way get the struct's default
// measures.
OrvTerDialogFrame::OrvTerDialogFrame(QWidget *parent)
    : OrvTerDialogFrame(OrvTerDialogLook(), parent)
{
}

OrvTerDialogFrame::OrvTerDialogFrame(const OrvTerDialogLook &look, QWidget *parent)
    : ShadowWidget<QDialog>(parent)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/info32x32.png")));
    setModal(look.modal);

    // Zero margins and spacing let the styled frame fill the whole dialog.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("fWgtFrame"));
    OrvWidgetLook::applyBody(frame);
    outer->addWidget(frame);

    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    auto *titleBar = new QWidget(frame);
    titleBar->setObjectName(QStringLiteral("fWgtTitle"));
    titleBar->setFixedHeight(30);
    OrvWidgetLook::applyTitleBar(titleBar);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(8, 0, 4, 0);
    titleLayout->setSpacing(6);
    auto *icon = new QLabel(titleBar);
    icon->setObjectName(QStringLiteral("fLblIcon"));
    icon->setFixedSize(look.iconSize, look.iconSize);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/edit20x20.png")));
    m_title = new QLabel(titleBar);
    m_title->setObjectName(QStringLiteral("fLblTitle"));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_close = new QPushButton(QStringLiteral("✕"), titleBar);
    m_close->setObjectName(QStringLiteral("fBtnClose"));
    m_close->setFixedSize(23, 25);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoDefault(false);
    m_close->setFlat(true);
    titleLayout->addWidget(icon);
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_close);
    frameLayout->addWidget(titleBar);

    auto *content = new QWidget(frame);
    // An empty bodyName leaves the content widget with no object name set.
    if (!look.bodyName.isEmpty())
        content->setObjectName(look.bodyName);
    m_body = new QVBoxLayout(content);
    // Only the sides and the bottom come from the look; the top margin is always 14.
    m_body->setContentsMargins(look.bodyMargin, 14, look.bodyMargin, look.bodyBottom);
    m_body->setSpacing(look.bodySpacing);
    // Stretch factor 1 gives the content all spare height, while the title bar and button row keep
    // their hinted sizes.
    frameLayout->addWidget(content, 1);

    auto *buttons = new QWidget(frame);
    buttons->setObjectName(QStringLiteral("fWgtButtons"));
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(look.buttonMargin, look.buttonTop, look.buttonMargin, 14);
    // A negative buttonSpacing leaves the style's spacing in place.
    if (look.buttonSpacing >= 0)
        buttonLayout->setSpacing(look.buttonSpacing);
    // The leading stretch pushes the buttons right. With centreButtons, a matching trailing
    // stretch centres them.
    buttonLayout->addStretch(1);
    m_confirm = new QPushButton(look.confirmText.isEmpty() ? tr("Confirm") : look.confirmText,
                                buttons);
    m_confirm->setObjectName(QStringLiteral("fBtnConfirm"));
    // As default button, confirm takes Enter. Cancel turns autoDefault off so it never takes that
    // role while focused.
    m_confirm->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), buttons);
    m_cancel->setObjectName(QStringLiteral("fBtnCancel"));
    m_cancel->setAutoDefault(false);
    // A buttonMinWidth of 0 lets both buttons size to their text.
    if (look.buttonMinWidth > 0) {
        m_confirm->setMinimumWidth(look.buttonMinWidth);
        m_cancel->setMinimumWidth(look.buttonMinWidth);
    }
    buttonLayout->addWidget(m_confirm);
    buttonLayout->addWidget(m_cancel);
    if (look.centreButtons)
        buttonLayout->addStretch(1);
    frameLayout->addWidget(buttons);

    m_drag = new OrvDragHandler(this, this);
    m_drag->attach(titleBar);

    // The lambda dispatches virtually at click time, so it reaches the subclass's onConfirm
    // override.
    connect(m_confirm, &QPushButton::clicked, this, [this] { onConfirm(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

OrvTerDialogFrame::~OrvTerDialogFrame() = default;

void OrvTerDialogFrame::setTitle(const QString &title)
{
    setWindowTitle(title);
    m_title->setText(title);
}

QString OrvTerDialogFrame::title() const
{
    return m_title->text();
}

QAbstractButton *OrvTerDialogFrame::confirmButton() const
{
    return m_confirm;
}

QAbstractButton *OrvTerDialogFrame::cancelButton() const
{
    return m_cancel;
}

QAbstractButton *OrvTerDialogFrame::closeButton() const
{
    return m_close;
}

void OrvTerDialogFrame::showTips(const QString &text)
{
    // The text passes through OrvTerWriteFeedback::withReason before it is shown; exec() blocks
    // until the message is closed.
    BaseMessageDialog box(tr("Tips"), OrvTerWriteFeedback::withReason(text),
                          BaseMessageDialog::ConfirmOnly, this);
    box.exec();
}
