/*
 * Implements the mic04 paging-panel dialog. The constructor builds the widgets, fills them from
 * the copied panel, and presets the call-button row from the manager's stored button calls. Accept
 * checks the name and then makes up to three writes in order: name and volumes with
 * VariantSettings, the one button call when the call-config box is ticked, and the LED fields with
 * VariantLed when they differ from m_panel. m_panel takes each accepted write, so a retry after a
 * partial failure compares against what was already written.
 */
#include "OrvM04SettingDialog.h"

#include "OrvButtonCallRow.h"
#include "OrvTalkCandidates.h"
#include "OrvTerNames.h"
#include "OrvVolumeRow.h"

#include <OrvM04ListMgr.h>
#include <OrvM04Manage.h>
#include <OrvTerminalTexts.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Colour codes of the display and the text movements, in the order the boxes list them. A
// stored value the boxes do not know shows as the first entry.
const int kColors[] = {224, 28, 252};
const int kMoves[] = {2, 3, 4, 5};
// This is the top of the display-time spin box. QSpinBox clamps a larger stored time, so 70000
// shows as 65535, differs from the stored value, and makes accept send the LED write.
constexpr int kMaxDisplayTime = 65535;

// Each item shows the translated text for its code and keeps the code as item data, which select
// finds and shownLed reads back. The dialog's translation context is used so these texts share its
// translations.
void fill(QComboBox *combo, const int *values, size_t count, const char *(*text)(int32_t))
{
    for (size_t i = 0; i < count; ++i)
        combo->addItem(QCoreApplication::translate("OrvM04SettingDialog", text(values[i])),
                       values[i]);
}

