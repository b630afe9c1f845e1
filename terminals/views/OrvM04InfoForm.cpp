/*
 * Lists mic04 paging panels and adds a tool-row volume control that writes the broadcast volume of
 * selected panels. Slider moves, including those from the auto-repeating plus and minus buttons,
 * restart a single-shot settle timer. The first move of a burst records the selected ids as
 * targets. When the timer fires or the selection changes, slot_applyVolume writes the volume to
 * each target whose stored value differs. syncVolume reloads the slider and label from the
 * selected panel with m_syncing set, so its own setValue starts no write.
 */
#include "OrvM04InfoForm.h"

#include "OrvM04SettingDialog.h"
#include "OrvTerBaseCtr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

using Str = OrvTerTableWidgetStr;

// Moves closer together than this form one burst, which ends in a single write per panel carrying
// the final value.
constexpr int kVolumeSettleMs = 400;
constexpr int kRepeatDelayMs = 300;
constexpr int kRepeatIntervalMs = 60;

// Variant 2 of the mic04 settings write carries the volume only.
constexpr int kVolumeVariant = 2;

} // namespace

OrvM04InfoForm::OrvM04InfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvM04InfoForm"));
    setTitle(tr("Mic04 Panel List"));
    setColumns({Str::ColName, Str::ColCode, Str::ColIp, Str::ColAttribute, Str::ColStatus,
                Str::ColVolume, Str::ColLedColor, Str::ColSwitchMode, Str::ColDisplayTime,
                Str::ColLedText});

    auto *caption = new QLabel(tr("Volume:"), this);
    m_btnDown = new QToolButton(this);
    m_btnDown->setText(QStringLiteral("-"));
    m_btnDown->setObjectName(QStringLiteral("volumeDownButton"));
    m_volSlider = new QSlider(Qt::Horizontal, this);
    m_volSlider->setRange(0, 100);
    m_volSlider->setMinimumWidth(160);
    m_btnUp = new QToolButton(this);
    m_btnUp->setText(QStringLiteral("+"));
    m_btnUp->setObjectName(QStringLiteral("volumeUpButton"));
    // A held button repeats after 300 ms and then every 60 ms, each repeat moving the slider one
    // step; one further second of holding gives about 16 steps. QSlider clamps values to 0..100,
    // so a step at either end emits no change.
    for (QToolButton *b : {m_btnDown, m_btnUp}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(kRepeatDelayMs);
        b->setAutoRepeatInterval(kRepeatIntervalMs);
        b->setMinimumWidth(28);
    }
    m_volLabel = new QLabel(this);
    m_volLabel->setObjectName(QStringLiteral("volumeValue"));
    m_volLabel->setMinimumWidth(32);
    for (QWidget *w :
         std::initializer_list<QWidget *>{caption, m_btnDown, m_volSlider, m_btnUp, m_volLabel})
        toolRow()->addWidget(w);

    m_volTimer = new QTimer(this);
    m_volTimer->setSingleShot(true);
    m_volTimer->setInterval(kVolumeSettleMs);
    connect(m_volTimer, &QTimer::timeout, this, &OrvM04InfoForm::slot_applyVolume);
    connect(m_btnUp, &QToolButton::clicked, this,
            [this] { m_volSlider->setValue(m_volSlider->value() + 1); });
    connect(m_btnDown, &QToolButton::clicked, this,
            [this] { m_volSlider->setValue(m_volSlider->value() - 1); });
    // Values set by syncVolume are ignored. Targets are captured only on the first move of a
    // burst, and every later move restarts the timer.
    connect(m_volSlider, &QSlider::valueChanged, this, [this] {
        if (m_syncing)
            return;
        if (!m_volTimer->isActive())
            m_volTargets = controller()->selectedIds();
        m_volTimer->start();
    });
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnDown, m_volSlider, m_btnUp})
        addSelectionAction(w);
    // Sets the starting slider value and label from whatever the controller reports as selected.
    syncVolume();

    connect(m_mgr, &OrvM04ListMgr::gotM04List, this, &OrvM04InfoForm::slot_showAll);
    connect(m_mgr, &OrvM04ListMgr::m04Changed, this, &OrvM04InfoForm::slot_updateRow);
    connect(m_mgr, &OrvM04ListMgr::m04Deleted, this, &OrvM04InfoForm::slot_deleteRow);
}

OrvM04InfoForm::~OrvM04InfoForm() = default;

OrvTerRow OrvM04InfoForm::rowOf(const OrvMic &panel)
{
    const QString name = QString::fromStdString(panel.name);
    const QString ip = QString::fromStdString(panel.ip);
    return OrvTerBaseCtr::makeRow(
        panel.terminalId,
        {name, QString::number(panel.terminalId), ip, QString::fromStdString(panel.type),
         Str::panelStatus(panel.status), QString::number(panel.broVol),
         Str::ledColor(panel.ledColor), Str::switchMode(panel.switchMode),
         QString::number(panel.displayTime), QString::fromStdString(panel.ledTxt)},
        panel.status == 0 ? OrvTerRow::Offline : OrvTerRow::Normal, name, ip);
}

void OrvM04InfoForm::openEditor(const OrvMic &copy)
{
    OrvM04SettingDialog dialog(copy, this);
    dialog.exec();
}

void OrvM04InfoForm::onSelectionChanged()
{
    // A change still settling belongs to the panels it started on.
    if (m_volTimer->isActive())
        slot_applyVolume();
    // After any pending burst has been flushed, the slider and label show the newly selected
    // panel.
    syncVolume();
}

void OrvM04InfoForm::slot_applyVolume()
{
    // An active timer means a burst is still settling, so its captured targets are used. A direct
    // call with no burst pending writes to the current selection. The timer is stopped only after
    // this test.
    const QVector<int> targets =
        m_volTimer->isActive() ? m_volTargets : controller()->selectedIds();
    m_volTimer->stop();
    m_volTargets.clear();
    const int volume = m_volSlider->value();
    bool sent = false;
    bool failed = false;
    for (int id : targets) {
        std::optional<OrvMic> panel = m_mgr->find(id);
        // Panels the manager no longer finds, and panels already at this volume, are skipped. A
        // burst that ends where it started therefore sends nothing.
        if (!panel || panel->broVol == volume)
            continue;
        panel->broVol = volume;
        // Only broVol of the found copy changes, and it is written with the volume-only variant. A
        // result of 0 counts as sent; any other result counts as failed.
        if (m_mgr->writeSettings(*panel, kVolumeVariant) == 0)
            sent = true;
        else
            failed = true;
    }
    // A single failure shows one message however many panels failed, and resets the slider and
    // label to the selected panel's stored volume. Writes that succeeded on other panels stay in
    // place.
    if (failed) {
        syncVolume();
        tips(tr("Setting Error!"));
        return;
    }
    // The label follows the slider only after something was sent; otherwise it keeps its previous
    // text.
    if (sent)
        m_volLabel->setText(QString::number(volume));
}

void OrvM04InfoForm::syncVolume()
{
    const std::optional<OrvMic> panel = m_mgr->find(controller()->idOfSelection());
    // The flag makes the valueChanged handler ignore this programmatic setValue.
    m_syncing = true;
    m_volSlider->setValue(panel ? panel->broVol : 0);
    m_syncing = false;
    // No panel, no volume to show.
    m_volLabel->setText(panel ? QString::number(panel->broVol) : QString());
}
