/*
 * Edits a fire-alarm interface: its name and trigger type in a form, and its channels in a table
 * rebuilt from m_record. Channel edits and deletes each send one channel at once. applyChannel
 * then folds that channel into m_record's broadcast text and its trigger and stop bits, and
 * redraws the table. onConfirm sends only through writeName, and skips the send when neither the
 * name nor the shown trigger type changed. m_channels is reparsed on every redraw, so its
 * positions match the table rows.
 */
#include "OrvFAlarmSettingDialog.h"

#include "OrvFAlarmChannelDialog.h"
#include "OrvTerNames.h"

#include <BaseMessageDialog.h>
#include <OrvFAlarmListMgr.h>
#include <OrvNameLimit.h>
#include <OrvTermRows.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Background for every cell in a shorted channel's row.
const QColor kShortCircuitColour(0xF9, 0xC8, 0xC8);

} // namespace

OrvFAlarmSettingDialog::OrvFAlarmSettingDialog(const OrvFAlarm &copy, QWidget *parent)
    : OrvTerDialogFrame(parent), m_record(copy)
{
    setTitle(
        OrvTerNames::titled(tr("Fire Alarm Setting"),
                            {OrvTerNames::of(copy.name, copy.terminalId, TermPrefix::FAlarm)}));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("fEditName"));
    OrvNameLimit::apply(m_name, kMaxNameLength);
    m_name->setText(QString::fromStdString(copy.name));
    form->addRow(tr("Name:"), m_name);
    m_triggerType = new QComboBox(this);
    m_triggerType->setObjectName(QStringLiteral("fComboTriggerType"));
    // Index = triggerType: 0 regular trigger, 1 fire trigger.
    m_triggerType->addItem(tr("常规触发"));
    m_triggerType->addItem(tr("消防触发"));
    // Any stored value other than 1 shows as index 0. m_shownTriggerType keeps what was shown, so
    // onConfirm compares against it rather than the stored value.
    m_shownTriggerType = copy.triggerType == 1 ? 1 : 0;
    m_triggerType->setCurrentIndex(m_shownTriggerType);
    form->addRow(tr("Trigger Type:"), m_triggerType);
    body()->addLayout(form);

    m_table = new QTableWidget(0, ColCount, this);
    m_table->setObjectName(QStringLiteral("fTableChannels"));
    m_table->setHorizontalHeaderLabels(
        {tr("通道序号"), tr("通道名称"), tr("当前状态"), tr("任务名称")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumHeight(220);
    body()->addWidget(m_table, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_edit = new QPushButton(tr("Edit"), this);
    m_edit->setObjectName(QStringLiteral("fBtnEditChannel"));
    m_edit->setAutoDefault(false);
    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("fBtnDeleteChannel"));
    m_delete->setAutoDefault(false);
    actions->addWidget(m_edit);
    actions->addWidget(m_delete);
    body()->addLayout(actions);

    // A double-click edits the clicked row directly, with no need for a selection first.
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { slot_editChannel(row); });
    connect(m_edit, &QPushButton::clicked, this, &OrvFAlarmSettingDialog::slot_editCurrent);
    connect(m_delete, &QPushButton::clicked, this, &OrvFAlarmSettingDialog::slot_deleteCurrent);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &OrvFAlarmSettingDialog::updateChannelActions);

    showChannels();
    // Nothing is selected yet, so both channel buttons start disabled.
    updateChannelActions();
    resize(560, 460);
}

OrvFAlarmSettingDialog::~OrvFAlarmSettingDialog() = default;

