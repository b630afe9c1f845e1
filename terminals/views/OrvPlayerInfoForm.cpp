/*
 * Amplifier table with a tool row of actions, each applied through the terminal manager to the
 * amplifiers selected in the table. rowOf turns a terminal into a row whose tone (Offline, Alert,
 * Normal) and alarm text come from hasWarning and alarmCause. The volume slider and spin box
 * mirror each other, and a single-shot timer collects a run of changes into one send. The
 * amplifiers selected when the run began are kept in m_volTargets, and m_syncing keeps
 * programmatic refreshes from starting a send. restrictActions disables power and volume while any
 * selected amplifier is offline, and onSelectionChanged sends a pending volume before showing the
 * new selection's.
 */
#include "OrvPlayerInfoForm.h"

#include "OrvSetAmpFormCtr.h"
#include "OrvSetTCPForm.h"
#include "OrvTerBaseCtr.h"
#include "OrvTerDefaultSetCtr.h"
#include "OrvTerNames.h"

#include <OrvTerminalTexts.h>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

namespace {

using Str = OrvTerTableWidgetStr;

// A volume change is sent once the operator stops moving the slider for this long.
constexpr int kVolumeSettleMs = 400;

} // namespace

OrvPlayerInfoForm::OrvPlayerInfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvPlayerInfoForm"));
    setTitle(tr("Player Terminal List"));
    setColumns({Str::ColName, Str::ColCode, Str::ColIp, Str::ColAttribute, Str::ColStatus,
                Str::ColVolume, Str::ColPower, Str::ColSpeaker, Str::ColAmpTemp, Str::ColWarning,
                Str::ColVersion});

    m_btnSpeaker = new QPushButton(tr("Speaker Check"), this);
    m_btnOpen = new QPushButton(tr("Open Amplifier"), this);
    m_btnClose = new QPushButton(tr("Close Amplifier"), this);
    auto *volLabel = new QLabel(tr("Volume:"), this);
    m_volSlider = new QSlider(Qt::Horizontal, this);
    m_volSlider->setRange(0, 100);
    m_volSlider->setMinimumWidth(120);
    m_volSpin = new QSpinBox(this);
    m_volSpin->setRange(0, 100);
    m_btnThreshold = new QPushButton(tr("Threshold Setting"), this);
    m_btnDefault = new QPushButton(tr("Default Setting"), this);
    m_btnTransport = new QPushButton(tr("Transport Setting"), this);
    m_btnSpeaker->setObjectName(QStringLiteral("speakerCheckButton"));
    m_btnOpen->setObjectName(QStringLiteral("powerOnButton"));
    m_btnClose->setObjectName(QStringLiteral("powerOffButton"));
    m_btnThreshold->setObjectName(QStringLiteral("thresholdButton"));
    m_btnDefault->setObjectName(QStringLiteral("defaultButton"));
    m_btnTransport->setObjectName(QStringLiteral("transportButton"));
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_btnSpeaker, m_btnOpen, m_btnClose, volLabel, m_volSlider, m_volSpin, m_btnThreshold,
             m_btnDefault, m_btnTransport})
        toolRow()->addWidget(w);

    m_volTimer = new QTimer(this);
    m_volTimer->setSingleShot(true);
    m_volTimer->setInterval(kVolumeSettleMs);
    connect(m_volTimer, &QTimer::timeout, this, &OrvPlayerInfoForm::slot_applyVolume);
    // Slider and spin box feed each other; setValue emits nothing when the value is unchanged, so
    // the pair settles after one round.
    connect(m_volSlider, &QSlider::valueChanged, m_volSpin, &QSpinBox::setValue);
    connect(m_volSpin, QOverload<int>::of(&QSpinBox::valueChanged), m_volSlider,
            &QSlider::setValue);
    // Every change restarts the timer, so a drag from 30 to 50 sends 50 once, 400 ms after the
    // last move. Targets are captured only on the first change of a run.
    connect(m_volSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (m_syncing)
            return;
        if (!m_volTimer->isActive())
            m_volTargets = controller()->selectedIds();
        m_volTimer->start();
    });
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnSpeaker, m_btnOpen, m_btnClose,
                                                       m_volSlider, m_volSpin, m_btnThreshold})
        addSelectionAction(w);
    // The spin box starts with the selected amplifier's volume, or empty when nothing is selected.
    syncVolume();

    connect(m_btnSpeaker, &QPushButton::clicked, this, &OrvPlayerInfoForm::slot_speakerCheck);
    connect(m_btnOpen, &QPushButton::clicked, this, &OrvPlayerInfoForm::slot_powerOn);
    connect(m_btnClose, &QPushButton::clicked, this, &OrvPlayerInfoForm::slot_powerOff);
    connect(m_btnThreshold, &QPushButton::clicked, this, &OrvPlayerInfoForm::slot_thresholds);
    connect(m_btnDefault, &QPushButton::clicked, this, &OrvPlayerInfoForm::slot_defaults);
    connect(m_btnTransport, &QPushButton::clicked, this, &OrvPlayerInfoForm::slot_transport);

    connect(m_mgr, &OrvPlayTermListMgr::gotPlayTermList, this, &OrvPlayerInfoForm::slot_showAll);
    connect(m_mgr, &OrvPlayTermListMgr::playTermChanged, this, &OrvPlayerInfoForm::slot_updateRow);
    connect(m_mgr, &OrvPlayTermListMgr::delTermError, this, &OrvPlayerInfoForm::slot_delTermError);
}

