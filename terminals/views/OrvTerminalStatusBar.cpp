/*
 * Keeps three status-area figures in step with the terminal list managers. Every list, change and
 * removal signal of each family restarts a zero-delay timer, and the timer's recount walks all
 * managers to count online and offline records and to collect the terminals in alarm. The first
 * show asks each still-empty manager for its list once the window has painted. A click on the
 * alarm button asks the injected opener for the form of the first terminal in alarm, then selects
 * that terminal now or after a later model reset brings its row.
 */
#include "OrvTerminalStatusBar.h"

#include "OrvPlayerInfoForm.h"
#include "OrvTerBaseCtr.h"
#include "OrvTerInfoFormBase.h"

#include <OrvCapListMgr.h>
#include <OrvFAlarmListMgr.h>
#include <OrvFormNames.h>
#include <OrvM02ListMgr.h>
#include <OrvM04ListMgr.h>
#include <OrvM12ListMgr.h>
#include <OrvMicListMgr.h>
#include <OrvPlayTermListMgr.h>
#include <OrvStatusRegistry.h>
#include <OrvTtsListMgr.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Adds the records of one list manager to the counts.
template <class Mgr> void countFamily(Mgr *mgr, OrvTerminalStatusBar::Counts *counts)
{
    // The list stays locked while it is walked; status 0 counts as offline and any other value as
    // online, so statuses {0, 1, 2} add 1 offline and 2 online.
    const auto locked = mgr->lockList();
    for (const auto &t : locked)
        ++(t.status == 0 ? counts->offline : counts->online);
}

bool ampInAlarm(const OrvTerminal &t)
{
    // An offline amplifier is never in alarm, whatever its warning flags say.
    return t.status != 0 && OrvPlayerInfoForm::hasWarning(t);
}

bool fireAlarmInAlarm(const OrvFAlarm &f)
{
    return f.status != 0 && f.shortCircuit != 0;
}

// Calls fn with every list manager's instance and the signals that change its records.
template <class Fn> void forEachFamily(Fn fn)
{
    // The player manager passes playTermChanged in both the change and the removal slot, so that
    // signal is connected twice; the timer folds the double call into one recount.
    fn(OrvPlayTermListMgr::instance(), &OrvPlayTermListMgr::gotPlayTermList,
       &OrvPlayTermListMgr::playTermChanged, &OrvPlayTermListMgr::playTermChanged);
    fn(OrvMicListMgr::instance(), &OrvMicListMgr::gotMicList, &OrvMicListMgr::micChanged,
       &OrvMicListMgr::micDeleted);
    fn(OrvM02ListMgr::instance(), &OrvM02ListMgr::gotM02List, &OrvM02ListMgr::m02Changed,
       &OrvM02ListMgr::m02Deleted);
    fn(OrvM04ListMgr::instance(), &OrvM04ListMgr::gotM04List, &OrvM04ListMgr::m04Changed,
       &OrvM04ListMgr::m04Deleted);
    fn(OrvM12ListMgr::instance(), &OrvM12ListMgr::gotM12List, &OrvM12ListMgr::m12Changed,
       &OrvM12ListMgr::m12Deleted);
    fn(OrvCapListMgr::instance(), &OrvCapListMgr::gotCapList, &OrvCapListMgr::capChanged,
       &OrvCapListMgr::capDeleted);
    fn(OrvFAlarmListMgr::instance(), &OrvFAlarmListMgr::gotFAlarmList,
       &OrvFAlarmListMgr::fAlarmChanged, &OrvFAlarmListMgr::alarmDeleted);
    fn(OrvTtsListMgr::instance(), &OrvTtsListMgr::gotTTsList, &OrvTtsListMgr::TTsChanged,
       &OrvTtsListMgr::TTsDeleted);
}

} // namespace