void OrvFAlarmSettingDialog::showChannels()
{
    // Taken before the rebuild, so the same row can be reselected after an edit or delete.
    const int current = m_table->currentRow();
    m_channels = orvParseFAlarmChannels(m_record);
    const std::vector<OrvTaskChoice> tasks = OrvFAlarmChannelDialog::taskChoices();
    // setRowCount keeps existing rows; setItem below replaces each old item in place.
    m_table->setRowCount(static_cast<int>(m_channels.size()));
    for (int row = 0; row < static_cast<int>(m_channels.size()); ++row) {
        const OrvFAlarmChannel &c = m_channels[static_cast<size_t>(row)];
        // A channel is coloured by its own index in the short-circuit field, not by its table row.
        const bool shortCircuit = orvChannelBit(m_record.shortCircuit, c.index);
        const QString cells[ColCount] = {
            QString::number(c.index + 1), QString::fromStdString(c.name),
            shortCircuit ? tr("Short Circuit") : tr("Normal"),
            QString::fromStdString(OrvFAlarmChannelDialog::taskName(tasks, c.sourceId))};
        for (int col = 0; col < ColCount; ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            if (col == 0)
                item->setData(Qt::UserRole, c.index);
            if (shortCircuit)
                item->setBackground(kShortCircuitColour);
            m_table->setItem(row, col, item);
        }
    }
    // If the old row is past the new count, no row is selected.
    if (current >= 0 && current < m_table->rowCount())
        m_table->selectRow(current);
}

void OrvFAlarmSettingDialog::applyChannel(const OrvFAlarmChannel &c)
{
    // Updates the broadcast text and the trigger and stop bits at the channel's index, then
    // redraws from the updated record.
    m_record.broadcast = orvSetFAlarmChannelText(m_record.broadcast, c.index, c.name, c.sourceId);
    m_record.broadcastTrigger =
        orvSetChannelBit(m_record.broadcastTrigger, c.index, c.triggerSwitch != 0);
    m_record.stopBroadcast = orvSetChannelBit(m_record.stopBroadcast, c.index, c.stopPlay != 0);
    showChannels();
}

void OrvFAlarmSettingDialog::slot_editChannel(int row)
{
    if (row < 0 || row >= static_cast<int>(m_channels.size()))
        return;
    OrvFAlarmChannelDialog dialog(m_channels[static_cast<size_t>(row)], this);
    // The channel dialog has already sent the change, or found nothing to send, before accepting.
    // This step only brings m_record and the table up to date.
    if (dialog.exec() == QDialog::Accepted)
        applyChannel(dialog.channel());
}

int OrvFAlarmSettingDialog::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    // Selection is single, so the first selected row is the only one; with none, -1 is returned.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void OrvFAlarmSettingDialog::updateChannelActions()
{
    const bool selected = selectedRow() >= 0;
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void OrvFAlarmSettingDialog::slot_editCurrent()
{
    slot_editChannel(selectedRow());
}

void OrvFAlarmSettingDialog::slot_deleteCurrent()
{
    const int row = selectedRow();
    if (row < 0 || row >= static_cast<int>(m_channels.size()))
        return;
    const OrvFAlarmChannel &channel = m_channels[static_cast<size_t>(row)];
    // The channel number is counted from 1, matching the table's first column.
    BaseMessageDialog ask(tr("Tips"),
                          tr("Delete channel %1: %2")
                              .arg(channel.index + 1)
                              .arg(QString::fromStdString(channel.name)),
                          3, this);
    if (ask.exec() != QDialog::Accepted)
        return;
    OrvFAlarmChannel cleared = m_channels[static_cast<size_t>(row)];
    cleared.name.clear();
    cleared.sourceId = 0;
    cleared.triggerSwitch = 0;
    cleared.stopPlay = 0;
    // Deleting sends the channel back at its index with name, task and both switches cleared. On
    // failure m_record stays as it was.
    if (OrvFAlarmListMgr::instance()->writeChannel(cleared) != 0) {
        showTips(tr("Delete Error!"));
        return;
    }
    // Applied only after the send succeeds, so the table shows the state that was sent.
    applyChannel(cleared);
}

void OrvFAlarmSettingDialog::onConfirm()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        showTips(tr("The name cannot be empty!"));
        return;
    }
    // As a copy of m_record, alarm also carries any channel changes already applied in this
    // dialog.
    OrvFAlarm alarm = m_record;
    alarm.name = name.toStdString();
    alarm.triggerType = m_triggerType->currentIndex();
    // A stored trigger type outside the two shows as the first; it only changes when the
    // operator picks one or saves the name.
    if (alarm.name == m_record.name && alarm.triggerType == m_shownTriggerType) {
        accept();
        return;
    }
    if (OrvFAlarmListMgr::instance()->writeName(alarm) != 0) {
        showTips(tr("Setting Error!"));
        return;
    }
    // m_record now matches what was sent.
    m_record = alarm;
    accept();
}
