/*
 * Implements the mic02 paging-panel dialog. The constructor builds the widgets, fills name and
 * volumes from the copied panel, and asks the manager for its button calls to preset the three
 * call rows and the backup box. On accept the name is checked and the settings are written from a
 * copy of the panel, which replaces m_panel only once accepted. After that, if the call-config box
 * is ticked, the bindings built by OrvM02Manage are written.
 */
#include "OrvM02SettingDialog.h"

#include "OrvButtonCallRow.h"
#include "OrvTalkCandidates.h"
#include "OrvTerNames.h"
#include "OrvVolumeRow.h"

#include <OrvM02ListMgr.h>
#include <OrvM02Manage.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Start events of the three call buttons and of the backup alarm, in button order.
const char *const kButtonStarts[3] = {"ButtonPopUp", "AlarmShortPress", "Alarm2ShortPress"};
const char *const kBackupStart = "BackupShortPress";

} // namespace

OrvM02SettingDialog::OrvM02SettingDialog(const OrvMic &copy, QWidget *parent)
    : OrvTalkDialogBase(parent), m_panel(copy)
{
    buildUi();
    m_name->setText(QString::fromStdString(m_panel.name));
    // The order capture, call, bell, broadcast matches the labels given to addVolumeGroup and the
    // indexes volumeRow documents.
    const int values[4] = {m_panel.capVol, m_panel.callVol, m_panel.bellVol, m_panel.broVol};
    for (size_t i = 0; i < 4; ++i)
        m_volumes[i]->setValue(values[i]);
    loadButtonCalls();
}

OrvM02SettingDialog::~OrvM02SettingDialog() = default;

void OrvM02SettingDialog::buildUi()
{
    setObjectName(QStringLiteral("OrvM02SettingDialog"));
    setTitle(
        OrvTerNames::titled(tr("Paging Panel Settings"),
                            {OrvTerNames::of(m_panel.name, m_panel.terminalId, TermPrefix::M02)}));
    resize(720, 520);

    m_name = addNameRow(tr("Name"));

    m_volumes = addVolumeGroup(tr("Volume"), {tr("Capture Volume"), tr("Call Volume"),
                                              tr("Bell Volume"), tr("Broadcast Volume")});

    // Unticked, the box shows what the buttons call and nothing about them is sent.
    m_callConfig = new QGroupBox(tr("Call Config"), this);
    m_callConfig->setObjectName(QStringLiteral("fGrpCallConfig"));
    m_callConfig->setCheckable(true);
    auto *callLayout = new QVBoxLayout(m_callConfig);
    // Both candidate lists are fetched once and handed to all three rows.
    const std::vector<OrvChoiceItem> stations = OrvTalkCandidates::stationChoices();
    const std::vector<OrvChoiceItem> groups = OrvTalkCandidates::groupChoices();
    const QString buttonLabels[3] = {tr("Button 1"), tr("Button 2"), tr("Button 3")};
    for (size_t i = 0; i < 3; ++i) {
        m_buttons[i] = new OrvButtonCallRow(buttonLabels[i], stations, groups, m_callConfig);
        callLayout->addWidget(m_buttons[i]);
    }
    m_backup = new QCheckBox(tr("Backup Alarm"), m_callConfig);
    m_backup->setObjectName(QStringLiteral("fChkBackupAlarm"));
    callLayout->addWidget(m_backup);
    // This is set after the rows exist and before loadButtonCalls, so every dialog opens unticked
    // even when stored bindings are found. Qt disables the children of an unticked checkable group
    // box.
    m_callConfig->setChecked(false);
    bodyLayout()->addWidget(m_callConfig);
    bodyLayout()->addStretch(1);
}

void OrvM02SettingDialog::loadButtonCalls()
{
    OrvM02ListMgr *mgr = OrvM02ListMgr::instance();
    const int id = m_panel.terminalId;
    // If the manager refuses the request, the rows keep their initial state and the backup box
    // stays unticked.
    if (mgr->requestButtonCalls(id) != RequestAccepted)
        return;
    // Entries for other terminals are skipped. When several entries match the same button, the
    // last one wins. The backup box is only ever ticked here, never cleared.
    for (const OrvMicBtnCall &b : mgr->buttonCalls()) {
        if (b.terminalId != id)
            continue;
        for (size_t i = 0; i < 3; ++i) {
            if (b.startCall == kButtonStarts[i])
                m_buttons[i]->setBinding(b.mic11Id, b.groupId);
        }
        if (b.startCall == kBackupStart)
            m_backup->setChecked(true);
    }
}

OrvM02SettingDialog::Settings OrvM02SettingDialog::shownSettings() const
{
    Settings s;
    s.name = m_name->text();
    for (size_t i = 0; i < 4; ++i)
        s.volumes[i] = m_volumes[i]->value();
    return s;
}

OrvVolumeRow *OrvM02SettingDialog::volumeRow(int index) const
{
    // An index outside 0..3 yields null instead of reading past the array.
    return index >= 0 && index < 4 ? m_volumes[static_cast<size_t>(index)] : nullptr;
}

OrvButtonCallRow *OrvM02SettingDialog::buttonRow(int index) const
{
    return index >= 0 && index < 3 ? m_buttons[static_cast<size_t>(index)] : nullptr;
}

std::vector<OrvMicBtnCall> OrvM02SettingDialog::bindings() const
{
    // The choices are read in button order, which is the order dialogBindings receives them in,
    // together with the backup tick.
    OrvM02ButtonChoice choices[3];
    for (size_t i = 0; i < 3; ++i)
        choices[i] = m_buttons[i]->choice();
    return OrvM02Manage::dialogBindings(m_panel.terminalId, choices, m_backup->isChecked());
}

void OrvM02SettingDialog::accept()
{
    const Settings shown = shownSettings();
    // Only a truly empty name is refused; a name made only of spaces passes this check.
    if (shown.name.isEmpty()) {
        showTips(tr("The name cannot be empty!"));
        m_name->setFocus();
        return;
    }
    OrvM02ListMgr *mgr = OrvM02ListMgr::instance();

    // Every accept sends the settings, changed or not; the button calls follow only when the
    // settings were taken.
    OrvMic panel = m_panel;
    // Edits go onto a copy, so m_panel keeps the last accepted values when the write is refused.
    panel.name = shown.name.toStdString();
    panel.capVol = shown.volumes[0];
    panel.callVol = shown.volumes[1];
    panel.bellVol = shown.volumes[2];
    panel.broVol = shown.volumes[3];
    if (mgr->writeSettings(panel) != RequestAccepted) {
        showTips(tr("Setting Error!"));
        return;
    }
    // From here on, panel() reports the written settings even if the button calls fail and the
    // dialog stays open. A second accept then resends settings that were already taken.
    m_panel = panel;

    // Because of the short-circuit &&, bindings() is built and sent only when the box is ticked.
    if (m_callConfig->isChecked() &&
        mgr->writeButtonCalls(m_panel.terminalId, bindings()) != RequestAccepted) {
        showTips(tr("Button Call Config Setting Error!"));
        return;
    }
    // This is reached only when the settings and any ticked button calls were accepted. Closing
    // the dialog lets exec in the info form return.
    QDialog::accept();
}