OrvTerminalStatusBar::OrvTerminalStatusBar(FormOpener open, QWidget *parent)
    : QWidget(parent), m_open(std::move(open))
{
    setObjectName(QStringLiteral("terminalStatusBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(14);
    m_online = new QLabel(this);
    m_online->setObjectName(QStringLiteral("onlineCount"));
    m_offline = new QLabel(this);
    m_offline->setObjectName(QStringLiteral("offlineCount"));
    m_alarm = new QPushButton(this);
    m_alarm->setObjectName(QStringLiteral("alarmCount"));
    m_alarm->setFlat(true);
    m_alarm->setCursor(Qt::PointingHandCursor);
    m_alarm->setToolTip(tr("Open the first terminal in alarm"));
    row->addWidget(m_online);
    row->addWidget(m_offline);
    row->addWidget(m_alarm);

    // Pushes come in bursts, one signal per row: count once per burst.
    m_recount = new QTimer(this);
    // start() on a running single-shot zero timer restarts it, so every signal handled in one
    // event-loop pass leads to a single recount.
    m_recount->setSingleShot(true);
    m_recount->setInterval(0);
    connect(m_recount, &QTimer::timeout, this, &OrvTerminalStatusBar::recount);
    connect(m_alarm, &QPushButton::clicked, this, &OrvTerminalStatusBar::openFirstAlarm);
    forEachFamily([this](auto *mgr, auto got, auto changed, auto deleted) {
        connect(mgr, got, this, &OrvTerminalStatusBar::scheduleRecount);
        connect(mgr, changed, this, &OrvTerminalStatusBar::scheduleRecount);
        connect(mgr, deleted, this, &OrvTerminalStatusBar::scheduleRecount);
    });
    // Fills the labels at once from whatever the managers already hold.
    recount();
}

OrvTerminalStatusBar::~OrvTerminalStatusBar() = default;

void OrvTerminalStatusBar::registerInStatusArea()
{
    OrvStatusRegistry::registerWidget(
        "terminals", [](QWidget *parent, OrvStatusRegistry::FormOpener open) -> QWidget * {
            return new OrvTerminalStatusBar(std::move(open), parent);
        });
}

OrvTerminalStatusBar::Counts OrvTerminalStatusBar::count()
{
    Counts counts;
    forEachFamily([&counts](auto *mgr, auto, auto, auto) { countFamily(mgr, &counts); });
    // Taken from alarmed() itself, so the button's figure and the terminal that openFirstAlarm
    // picks follow the same rule.
    counts.alarmed = static_cast<int>(alarmed().size());
    return counts;
}

std::vector<OrvTerminalStatusBar::Alarmed> OrvTerminalStatusBar::alarmed()
{
    std::vector<int> amps;
    for (const OrvTerminal &t : OrvPlayTermListMgr::instance()->records()) {
        if (ampInAlarm(t))
            amps.push_back(t.terminalId);
    }
    std::vector<int> fire;
    for (const OrvFAlarm &f : OrvFAlarmListMgr::instance()->records()) {
        if (fireAlarmInAlarm(f))
            fire.push_back(f.terminalId);
    }
    // Amplifiers precede fire-alarm interfaces whatever their ids: amplifiers {7, 3} and
    // interfaces {2} give Player 3, Player 7, FAlarm 2.
    std::sort(amps.begin(), amps.end());
    std::sort(fire.begin(), fire.end());
    std::vector<Alarmed> all;
    all.reserve(amps.size() + fire.size());
    for (int id : amps)
        all.push_back({OrvFormNames::Player, id});
    for (int id : fire)
        all.push_back({OrvFormNames::FAlarm, id});
    return all;
}

void OrvTerminalStatusBar::scheduleRecount()
{
    m_recount->start();
}

void OrvTerminalStatusBar::recount()
{
    // Stopping the timer drops a recount already scheduled, since this one reads the same state.
    m_recount->stop();
    m_counts = count();
    m_online->setText(tr("Online: %1").arg(m_counts.online));
    m_offline->setText(tr("Offline: %1").arg(m_counts.offline));
    m_alarm->setText(tr("Alarm: %1").arg(m_counts.alarmed));
    // With no terminal in alarm the button is disabled, so a click cannot reach openFirstAlarm
    // with an empty list.
    m_alarm->setEnabled(m_counts.alarmed > 0);
    m_alarm->setStyleSheet(
        m_counts.alarmed > 0 ? QStringLiteral("color: #D03B2C; font-weight: bold;") : QString());
}

void OrvTerminalStatusBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show requests lists; later shows just repaint.
    if (m_requested)
        return;
    m_requested = true;
    // The requests block while they wait: let the window paint first.
    QTimer::singleShot(0, this, &OrvTerminalStatusBar::requestEmptyLists);
}

void OrvTerminalStatusBar::requestEmptyLists()
{
    // Counts over all families need every list once; forms opened later reuse them.
    QPointer<OrvTerminalStatusBar> self(this);
    // self is checked before each family's request, so once the bar is gone the remaining families
    // are not asked; a family already holding records is skipped.
    forEachFamily([self](auto *mgr, auto, auto, auto) {
        if (self && mgr->count() == 0)
            mgr->requestList();
    });
}

bool OrvTerminalStatusBar::openFirstAlarm()
{
    const std::vector<Alarmed> all = alarmed();
    if (all.empty() || !m_open)
        return false;
    const Alarmed first = all.front();
    // An opener that returns no widget, or a widget that is not a terminal info form, ends with
    // false and no selection.
    auto *form = qobject_cast<OrvTerInfoFormBase *>(m_open(first.form));
    if (!form)
        return false;
    selectWhenShown(form, first.id);
    return true;
}

void OrvTerminalStatusBar::selectWhenShown(OrvTerInfoFormBase *form, int id)
{
    // A form opened for the first time has no rows yet: select once its list shows the row.
    OrvTerBaseCtr *ctrl = form->controller();
    const auto trySelect = [ctrl, id]() {
        const int row = ctrl->rowOfId(id);
        if (row < 0)
            return false;
        ctrl->selectIds({id});
        if (QTableView *view = ctrl->view())
            view->scrollTo(view->model()->index(row, 0));
        return true;
    };
    // The filter is cleared only when the table has rows but none for id; with zero rows it is
    // left as it is.
    if (form->filterEdit() && ctrl->rowOfId(id) < 0 && ctrl->rowCount() > 0)
        form->filterEdit()->clear(); // a filter hiding the terminal is no longer wanted
    if (trySelect())
        return;
    // Queued: the form puts its old selection back after the reset, which would undo ours.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        ctrl->model(), &QAbstractItemModel::modelReset, form,
        [trySelect, connection]() {
            // Each reset retries until the row appears, and only then does the shared connection
            // disconnect itself; with the form as receiver, the connection also ends if the form
            // is destroyed first.
            if (trySelect())
                QObject::disconnect(*connection);
        },
        Qt::QueuedConnection);
}