OrvPlayerInfoForm::~OrvPlayerInfoForm() = default;

bool OrvPlayerInfoForm::hasWarning(const OrvTerminal &t)
{
    // Status 4 is the amplifier's own warning state, and a threshold below 0 means none is set.
    // With threshold 60, a temperature of 61 warns; with -1, no temperature does.
    return t.status == 4 || (t.warnTempThreshold >= 0 && t.ampTemp > t.warnTempThreshold);
}

OrvTerRow OrvPlayerInfoForm::rowOf(const OrvTerminal &t)
{
    const bool warning = hasWarning(t);
    const QString name = QString::fromStdString(t.name);
    const QString ip = QString::fromStdString(t.ip);
    // The power column shows what the amplifier reports, which follows an accepted switch.
    OrvTerRow row = OrvTerBaseCtr::makeRow(
        t.terminalId,
        {name, QString::number(t.terminalId), ip, Str::ampType(orvTerminalTypeCode(t.type)),
         Str::ampStatus(t.status), QString::number(t.broVol), Str::powerSwitch(t.power ? 1 : 0),
         Str::speaker(t.speaker), QString::number(t.ampTemp), Str::ampWarning(warning),
         QString::fromStdString(t.ver)},
        t.status == 0 ? OrvTerRow::Offline
        : warning     ? OrvTerRow::Alert
                      : OrvTerRow::Normal,
        name, ip);
    // Offline outranks warning, so an offline amplifier above its threshold gets the Offline tone
    // and no alarm text.
    if (row.tone == OrvTerRow::Alert)
        row.alarm = alarmCause(t);
    return row;
}

QString OrvPlayerInfoForm::alarmCause(const OrvTerminal &t)
{
    QStringList causes;
    if (t.status == 4)
        causes << tr("The amplifier reports a warning.");
    if (t.warnTempThreshold >= 0 && t.ampTemp > t.warnTempThreshold)
        causes << tr("Temperature %1 °C is above the warning limit of %2 °C.")
                      .arg(t.ampTemp)
                      .arg(t.warnTempThreshold);
    // When both causes hold, the text has two lines.
    return causes.join(QLatin1Char('\n'));
}

int OrvPlayerInfoForm::removeRecord(int id)
{
    return m_mgr->removeTerminal(id);
}

void OrvPlayerInfoForm::openEditor(const OrvTerminal &copy)
{
    // The thresholds go to every selected amplifier; the dialog shows those of copy's.
    OrvSetAmpFormCtr dialog(copy, this);
    const QVector<int> selected = controller()->selectedIds();
    // The selection is used only when it holds copy's amplifier; otherwise the dialog writes to
    // copy's amplifier alone.
    if (selected.contains(copy.terminalId))
        dialog.setTargets(std::vector<int32_t>(selected.begin(), selected.end()));
    dialog.exec();
}

void OrvPlayerInfoForm::slot_speakerCheck()
{
    bool busy = false;
    bool failed = false;
    // Ids the manager does not hold are skipped. Any status other than 1 is reported as busy and
    // not checked, and both messages can show after one click.
    for (int id : controller()->selectedIds()) {
        OrvTerminal t;
        if (!m_mgr->get(id, &t))
            continue;
        if (t.status != 1) {
            busy = true;
            continue;
        }
        if (m_mgr->speakerCheck(id) != 0)
            failed = true;
    }
    if (busy)
        tips(tr("Can't check speaker when terminal not idle!"));
    if (failed)
        tips(tr("Setting Error!"));
}

QVector<int> OrvPlayerInfoForm::offlineOf(const QVector<int> &ids)
{
    QVector<int> offline;
    for (int id : ids) {
        OrvTerminal t;
        // Only ids the manager returns with status 0 are collected.
        if (m_mgr->get(id, &t) && t.status == 0)
            offline.push_back(id);
    }
    return offline;
}

