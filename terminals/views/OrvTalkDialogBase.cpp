#include "OrvTalkDialogBase.h"

#include <BaseMessageDialog.h>
#include <OrvDragHandler.h>
#include <OrvWidgetLook.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

OrvTalkDialogBase::OrvTalkDialogBase(QWidget *parent) : ShadowWidget<QDialog>(parent)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/info32x32.png")));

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
    icon->setFixedSize(20, 20);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/edit20x20.png")));
    m_title = new QLabel(titleBar);
    m_title->setObjectName(QStringLiteral("fLblTitle"));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_close = new QPushButton(QStringLiteral("\u2715"), titleBar);
    m_close->setObjectName(QStringLiteral("fBtnClose"));
    m_close->setFixedSize(23, 25);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoDefault(false);
    m_close->setFlat(true);
    titleLayout->addWidget(icon);
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_close);
    frameLayout->addWidget(titleBar);

    auto *body = new QWidget(frame);
    body->setObjectName(QStringLiteral("fWgtBody"));
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(20, 14, 20, 6);
    m_body->setSpacing(8);
    frameLayout->addWidget(body, 1);

    auto *buttons = new QWidget(frame);
    buttons->setObjectName(QStringLiteral("fWgtButtons"));
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(12, 8, 12, 14);
    buttonLayout->setSpacing(16);
    m_confirm = new QPushButton(tr("OK"), buttons);
    m_confirm->setObjectName(QStringLiteral("fBtnConfirm"));
    m_confirm->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), buttons);
    m_cancel->setObjectName(QStringLiteral("fBtnCancel"));
    m_cancel->setAutoDefault(false);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(m_confirm);
    buttonLayout->addWidget(m_cancel);
    buttonLayout->addStretch(1);
    frameLayout->addWidget(buttons);

    m_drag = new OrvDragHandler(this, this);
    m_drag->attach(titleBar);

    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

OrvTalkDialogBase::~OrvTalkDialogBase() = default;

QString OrvTalkDialogBase::title() const
{
    return m_title->text();
}

QAbstractButton *OrvTalkDialogBase::confirmButton() const
{
    return m_confirm;
}

QAbstractButton *OrvTalkDialogBase::cancelButton() const
{
    return m_cancel;
}

QAbstractButton *OrvTalkDialogBase::closeButton() const
{
    return m_close;
}

void OrvTalkDialogBase::setTitle(const QString &title)
{
    setWindowTitle(title);
    m_title->setText(title);
}

QLineEdit *OrvTalkDialogBase::addNameRow(const QString &label, const QString &hint)
{
    auto *row = new QGridLayout();
    row->setHorizontalSpacing(10);
    row->setVerticalSpacing(2);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("fEditName"));
    edit->setMinimumHeight(26);
    row->addWidget(new QLabel(label, this), 0, 0);
    row->addWidget(edit, 0, 1);
    if (!hint.isEmpty()) {
        auto *hintLabel = new QLabel(hint, this);
        hintLabel->setObjectName(QStringLiteral("fLblNameHint"));
        hintLabel->setStyleSheet(QStringLiteral("color: #6B7F89; font-size: 12px;"));
        row->addWidget(hintLabel, 1, 1);
    }
    row->setColumnStretch(1, 1);
    m_body->addLayout(row);
    return edit;
}

void OrvTalkDialogBase::showTips(const QString &text)
{
    BaseMessageDialog message(tr("Tips"), text, BaseMessageDialog::ConfirmOnly, this);
    message.exec();
}
