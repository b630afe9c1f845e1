/*
 * Implements the talk-station dialog. It edits the name, the four volumes and the push-to-talk
 * mode, plus three book tabs for the monitor list, broadcast regions and sound-source tasks. The
 * constructor shows the station's settings, snapshots them in m_saved, and loads each tab's lists
 * from OrvMicListMgr, disabling any tab whose request is refused. Accept writes the settings only
 * when the shown values differ from m_saved. It then writes each loaded tab whose editor reports a
 * change, marking that tab saved on success, and closes only when no write failed.
 */
#include "OrvM11SettingDialog.h"

#include "OrvCandidateTable.h"
#include "OrvOrderedBookEditor.h"
#include "OrvTalkCandidates.h"
#include "OrvTerNames.h"
#include "OrvVolumeRow.h"

#include <OrvMicListMgr.h>
#include <OrvTermKinds.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

OrvM11SettingDialog::OrvM11SettingDialog(const OrvMic &copy, QWidget *parent)
    : OrvTalkDialogBase(parent), m_mic(copy)
{
    buildUi();
    showSettings(m_mic);
    // The snapshot is taken after showSettings, so it holds what the widgets display: a pttMode of
    // 5 shows as Disable and is saved as index 0. Without an edit, the later comparison then sees
    // no change.
    m_saved = shownSettings();
    loadBooks();
    // The Sound Source tab opens first, whether or not its lists loaded.
    m_tabs->setCurrentIndex(SoundSourceTab);
}

OrvM11SettingDialog::~OrvM11SettingDialog() = default;

void OrvM11SettingDialog::buildUi()
{
    setObjectName(QStringLiteral("OrvM11SettingDialog"));
    setTitle(OrvTerNames::titled(tr("Talk Station Settings"),
                                 {OrvTerNames::of(m_mic.name, m_mic.terminalId, TermPrefix::M11)}));
    resize(820, 680);

    // The hint is the station's own wording: its display has 16 cells, and a Chinese
    // character takes two of them.
    m_name = addNameRow(tr("Name"), QString::fromUtf8("长度不超过8个中文字符或者16个ASCII字符！"),
                        kNameCells, OrvNameLimit::Cells);

    m_volumes = addVolumeGroup(tr("Volume"), {tr("Capture Volume"), tr("Call Volume"),
                                              tr("Bell Volume"), tr("Broadcast Volume")});

    auto *pttRow = new QHBoxLayout();
    auto *pttLabel = new QLabel(tr("Push To Talk"), this);
    pttLabel->setMinimumWidth(110);
    m_ptt = new QComboBox(this);
    m_ptt->setObjectName(QStringLiteral("fCbxPtt"));
    // showSettings maps any stored mode other than 1 to index 0 here.
    m_ptt->addItem(tr("Disable")); // index = pttMode
    m_ptt->addItem(tr("Enable"));
    pttRow->addWidget(pttLabel);
    pttRow->addWidget(m_ptt);
    pttRow->addStretch(1);
    bodyLayout()->addLayout(pttRow);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("fTabBooks"));
    m_monitor = new OrvCandidateTable({tr("Name"), tr("Type"), tr("ID")}, m_tabs);
    m_monitor->setObjectName(QStringLiteral("fWgtMonitor"));
    m_broadcast = new OrvCandidateTable({tr("Region"), tr("ID")}, m_tabs);
    m_broadcast->setObjectName(QStringLiteral("fWgtBroadcast"));
    m_soundSource =
        new OrvOrderedBookEditor(tr("Sound-source Tasks"), tr("Station's Sound Sources"),
                                 {tr("Name"), tr("Source Type"), tr("ID")}, m_tabs);
    m_soundSource->setObjectName(QStringLiteral("fWgtSoundSource"));
    // The tabs are inserted at their enum positions, and m_loaded and setCurrentIndex are indexed
    // by the same enum.
    m_tabs->insertTab(MonitorTab, m_monitor, tr("Monitor"));
    m_tabs->insertTab(BroadcastTab, m_broadcast, tr("Broadcast"));
    m_tabs->insertTab(SoundSourceTab, m_soundSource, tr("Sound Source"));
    bodyLayout()->addWidget(m_tabs, 1);
}

void OrvM11SettingDialog::showSettings(const OrvMic &mic)
{
    m_name->setText(QString::fromStdString(mic.name));
    const int values[4] = {mic.capVol, mic.callVol, mic.bellVol, mic.broVol};
    for (size_t i = 0; i < 4; ++i)
        m_volumes[i]->setValue(values[i]);
    m_ptt->setCurrentIndex(mic.pttMode == 1 ? 1 : 0);
}

OrvM11SettingDialog::Settings OrvM11SettingDialog::shownSettings() const
{
    Settings s;
    s.name = m_name->text();
    for (size_t i = 0; i < 4; ++i)
        s.volumes[i] = m_volumes[i]->value();
    s.pttIndex = m_ptt->currentIndex();
    return s;
}

OrvVolumeRow *OrvM11SettingDialog::volumeRow(int index) const
{
    return index >= 0 && index < 4 ? m_volumes[static_cast<size_t>(index)] : nullptr;
}