QString OrvPlayerInfoForm::offlineReason(const QVector<int> &offline)
{
    return tr("Offline amplifiers cannot be switched or set: %1")
        .arg(OrvTerNames::list(namesOf(offline)));
}

void OrvPlayerInfoForm::restrictActions()
{
    // setColumns in the constructor runs before the buttons are built, while the pointers are
    // still null.
    if (!m_btnOpen) // the table's heads are set before the controls exist
        return;
    const QVector<int> offline = offlineOf(controller()->selectedIds());
    const QString reason = offline.isEmpty() ? QString() : offlineReason(offline);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_btnOpen, m_btnClose, m_volSlider, m_volSpin}) {
        // This only disables; with no offline amplifier the reason is empty, which also clears an
        // earlier tooltip.
        if (!offline.isEmpty())
            w->setEnabled(false);
        w->setToolTip(reason);
    }
}

void OrvPlayerInfoForm::setPower(int power)
{
    // Refused whole, before anything is sent: a half-switched selection is worse than none.
    const QVector<int> offline = offlineOf(controller()->selectedIds());
    if (!offline.isEmpty()) {
        tips(offlineReason(offline));
        return;
    }
    bool failed = false;
    for (int id : controller()->selectedIds()) {
        // Ids the manager no longer finds are skipped. One failure does not stop the rest, and it
        // leads to a single message.
        if (m_mgr->find(id) && m_mgr->setPower(id, power) != 0)
            failed = true;
    }
    if (failed)
        tips(tr("Setting Error!"));
}

void OrvPlayerInfoForm::slot_applyVolume()
{
    // While the timer runs, the call comes early from a selection change, so the captured targets
    // apply. From the timeout, the selection is still the one the run started on, because any
    // selection change would already have sent it.
    const QVector<int> targets =
        m_volTimer->isActive() ? m_volTargets : controller()->selectedIds();
    // Stopped so that a timeout after an early send does not send again.
    m_volTimer->stop();
    m_volTargets.clear();
    const QVector<int> offline = offlineOf(targets);
    if (!offline.isEmpty()) {
        // Puts the spin box back to the selection's stored volume, because nothing was sent.
        syncVolume();
        tips(offlineReason(offline));
        return;
    }
    const int volume = m_volSpin->value();
    bool failed = false;
    for (int id : targets) {
        std::optional<OrvTerminal> t = m_mgr->find(id);
        // Only amplifiers whose volume differs are sent. With volumes 40 and 50 and the spin box
        // at 50, only the first is updated.
        if (!t || t->broVol == volume)
            continue;
        t->broVol = volume;
        if (m_mgr->updateTerminal(*t) != 0)
            failed = true;
    }
    if (failed) {
        syncVolume();
        tips(tr("Setting Error!"));
    }
}

void OrvPlayerInfoForm::onSelectionChanged()
{
    // A change still settling belongs to the amplifiers it started on.
    if (m_volTimer->isActive())
        slot_applyVolume();
    syncVolume();
}

void OrvPlayerInfoForm::syncVolume()
{
    const std::optional<OrvTerminal> t = m_mgr->find(controller()->idOfSelection());
    // The flag makes the spin-box handler ignore the value set here, so showing a volume never
    // starts a send.
    m_syncing = true;
    m_volSpin->setValue(t ? t->broVol : 0);
    // The text is cleared after the value is set, so no selection shows an empty box rather than
    // 0.
    if (!t)
        m_volSpin->clear(); // no amplifier, no volume to show
    m_syncing = false;
}

void OrvPlayerInfoForm::slot_thresholds()
{
    const int id = controller()->idOfSelection();
    // A negative id means there is nothing to edit.
    if (id >= 0)
        editRecord(id);
}

void OrvPlayerInfoForm::slot_defaults()
{
    OrvTerDefaultSetCtr dialog(this);
    dialog.exec();
}

void OrvPlayerInfoForm::slot_transport()
{
    OrvSetTCPForm form(this);
    form.exec();
}

void OrvPlayerInfoForm::slot_delTermError()
{
    // The removal flow reports a refusal itself; the server's own words go to the status line.
    if (m_mgr->lastRemoveAccepted())
        return;
    // A blank answer leaves the status line as it was.
    const QString answer = QString::fromStdString(m_mgr->lastRemoveAnswer()).trimmed();
    if (!answer.isEmpty())
        statusLabel()->setText(tr("Delete Error!") + QStringLiteral(" ") + answer);
}