// findData returns -1 for an unknown code such as movement 7, and index 0 is chosen instead of
// leaving the box blank.
void select(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

OrvM04SettingDialog::OrvM04SettingDialog(const OrvMic &copy, QWidget *parent)
    : OrvTalkDialogBase(parent), m_panel(copy)
{
    buildUi();
    m_name->setText(QString::fromStdString(m_panel.name));
    const int values[4] = {m_panel.capVol, m_panel.callVol, m_panel.bellVol, m_panel.broVol};
    for (size_t i = 0; i < 4; ++i)
        m_volumes[i]->setValue(values[i]);
    select(m_color, m_panel.ledColor);
    select(m_move, m_panel.switchMode);
    m_time->setValue(m_panel.displayTime);
    m_text->setText(QString::fromStdString(m_panel.ledTxt));
    loadButtonCall();
}

OrvM04SettingDialog::~OrvM04SettingDialog() = default;

void OrvM04SettingDialog::buildUi()
{
    setObjectName(QStringLiteral("OrvM04SettingDialog"));
    setTitle(
        OrvTerNames::titled(tr("Paging Panel Settings"),
                            {OrvTerNames::of(m_panel.name, m_panel.terminalId, TermPrefix::M04)}));
    resize(720, 580);

    m_name = addNameRow(tr("Name"));

    m_volumes = addVolumeGroup(tr("Volume"), {tr("Capture Volume"), tr("Call Volume"),
                                              tr("Bell Volume"), tr("Broadcast Volume")});

    // Unticked, the box shows what the button calls and nothing about it is sent.
    m_callConfig = new QGroupBox(tr("Call Config"), this);
    m_callConfig->setObjectName(QStringLiteral("fGrpCallConfig"));
    m_callConfig->setCheckable(true);
    auto *callLayout = new QVBoxLayout(m_callConfig);
    m_button = new OrvButtonCallRow(tr("Button"), OrvTalkCandidates::stationChoices(),
                                    OrvTalkCandidates::groupChoices(), m_callConfig);
    callLayout->addWidget(m_button);
    m_callConfig->setChecked(false);
    bodyLayout()->addWidget(m_callConfig);

    auto *led = new QGroupBox(tr("LED Display"), this);
    led->setObjectName(QStringLiteral("fGrpLed"));
    auto *ledLayout = new QFormLayout(led);
    m_color = new QComboBox(led);
    m_color->setObjectName(QStringLiteral("fCbxLedColor"));
    fill(m_color, kColors, sizeof kColors / sizeof kColors[0], orvLedColorText);
    m_move = new QComboBox(led);
    m_move->setObjectName(QStringLiteral("fCbxSwitchMode"));
    fill(m_move, kMoves, sizeof kMoves / sizeof kMoves[0], orvSwitchModeText);
    m_time = new QSpinBox(led);
    m_time->setObjectName(QStringLiteral("fSpxDisplayTime"));
    m_time->setRange(0, kMaxDisplayTime);
    m_text = new QLineEdit(led);
    m_text->setObjectName(QStringLiteral("fEditLedText"));
    ledLayout->addRow(tr("Color"), m_color);
    ledLayout->addRow(tr("Movement"), m_move);
    ledLayout->addRow(tr("Display Time"), m_time);
    ledLayout->addRow(tr("Text"), m_text);
    bodyLayout()->addWidget(led);
    bodyLayout()->addStretch(1);
}

void OrvM04SettingDialog::loadButtonCall()
{
    OrvM04ListMgr *mgr = OrvM04ListMgr::instance();
    const int id = m_panel.terminalId;
    // If the manager refuses the request, the button row keeps its initial state.
    if (mgr->requestButtonCalls(id) != RequestAccepted)
        return;
    for (const OrvMicBtnCall &b : mgr->buttonCalls()) {
        // Every entry for this panel is applied in turn, so when there are several, the last one
        // is what the row shows.
        if (b.terminalId == id)
            m_button->setBinding(b.mic11Id, b.groupId);
    }
}

OrvM04SettingDialog::Settings OrvM04SettingDialog::shownSettings() const
{
    Settings s;
    s.name = m_name->text();
    for (size_t i = 0; i < 4; ++i)
        s.volumes[i] = m_volumes[i]->value();
    return s;
}

OrvM04SettingDialog::Led OrvM04SettingDialog::shownLed() const
{
    // Colour and movement are read as the stored codes in the item data, not as box indexes.
    return {m_color->currentData().toInt(), m_move->currentData().toInt(), m_time->value(),
            m_text->text()};
}

OrvM04SettingDialog::Led OrvM04SettingDialog::storedLed() const
{
    return {m_panel.ledColor, m_panel.switchMode, m_panel.displayTime,
            QString::fromStdString(m_panel.ledTxt)};
}

OrvVolumeRow *OrvM04SettingDialog::volumeRow(int index) const
{
    return index >= 0 && index < 4 ? m_volumes[static_cast<size_t>(index)] : nullptr;
}

OrvMicBtnCall OrvM04SettingDialog::binding() const
{
    const OrvM02ButtonChoice c = m_button->choice();
    // An unticked station or group is sent as 0, whatever id the row still holds.
    return OrvM04Manage::dialogBinding(m_panel.terminalId, c.stationTicked ? c.stationId : 0,
                                       c.groupTicked ? c.groupId : 0);
}

void OrvM04SettingDialog::accept()
{
    const Settings shown = shownSettings();
    if (shown.name.isEmpty()) {
        showTips(tr("The name cannot be empty!"));
        m_name->setFocus();
        return;
    }
    OrvM04ListMgr *mgr = OrvM04ListMgr::instance();

    // Every accept sends the settings, changed or not. Only name and volumes: the registry
    // takes this record, and the LED fields must stay as stored until their own write is
    // accepted.
    OrvMic panel = m_panel;
    panel.name = shown.name.toStdString();
    panel.capVol = shown.volumes[0];
    panel.callVol = shown.volumes[1];
    panel.bellVol = shown.volumes[2];
    panel.broVol = shown.volumes[3];
    // A refusal returns before any button-call or LED write, leaving m_panel unchanged.
    if (mgr->writeSettings(panel, OrvM04Manage::VariantSettings) != RequestAccepted) {
        showTips(tr("Setting Error!"));
        return;
    }
    m_panel = panel;

    bool failed = false;
    // A failed button call does not return early. The LED step still runs, and the failure only
    // keeps the dialog open.
    if (m_callConfig->isChecked() && mgr->writeButtonCall(binding()) != RequestAccepted) {
        showTips(tr("Button Call Config Setting Error!"));
        failed = true;
    }

    // Against the stored record, not against what the boxes first showed: a stored value the
    // boxes do not offer (a movement of 7) shows as their first entry, and accepting that
    // entry is a change the panel has to hear about.
    const Led led = shownLed();
    if (!(led == storedLed())) {
        // The LED write is rebased on m_panel, so it carries the name and volumes just accepted.
        panel = m_panel;
        panel.ledColor = led.color;
        panel.switchMode = led.move;
        panel.displayTime = led.time;
        panel.ledTxt = led.text.toStdString();
        // Only an accepted LED write updates m_panel, so the next accept still sees the difference
        // and sends it again.
        if (mgr->writeSettings(panel, OrvM04Manage::VariantLed) == RequestAccepted) {
            m_panel = panel;
        } else {
            showTips(tr("Led Config Setting Error!"));
            failed = true;
        }
    }
    // The dialog closes only when every write it attempted was accepted.
    if (!failed)
        QDialog::accept();
}