void OrvM11SettingDialog::loadBooks()
{
    OrvMicListMgr *mgr = OrvMicListMgr::instance();
    const int id = m_mic.terminalId;
    // The manager is told which station is being edited before any list for it is requested.
    mgr->setStationUnderEdit(m_mic);

    // A tab whose lists could not be read stays disabled: writing it would replace a book the
    // dialog never saw.
    const bool monitorOk =
        mgr->requestBookList(TermKinds::MicPlayCandidates, id) == RequestAccepted &&
        mgr->requestBookList(TermKinds::MicMonitorList, id) == RequestAccepted;
    // The monitor tab needs both the candidate list and the current book. The && skips the second
    // request when the first one is refused.
    if (monitorOk) {
        m_monitor->setRows(
            OrvTalkCandidates::monitorRows(mgr->candidateList(TermKinds::MicPlayCandidates)),
            OrvTalkCandidates::bookIds(mgr->bookList(TermKinds::MicMonitorList), id));
    }
    m_monitor->setEnabled(monitorOk);
    m_loaded[MonitorTab] = monitorOk;

    const bool regionOk = mgr->requestBookList(TermKinds::MicRegionList, id) == RequestAccepted;
    if (regionOk) {
        m_broadcast->setRows(
            OrvTalkCandidates::regionRows(),
            OrvTalkCandidates::bookIds(mgr->bookList(TermKinds::MicRegionList), id));
    }
    m_broadcast->setEnabled(regionOk);
    m_loaded[BroadcastTab] = regionOk;

    const bool sourceOk = mgr->requestBookList(TermKinds::MicSsTaskList, id) == RequestAccepted;
    if (sourceOk) {
        std::vector<OrvCandidateRow> offered, all;
        OrvTalkCandidates::soundSourceRows(&offered, &all);
        // The editor offers every candidate source, and the booked ids are turned into rows by
        // picking them out of the full list.
        m_soundSource->setRows(offered, OrvTalkCandidates::pick(
                                            all, OrvTalkCandidates::bookIds(
                                                     mgr->bookList(TermKinds::MicSsTaskList), id)));
    }
    m_soundSource->setEnabled(sourceOk);
    m_loaded[SoundSourceTab] = sourceOk;
}

void OrvM11SettingDialog::accept()
{
    const Settings shown = shownSettings();
    if (shown.name.isEmpty()) {
        showTips(tr("The name cannot be empty!"));
        m_name->setFocus();
        return;
    }
    OrvMicListMgr *mgr = OrvMicListMgr::instance();
    const int id = m_mic.terminalId;

    // When the shown and saved settings are equal, the write is skipped entirely, so a change to
    // the books alone sends no settings.
    if (!(shown == m_saved)) {
        OrvMic mic = m_mic;
        mic.name = shown.name.toStdString();
        mic.capVol = shown.volumes[0];
        mic.callVol = shown.volumes[1];
        mic.bellVol = shown.volumes[2];
        mic.broVol = shown.volumes[3];
        // A station that never reported its mode keeps it unreported until the operator
        // picks one.
        if (shown.pttIndex != m_saved.pttIndex)
            mic.pttMode = shown.pttIndex;
        // A refused settings write returns before any book is written, and m_mic and m_saved stay
        // as they were.
        if (mgr->writeSettings(mic) != RequestAccepted) {
            showTips(tr("Setting Error!"));
            return;
        }
        m_mic = mic;
        // m_saved moves on only after success, so a retry after a book failure does not resend the
        // settings.
        m_saved = shown;
    }

    // Each entry's changed flag and book text are evaluated once here, before any write. A tab
    // that failed to load never counts as changed.
    const struct
    {
        bool changed;
        RequestKind kind;
        std::string book;
        QString failure;
        std::function<void()> saved;
    } books[] = {
        {m_loaded[MonitorTab] && m_monitor->isChanged(), TermKinds::MicMonitorBook,
         m_monitor->book(), tr("Setting Monitor List Error!"), [this] { m_monitor->markSaved(); }},
        {m_loaded[BroadcastTab] && m_broadcast->isChanged(), TermKinds::MicRegionBook,
         m_broadcast->book(), tr("Setting Region List Error!"),
         [this] { m_broadcast->markSaved(); }},
        {m_loaded[SoundSourceTab] && m_soundSource->isChanged(), TermKinds::MicSsTaskBook,
         m_soundSource->book(), tr("Setting Ss Task List Error!"),
         [this] { m_soundSource->markSaved(); }},
    };
    bool failed = false;
    // A failure does not stop the remaining books. Each accepted book is marked through its
    // markSaved callback, and each failure shows its own message.
    for (const auto &b : books) {
        if (!b.changed)
            continue;
        if (mgr->writeBook(b.kind, id, b.book) == RequestAccepted) {
            b.saved();
        } else {
            showTips(b.failure);
            failed = true;
        }
    }
    // The dialog closes only when the settings and every changed book were accepted.
    if (!failed)
        QDialog::accept();
}
