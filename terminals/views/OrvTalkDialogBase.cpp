/*
 * Builds the shared frame of the talk dialogs. The constructor hands the base frame a fixed look
 * with centred buttons and no modality. The two helpers append a name row and a four-row volume
 * group to the body layout, in the order the dialog calls them.
 */
#include "OrvTalkDialogBase.h"

#include "OrvVolumeRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

OrvTalkDialogBase::OrvTalkDialogBase(QWidget *parent) : OrvTerDialogFrame(look(), parent)
{
}

OrvTalkDialogBase::~OrvTalkDialogBase() = default;

// look is static because it runs in the constructor's initializer list, before the
// OrvTerDialogFrame base exists.
OrvTerDialogLook OrvTalkDialogBase::look()
{
    OrvTerDialogLook look;
    look.iconSize = 20;
    look.bodyName = QStringLiteral("fWgtBody");
    look.bodyMargin = 20;
    look.bodyBottom = 6;
    look.bodySpacing = 8;
    look.confirmText = tr("OK");
    look.buttonMargin = 12;
    look.buttonTop = 8;
    look.buttonSpacing = 16;
    look.buttonMinWidth = 0;
    look.centreButtons = true;
    look.modal = false;
    return look;
}

QLineEdit *OrvTalkDialogBase::addNameRow(const QString &label, const QString &hint, int limit,
                                         OrvNameLimit::Unit unit)
{
    // Grid layout: the label sits in column 0 and the edit in column 1, with the optional hint in
    // row 1 under the edit. Column 1 takes all stretch, so the label keeps its own width.
    auto *row = new QGridLayout();
    row->setHorizontalSpacing(10);
    row->setVerticalSpacing(2);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("fEditName"));
    edit->setMinimumHeight(26);
    OrvNameLimit::apply(edit, limit, unit);
    row->addWidget(new QLabel(label, this), 0, 0);
    row->addWidget(edit, 0, 1);
    if (!hint.isEmpty()) {
        auto *hintLabel = new QLabel(hint, this);
        hintLabel->setObjectName(QStringLiteral("fLblNameHint"));
        hintLabel->setStyleSheet(QStringLiteral("color: #6B7F89; font-size: 12px;"));
        row->addWidget(hintLabel, 1, 1);
    }
    row->setColumnStretch(1, 1);
    // Each call appends below whatever the dialog has already added to the body.
    body()->addLayout(row);
    return edit;
}

std::array<OrvVolumeRow *, 4> OrvTalkDialogBase::addVolumeGroup(
    const QString &title, const std::array<QString, 4> &labels)
{
    auto *volumes = new QGroupBox(title, this);
    auto *volumeLayout = new QVBoxLayout(volumes);
    // rows starts as four null pointers. Each one is replaced by an OrvVolumeRow owned by the
    // group box, in the order of labels.
    std::array<OrvVolumeRow *, 4> rows{};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = new OrvVolumeRow(labels[i], volumes);
        volumeLayout->addWidget(rows[i]);
    }
    body()->addWidget(volumes);
    return rows;
}
