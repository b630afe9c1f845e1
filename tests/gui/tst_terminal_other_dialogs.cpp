// The capture, fire-alarm, call-group and amplifier dialogs against the in-process simulator,
// with a logged-in centre: what each dialog sends when the operator confirms, what it refuses,
// and what the registries hold afterwards.
#include "OrvFAlarmChannelDialog.h"
#include "OrvFAlarmSettingDialog.h"
#include "OrvMicGroupEditDialog.h"
#include "OrvSetAmpFormCtr.h"
#include "OrvSetCapDialog.h"
#include "OrvSetTCPForm.h"
#include "OrvTerDefaultSetCtr.h"

#include <BaseMessageDialog.h>
#include <OrvCapListMgr.h>
#include <OrvFAlarmListMgr.h>
#include <OrvJson.h>
#include <OrvManageCenter.h>
#include <OrvMicGroupListMgr.h>
#include <OrvMicListMgr.h>
#include <OrvPlayTermListMgr.h>
#include <OrvSsTaskDataMgr.h>
#include <OrvTaskInstall.h>
#include <OrvTermRows.h>
#include <OrvTerminalInstall.h>
#include <SimServer.h>
#include <SimStore.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs action on the active modal widget as soon as one of type T shows. If none shows within
// about three seconds, whatever modal widget is up gets rejected so the test cannot hang.
template <typename T>
void whenModal(std::function<void(T *)> action, bool *found, int attempts = 300)
{
    // Each attempt is a fresh single-shot timer, and it fires from whatever event loop is running,
    // including the exec loop of the dialog being waited for. The next attempt is scheduled from
    // inside the callback rather than by looping, so the wait never blocks the loop that has to
    // show the dialog.
    QTimer::singleShot(10, [action, found, attempts] {
        // qobject_cast gives null both when no modal widget is up and when it is of another type,
        // so this one check covers both cases.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            *found = true;
            // The action runs inside the modal's own event loop. The click or call that opened the
            // modal returns only after the action has closed it, so the caller checks found after
            // that call.
            action(w);
            return;
        }
        if (attempts > 0) {
            whenModal<T>(action, found, attempts - 1);
            return;
        }
        // Rejecting ends the blocking exec, so the test goes on instead of hanging. found stays
        // false, which the caller's QVERIFY(found) then reports.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

// Confirms the dialog and answers the message it shows; "title|text" of the message, or ""
// when none showed.
QString confirmExpectingMessage(QAbstractButton *confirm)
{
    // Stays empty unless a message box shows. If several show during one confirm, it ends up
    // holding the last one.
    QString text;
    QTimer poll; // lives as long as the confirm runs, message loop included
    poll.setInterval(10);
    // Capturing text by reference holds because the timer is destroyed at return, before text goes
    // out of scope. The poll fires inside the message box's nested event loop and accepts it,
    // which lets the click return.
    QObject::connect(&poll, &QTimer::timeout, [&text] {
        if (auto *box = qobject_cast<BaseMessageDialog *>(QApplication::activeModalWidget())) {
            text = box->title() + "|" + box->message();
            box->accept();
        }
    });
    poll.start();
    // The click runs the confirm handler synchronously, including any modal message it opens, so
    // text is final when click() returns.
    confirm->click();
    return text;
}

// A click on a check box or radio button where the operator clicks: its indicator (a click
// beyond its text does not toggle it).
void clickIndicator(QAbstractButton *button)
{
    // The press lands 8 pixels in from the left edge on the vertical middle, which is where the
    // indicator sits.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Pumps the event loop until condition holds or timeoutMs (5000 by default) has passed. It returns
// one last evaluation, so a condition that turns true on the final pass still counts.
bool processUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // qWait also processes events, and its short sleep keeps the loop from spinning hard while
        // the worker and simulator catch up.
        QTest::qWait(2);
    }
    return condition();
}

// Messages are a header block ended by a blank line. For "X: 1\r\n\r\n{...}\n" this returns
// "{...}\n". With no blank line it returns an empty string.
std::string body(const std::string &message)
{
    const size_t end = message.find("\r\n\r\n");
    // The +4 skips the CRLF CRLF separator itself.
    return end == std::string::npos ? std::string() : message.substr(end + 4);
}

// The result of parseJson is not checked. A body that fails to parse shows up as a failed field
// comparison in the caller.
Json::Value json(const std::string &message)
{
    Json::Value v;
    orv::parseJson(body(message), &v);
    return v;
}

// Joins ids with single spaces and no trailing space: {5, 12} gives "5 12", and an empty list
// gives "". This is the form that Mic11Id and Id take in the bodies below.
std::string ids(const std::vector<int32_t> &list)
{
    std::string text;
    for (int32_t id : list)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

} // namespace

// One simulator and one logged-in centre serve every test. The server's store and the registries
// are never reset, so each test sees what earlier tests changed. Channel 3 of alarm 192 and
// amplifier 192's neighbours are examples.
class TestTerminalOtherDialogs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once first, init before each test, cleanup after each test and
    // cleanupTestCase last. The test slots run in their declared order.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void capEmptyNameIsRefused();
    void capSampleRateChangeIsSent();
    void capRateOutsideTheThreeIsKeptUntilSaved();
    void groupMembersGoInTableOrder();
    void groupSelectAllSendsEveryRowInTableOrder();
    void groupFailuresStayOpen();
    void fireAlarmChannelEditSendsTrigger();
    void fireAlarmNameAndDeletedChannel();
    void thresholdsSendPlayTermConfig();
    void defaultsSendOnePacketPerSetOfValues();
    void defaultsRefusedListChangesNothing();
    void transportSwitchesEveryAmplifier();

private:
    // Messages the console sent since init(), of one packet type (or SET command).
    std::vector<std::string> sent(const std::string &type) const;
    // Returns the first column of each row from a query on the simulator's store.
    std::vector<std::string> column(const std::string &sql) const;
    // at(0) throws when the query returned no rows, which makes the test error out.
    std::string value(const std::string &sql) const { return column(sql).at(0); }

    // Members are destroyed in reverse order, so the centre goes before the server it talks to.
    std::unique_ptr<sim::SimServer> m_server;
    std::unique_ptr<OrvManageCenter> m_center;
    // Index into the server's received list. sent() ignores every message before it.
    size_t m_mark = 0;
};

void TestTerminalOtherDialogs::initTestCase()
{
    // Port 0 lets the system choose a free port, which is read back through port() when the centre
    // is pointed at the server.
    sim::SimOptions o;
    o.port = 0;
    o.verbose = false;
    m_server = std::make_unique<sim::SimServer>(o);
    QVERIFY(m_server->start());
    m_center = std::make_unique<OrvManageCenter>();
    // The terminal and task managers are installed on the centre before its worker starts and logs
    // in.
    orvInstallTerminalManagers(m_center.get());
    orvInstallTaskManagers(m_center.get());
    m_center->setServer("127.0.0.1", m_server->port());
    // setUser reports success as 0.
    QCOMPARE(m_center->setUser("admin", "admin123"), 0);
    m_center->startWorker();
    // Login runs on the centre's worker, so the state changes only while events are pumped.
    QVERIFY(processUntil([&] { return m_center->state() == StateLoggedIn; }));

    // The console's start-up hands the task names to the fire-alarm dialogs this way.
    OrvSsTaskDataMgr *tasks = OrvSsTaskDataMgr::instance();
    // The task list arrives after login. Waiting for it guarantees that the provider below has
    // names to offer.
    QVERIFY(processUntil([&] { return !tasks->snapshot().empty(); }));
    // The provider reads the snapshot each time a channel dialog asks, not once here, so task
    // changes after this point still show.
    OrvFAlarmChannelDialog::setTaskProvider([] {
        std::vector<OrvTaskChoice> choices;
        for (const SoundSourceTask &t : OrvSsTaskDataMgr::instance()->snapshot())
            choices.push_back({t.id, t.name});
        return choices;
    });

    // The tests read records() from these four registries, so each list is requested once up
    // front. A non-zero return fails set-up.
    QCOMPARE(OrvCapListMgr::instance()->requestList(), 0);
    QCOMPARE(OrvFAlarmListMgr::instance()->requestList(), 0);
    QCOMPARE(OrvMicGroupListMgr::instance()->requestList(), 0);
    QCOMPARE(OrvPlayTermListMgr::instance()->requestList(), 0);
}

void TestTerminalOtherDialogs::cleanupTestCase()
{
    // Stops the worker while the server is still alive to answer it.
    m_center->stopWorker();
}

void TestTerminalOtherDialogs::init()
{
    // Marks the current end of the received list. Tests also call init() themselves part-way
    // through so that sent() counts only what follows.
    m_mark = m_server->received().size();
}

void TestTerminalOtherDialogs::cleanup()
{
    // Violations are cleared before QVERIFY2, which returns on failure, so one test's protocol
    // errors are never reported again under the next test. The failure message is the first
    // violation.
    const std::vector<std::string> v = m_server->violations();
    m_server->clearViolations();
    QVERIFY2(v.empty(), v.empty() ? "" : v.front().c_str());
}

std::vector<std::string> TestTerminalOtherDialogs::sent(const std::string &type) const
{
    // Takes a copy of the list and scans only the part after m_mark.
    const std::vector<std::string> all = m_server->received();
    std::vector<std::string> out;
    for (size_t i = m_mark; i < all.size(); ++i) {
        // Packets carry "Packet-Type:" with no space, while SET commands such as PlayTermConfig
        // carry "Command: " with one. The trailing CRLF anchors the whole value, so "CapM03Set"
        // does not also match a longer type that starts with it.
        if (all[i].find("Packet-Type:" + type + "\r\n") != std::string::npos ||
            all[i].find("Command: " + type + "\r\n") != std::string::npos)
            out.push_back(all[i]);
    }
    return out;
}

std::vector<std::string> TestTerminalOtherDialogs::column(const std::string &sql) const
{
    std::vector<sim::SimStore::Row> rows;
    // A failed query only warns. rows then stays empty, so value() throws on it.
    if (!m_server->store().query(sql, &rows))
        qWarning("query failed: %s", sql.c_str());
    std::vector<std::string> out;
    for (const auto &row : rows)
        out.push_back(row.empty() ? std::string() : row[0].second);
    return out;
}

// ---- capture units ----------------------------------------------------------------------------

void TestTerminalOtherDialogs::capEmptyNameIsRefused()
{
    // The volume is changed too, so the refusal comes from the empty name and not from there being
    // nothing to save.
    const OrvCap cap = OrvCapListMgr::instance()->records().at(0);
    OrvSetCapDialog dialog(cap);
    dialog.show();
    dialog.nameEdit()->clear();
    // Picks a volume that differs from the stored one: 10, or 11 when 10 is already stored.
    dialog.volumeBox()->setValue(cap.capVol == 10 ? 11 : 10);
    // The expected string is the message box's title and text joined by "|", exactly as
    // confirmExpectingMessage builds it.
    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()),
             QString::fromUtf8("Tips|The name cannot be empty\xEF\xBC\x81"));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY(sent("CapM03Set").empty());
    // A 33rd character cannot be typed.
    dialog.nameEdit()->setText(QString(33, 'x'));
    QCOMPARE(dialog.nameEdit()->text().size(), 32);
}

void TestTerminalOtherDialogs::capSampleRateChangeIsSent()
{
    OrvCapListMgr *caps = OrvCapListMgr::instance();
    OrvCap cap;
    // Keeps the last capture unit whose rate is neither 32000 nor 24000, so the first step, 32000,
    // is a real change. If none qualifies, cap keeps its default and the QVERIFY on terminalId
    // fails.
    for (const OrvCap &c : caps->records()) {
        if (c.capSamplerate != 32000 && c.capSamplerate != 24000)
            cap = c;
    }
    QVERIFY(cap.terminalId != 0);
    {
        // Opened and confirmed unchanged: nothing goes out.
        OrvSetCapDialog dialog(cap);
        dialog.show();
        QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(sent("CapM03Set").empty());
    }
    const struct
    {
        int rate;
    } steps[] = {{32000}, {24000}, {16000}};
    for (const auto &step : steps) {
        // Resets the mark each step so that exactly one CapM03Set is expected per rate.
        init();
        // Re-read from the registry so the dialog opens on the rate the previous step stored.
        // Without this, 24000 would be compared against the original rate rather than 32000.
        cap = caps->find(cap.terminalId).value();
        OrvSetCapDialog dialog(cap);
        dialog.show();
        // The volume box and the slider follow each other.
        dialog.volumeSlider()->setValue(47);
        QCOMPARE(dialog.volumeBox()->value(), 47);
        dialog.volumeBox()->setValue(48);
        QCOMPARE(dialog.volumeSlider()->value(), 48);
        // The rate buttons are toggled through a real click on the indicator, the way an operator
        // does it.
        clickIndicator(dialog.rateButton(step.rate));
        QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const std::vector<std::string> packets = sent("CapM03Set");
        QCOMPARE(packets.size(), size_t(1));
        // Keys come in alphabetical order with every value as a string, and the body ends with a
        // newline. For the 32000 step this gives "CapSamplerate":"32000","CapVol":"48", then the
        // unit's id and its unchanged name.
        QCOMPARE(body(packets[0]), R"({"CapSamplerate":")" + std::to_string(step.rate) +
                                       R"(","CapVol":"48","Id":")" +
                                       std::to_string(cap.terminalId) + R"(","Name":")" +
                                       cap.name + "\"}\n");
        // The registry changes only when the server's update comes back through the worker, so the
        // check waits for it.
        QVERIFY(
            processUntil([&] { return caps->find(cap.terminalId)->capSamplerate == step.rate; }));
        // The simulator's store is checked as well, so both sides agree on the new rate.
        QCOMPARE(value("select capSamplerate from capm03 where terminalId = " +
                       std::to_string(cap.terminalId)),
                 std::to_string(step.rate));
    }
}

// A stored rate the three buttons do not offer shows as "General"; the dialog does not send it
// on its own, and sends the shown rate once the operator saves something.
void TestTerminalOtherDialogs::capRateOutsideTheThreeIsKeptUntilSaved()
{
    OrvCap cap = OrvCapListMgr::instance()->records().at(0);
    // The 8000 rate exists only in this local copy and is never stored on the server.
    cap.capSamplerate = 8000;
    {
        OrvSetCapDialog dialog(cap);
        dialog.show();
        // Among the three buttons, 16000 is the one checked for a rate they do not offer.
        QVERIFY(dialog.rateButton(16000)->isChecked());
        // Even though the shown rate differs from the 8000 in the record, confirming with no
        // operator change sends nothing.
        QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(sent("CapM03Set").empty());
    }
    OrvSetCapDialog dialog(cap);
    dialog.show();
    // A name change is a real edit, so the packet goes out and carries the shown 16000 rather than
    // 8000.
    dialog.nameEdit()->setText(QStringLiteral("Cap Lobby"));
    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
    const std::vector<std::string> packets = sent("CapM03Set");
    QCOMPARE(packets.size(), size_t(1));
    QCOMPARE(json(packets[0])["CapSamplerate"].asString(), std::string("16000"));
    QCOMPARE(json(packets[0])["Name"].asString(), std::string("Cap Lobby"));
}

// ---- call service groups ----------------------------------------------------------------------

void TestTerminalOtherDialogs::groupMembersGoInTableOrder()
{
    OrvMicGroupListMgr *groups = OrvMicGroupListMgr::instance();
    // The spy records when the group list comes back after the add, so the test knows when to look
    // in the registry.
    QSignalSpy listed(groups, &OrvMicGroupListMgr::gotGroupList);
    // Built without a group, the dialog creates a new one.
    OrvMicGroupEditDialog dialog;
    dialog.show();
    QCOMPARE(dialog.title(), QStringLiteral("Mic Group New"));
    QTableWidget *table = dialog.memberTable();
    QVERIFY(table->rowCount() >= 4);
    // The member table has one row per station in the mic registry. The test needs at least four
    // rows to tick rows 1 and 3.
    QCOMPARE(size_t(table->rowCount()), OrvMicListMgr::instance()->count());
    // Ticked bottom-up; the members still go in table order.
    for (int row : {3, 1})
        table->item(row, OrvMicGroupEditDialog::ColId)->setCheckState(Qt::Checked);
    // Column 0 holds each station's terminal id under Qt::UserRole.
    const int32_t first = table->item(1, 0)->data(Qt::UserRole).toInt();
    const int32_t second = table->item(3, 0)->data(Qt::UserRole).toInt();
    QVERIFY(!dialog.selectAllBox()->isChecked());
    dialog.nameEdit()->setText(QStringLiteral("Night Desk"));
    // Index 4 goes out as CallWaitRule "4" in the body below.
    dialog.ruleBox()->setCurrentIndex(4);
    dialog.ringTimeBox()->setValue(25);
    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const std::vector<std::string> packets = sent("CallService");
    QCOMPARE(packets.size(), size_t(1));
    // A new group is sent with Id "0" and Action "Add". Mic11Id lists row 1 before row 3
    // regardless of the order they were ticked.
    QCOMPARE(body(packets[0]), R"({"Action":"Add","CallWaitRule":"4","Id":"0","Mic11Id":")" +
                                   ids({first, second}) +
                                   R"(","Name":"Night Desk","RingTime":"25"})" + "\n");
    // The new group comes back through the list manager, numbered by the server.
    QVERIFY(processUntil([&] { return listed.count() > 0; }));
    bool found = false;
    // The group is found by name because its id is assigned by the server. The id must be
    // positive, and the members, rule and ring time must be stored as sent.
    for (const OrvCallServiceGroup &g : groups->records()) {
        if (g.name == "Night Desk") {
            found = true;
            QVERIFY(g.groupId > 0);
            QCOMPARE(g.members, (std::vector<int32_t>{first, second}));
            QCOMPARE(g.callWaitRule, 4);
            QCOMPARE(g.ringTime, 25);
        }
    }
    QVERIFY(found);
}

void TestTerminalOtherDialogs::groupSelectAllSendsEveryRowInTableOrder()
{
    OrvMicGroupListMgr *groups = OrvMicGroupListMgr::instance();
    OrvCallServiceGroup group = groups->records().at(0);
    // At least two members are needed so that their leading order in the table can be checked.
    QVERIFY(group.members.size() >= 2);
    OrvMicGroupEditDialog dialog(group);
    dialog.show();
    QCOMPARE(dialog.title(),
             QStringLiteral("Mic Group Edit - ") + QString::fromStdString(group.name));
    QTableWidget *table = dialog.memberTable();
    // The group's members lead, in the group's order.
    for (size_t i = 0; i < group.members.size(); ++i) {
        // The group's members fill the first rows, ticked, in the order the group stores them.
        QCOMPARE(table->item(int(i), 0)->data(Qt::UserRole).toInt(), group.members[i]);
        QCOMPARE(table->item(int(i), 0)->checkState(), Qt::Checked);
    }
    {
        // A second dialog on the same group is confirmed unchanged while the first stays open. It
        // is accepted and sends no CallService.
        OrvMicGroupEditDialog unchanged(group);
        unchanged.show();
        QCOMPARE(confirmExpectingMessage(unchanged.confirmButton()), QString());
        QCOMPARE(unchanged.result(), int(QDialog::Accepted));
        QVERIFY(sent("CallService").empty());
    }

    // Ticking select-all ticks every row. tableOrder then records the ids from top to bottom,
    // which is the order expected in Mic11Id.
    clickIndicator(dialog.selectAllBox());
    QVERIFY(dialog.selectAllBox()->isChecked());
    std::vector<int32_t> tableOrder;
    for (int row = 0; row < table->rowCount(); ++row) {
        QCOMPARE(table->item(row, 0)->checkState(), Qt::Checked);
        tableOrder.push_back(table->item(row, 0)->data(Qt::UserRole).toInt());
    }
    // Unticking one row clears the select-all box; ticking it again sets it.
    table->item(2, 0)->setCheckState(Qt::Unchecked);
    QVERIFY(!dialog.selectAllBox()->isChecked());
    table->item(2, 0)->setCheckState(Qt::Checked);
    QVERIFY(dialog.selectAllBox()->isChecked());

    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const std::vector<std::string> packets = sent("CallService");
    QCOMPARE(packets.size(), size_t(1));
    const Json::Value j = json(packets[0]);
    // Editing an existing group sends Action "Mod" with the group's own id.
    QCOMPARE(j["Action"].asString(), std::string("Mod"));
    QCOMPARE(j["Id"].asString(), std::to_string(group.groupId));
    QCOMPARE(j["Mic11Id"].asString(), ids(tableOrder));
    // The registry's member list becomes the full table order once the server's update arrives.
    QVERIFY(processUntil([&] { return groups->find(group.groupId)->members == tableOrder; }));

    // Select-all off unticks every row.
    OrvMicGroupEditDialog again(groups->find(group.groupId).value());
    again.show();
    QVERIFY(again.selectAllBox()->isChecked());
    clickIndicator(again.selectAllBox());
    // Unticking select-all leaves tickedMembers empty.
    QVERIFY(again.tickedMembers().empty());
}

void TestTerminalOtherDialogs::groupFailuresStayOpen()
{
    OrvMicGroupEditDialog fresh;
    fresh.show();
    // A member is ticked so that the only thing wrong is the empty name. That refusal happens
    // before anything is sent.
    fresh.memberTable()->item(0, 0)->setCheckState(Qt::Checked);
    QCOMPARE(confirmExpectingMessage(fresh.confirmButton()),
             QStringLiteral("Tips|The name cannot be empty!"));
    QVERIFY(fresh.isVisible());
    QVERIFY(sent("CallService").empty());

    // The station was removed on the server meanwhile: the server refuses the group.
    const int32_t gone = fresh.memberTable()->item(0, 0)->data(Qt::UserRole).toInt();
    // The station is deleted only from the simulator's store. The dialog's table and the mic
    // registry still list it.
    QVERIFY(
        m_server->store().exec("delete from mic11 where terminalId = " + std::to_string(gone)));
    fresh.nameEdit()->setText(QStringLiteral("Ghost Group"));
    // Exactly one packet goes out and the server refuses it. The dialog shows the error and stays
    // open.
    QCOMPARE(confirmExpectingMessage(fresh.confirmButton()), QStringLiteral("Tips|Add Error!"));
    QVERIFY(fresh.isVisible());
    QCOMPARE(sent("CallService").size(), size_t(1));

    // The same deleted station is then put into an edit of an existing group, which the server
    // also refuses.
    OrvCallServiceGroup group = OrvMicGroupListMgr::instance()->records().at(0);
    OrvMicGroupEditDialog edit(group);
    edit.show();
    edit.nameEdit()->setText(QString::fromStdString(group.name) + QStringLiteral(" 2"));
    // Tick the removed station (the group may have it already).
    for (int row = 0; row < edit.memberTable()->rowCount(); ++row) {
        if (edit.memberTable()->item(row, 0)->data(Qt::UserRole).toInt() == gone)
            edit.memberTable()->item(row, 0)->setCheckState(Qt::Checked);
    }
    QCOMPARE(confirmExpectingMessage(edit.confirmButton()), QStringLiteral("Tips|Edit Error!"));
    QVERIFY(edit.isVisible());
    // After a refused edit the registry still holds the group's original members.
    QCOMPARE(OrvMicGroupListMgr::instance()->find(group.groupId)->members, group.members);
}

// ---- fire alarms ------------------------------------------------------------------------------

void TestTerminalOtherDialogs::fireAlarmChannelEditSendsTrigger()
{
    OrvFAlarmListMgr *alarms = OrvFAlarmListMgr::instance();
    // Alarm 192 has the four channels Lobby, East Wing, West Wing and Basement in the simulator's
    // store. value() throws if it is missing.
    const OrvFAlarm alarm = alarms->find(192).value();
    OrvFAlarmSettingDialog dialog(alarm);
    dialog.show();
    QTableWidget *table = dialog.channelTable();
    QCOMPARE(table->rowCount(), 4);
    // The header text is compared as stored, in UTF-8.
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString::fromUtf8("通道序号"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Lobby"));
    // shortCircuit 5: channels 0 and 2.
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Short Circuit"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Normal"));
    QCOMPARE(table->item(2, 2)->text(), QStringLiteral("Short Circuit"));
    SoundSourceTask task2;
    QVERIFY(OrvSsTaskDataMgr::instance()->find(2, &task2));
    QCOMPARE(table->item(1, 3)->text().toStdString(), task2.name);
    QCOMPARE(table->item(3, 3)->text(), QString()); // task 0: none

    // Channel 3 (Basement, no task): name, task 3, trigger on, stop off.
    SoundSourceTask task3;
    QVERIFY(OrvSsTaskDataMgr::instance()->find(3, &task3));
    bool found = false;
    // Scheduled before the double click, because the double click opens the channel dialog modally
    // and does not return until that dialog closes.
    whenModal<OrvFAlarmChannelDialog>(
        [](OrvFAlarmChannelDialog *d) {
            d->nameEdit()->setText(QStringLiteral("Basement North"));
            d->taskBox()->setCurrentIndex(d->taskBox()->findData(3));
            d->triggerBox()->setChecked(true);
            d->stopBox()->setChecked(false);
            d->confirmButton()->click();
        },
        &found);
    // The rectangle is in viewport coordinates, which is where the mouse events are sent.
    const QRect cell = table->visualItemRect(table->item(3, 1));
    // An item view takes a double click after the press that selected the cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // found is true only if the channel dialog actually opened from the double click.
    QVERIFY(found);

    const std::vector<std::string> packets = sent("SetFRTrigger");
    QCOMPARE(packets.size(), size_t(1));
    // Channel is the zero-based row and SourceId is the chosen task. The two switches go out as
    // "1" and "0" strings.
    QCOMPARE(body(packets[0]), std::string(R"({"Channel":"3","ChannelName":"Basement North",)"
                                           R"("Id":"192","SourceId":"3","StopPlay":"0",)"
                                           R"("TriggerSwitch":"1"})") +
                                   "\n");
    QCOMPARE(table->item(3, 1)->text(), QStringLiteral("Basement North"));
    QCOMPARE(table->item(3, 3)->text().toStdString(), task3.name);
    // The store packs channels as name#$%task joined by "!!!". Only the fourth entry changed, to
    // Basement North with task 3.
    QCOMPARE(value("select broadcast from firealarm where terminalId = 192"),
             std::string("Lobby#$%2!!!East Wing#$%2!!!West Wing#$%1!!!Basement North#$%3"));
    QCOMPARE(value("select broadcastTrigger from firealarm where terminalId = 192"),
             std::string("15"));
    QVERIFY(processUntil([&] { return alarms->find(192)->broadcastTrigger == 15; }));

    // The channel dialog on its own: unchanged sends nothing, an empty name is refused, and a
    // separator of the channel list cannot be typed.
    const OrvFAlarmChannel channel = orvParseFAlarmChannels(alarms->find(192).value()).at(3);
    // Resets the mark so the following checks see only this dialog's packets.
    init();
    OrvFAlarmChannelDialog same(channel);
    same.show();
    // The dialog opens showing the stored trigger switch and task 3.
    QCOMPARE(same.triggerBox()->isChecked(), true);
    QCOMPARE(same.taskBox()->currentData().toInt(), 3);
    QCOMPARE(confirmExpectingMessage(same.confirmButton()), QString());
    QCOMPARE(same.result(), int(QDialog::Accepted));
    OrvFAlarmChannelDialog empty(channel);
    empty.show();
    empty.nameEdit()->clear();
    QCOMPARE(confirmExpectingMessage(empty.confirmButton()),
             QStringLiteral("Tips|The name cannot be empty!"));
    empty.nameEdit()->clear();
    // Typed key by key, a third character that would complete "!!!" or "#$%" is refused, so
    // "A!!!B#$%C" becomes "A!!B#$C".
    QTest::keyClicks(empty.nameEdit(), QStringLiteral("A!!!B#$%C"));
    QCOMPARE(empty.nameEdit()->text(), QStringLiteral("A!!B#$C"));
    QVERIFY(sent("SetFRTrigger").empty());
}

void TestTerminalOtherDialogs::fireAlarmNameAndDeletedChannel()
{
    OrvFAlarmListMgr *alarms = OrvFAlarmListMgr::instance();
    // Alarm 191's trigger type is compared against its stored label, in UTF-8.
    const OrvFAlarm alarm = alarms->find(191).value();
    OrvFAlarmSettingDialog dialog(alarm);
    dialog.show();
    QCOMPARE(dialog.triggerTypeBox()->currentText(), QString::fromUtf8("消防触发"));

    // Channel actions need a selected channel; a current cell alone is none.
    dialog.channelTable()->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    QVERIFY(!dialog.deleteButton()->isEnabled());
    QVERIFY(!dialog.editButton()->isEnabled());
    // Calling the slot directly with no selection sends nothing either.
    dialog.slot_deleteCurrent();
    QVERIFY(sent("SetFRTrigger").empty());

    // Deleting channel 0 clears it on the server after the confirmation naming it.
    dialog.channelTable()->selectRow(0);
    QVERIFY(dialog.deleteButton()->isEnabled());
    const QString channelName = dialog.channelTable()->item(0, 1)->text();
    bool asked = false;
    QString question;
    // Registered before the click, because the delete asks for confirmation in a modal box.
    whenModal<BaseMessageDialog>(
        [&question](BaseMessageDialog *box) {
            question = box->message();
            box->accept();
        },
        &asked);
    dialog.deleteButton()->click();
    QVERIFY(asked);
    // The message numbers channels from 1, so row 0 is "channel 1".
    QCOMPARE(question, QStringLiteral("Delete channel 1: ") + channelName);
    const std::vector<std::string> cleared = sent("SetFRTrigger");
    QCOMPARE(cleared.size(), size_t(1));
    // Deleting a channel sends its index with an empty name, task 0 and both switches off.
    QCOMPARE(body(cleared[0]),
             std::string(R"({"Channel":"0","ChannelName":"","Id":"191",)"
                         R"("SourceId":"0","StopPlay":"0","TriggerSwitch":"0"})") +
                 "\n");
    QCOMPARE(dialog.channelTable()->item(0, 1)->text(), QString());

    // An empty alarm name is refused before SetFRName is sent.
    dialog.nameEdit()->clear();
    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()),
             QStringLiteral("Tips|The name cannot be empty!"));
    QVERIFY(sent("SetFRName").empty());
    dialog.nameEdit()->setText(QStringLiteral("Building One"));
    // Index 0 goes out as TriggerType "0".
    dialog.triggerTypeBox()->setCurrentIndex(0);
    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const std::vector<std::string> named = sent("SetFRName");
    QCOMPARE(named.size(), size_t(1));
    QCOMPARE(body(named[0]),
             std::string(R"({"Id":"191","Name":"Building One","TriggerType":"0"})") + "\n");
    QVERIFY(processUntil([&] { return alarms->find(191)->name == "Building One"; }));
}

// ---- amplifiers -------------------------------------------------------------------------------

void TestTerminalOtherDialogs::thresholdsSendPlayTermConfig()
{
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    // At least three amplifiers are needed because all[2] is used as a second target.
    const std::vector<OrvTerminal> all = amps->records();
    QVERIFY(all.size() >= 3);
    const OrvTerminal amp = all[0];
    {
        OrvSetAmpFormCtr unchanged(amp);
        unchanged.show();
        // An unset threshold shows the "Not Set" text.
        QCOMPARE(unchanged.warnTempBox()->text(), QStringLiteral("Not Set"));
        QCOMPARE(confirmExpectingMessage(unchanged.confirmButton()), QString());
        QVERIFY(sent("PlayTermConfig").empty());
    }
    OrvSetAmpFormCtr dialog(amp);
    // With two targets, confirming sends one PlayTermConfig per target, in the order given.
    dialog.setTargets({amp.terminalId, all[2].terminalId});
    dialog.show();
    dialog.warnTempBox()->setValue(70);
    dialog.fanTempBox()->setValue(55);
    dialog.maxVolBox()->setValue(80);
    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const std::vector<std::string> packets = sent("PlayTermConfig");
    QCOMPARE(packets.size(), size_t(2));
    for (size_t i = 0; i < 2; ++i) {
        const int32_t id = i == 0 ? amp.terminalId : all[2].terminalId;
        // CSeq is a running counter the test cannot predict, so it is read back out of the packet.
        // The offset 6 skips "CSeq: ": "CSeq: 17\r\n" gives "17".
        const std::string cseqLine = packets[i].substr(packets[i].find("CSeq: "));
        const std::string cseq = cseqLine.substr(6, cseqLine.find("\r\n") - 6);
        // SET commands carry their values as header lines and have no JSON body. The packet ends
        // with a blank line.
        QCOMPARE(packets[i], "SET DBP/1.0\r\nCommand: PlayTermConfig\r\nCSeq: " + cseq +
                                 "\r\nId: " + std::to_string(id) +
                                 "\r\nType: IP\r\nWarnTempThreshold: 70\r\n"
                                 "FanTempThreshold: 55\r\nMaxVol: 80\r\n\r\n");
        // After the confirm, the registry holds the new thresholds for each target.
        const OrvTerminal stored = amps->find(id).value();
        QCOMPARE(stored.warnTempThreshold, 70);
        QCOMPARE(stored.fanTempThreshold, 55);
        QCOMPARE(stored.maxVol, 80);
    }
}

void TestTerminalOtherDialogs::defaultsSendOnePacketPerSetOfValues()
{
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    const std::vector<OrvTerminal> all = amps->records();
    QVERIFY(all.size() >= 4);
    {
        OrvTerDefaultSetCtr unchanged;
        unchanged.show();
        // One row per amplifier in the registry. Confirming unchanged sends no IpAmpDefault.
        QCOMPARE(unchanged.table()->rowCount(), int(all.size()));
        QCOMPARE(unchanged.table()->horizontalHeaderItem(2)->text(),
                 QString::fromUtf8("默认功放开关"));
        QCOMPARE(confirmExpectingMessage(unchanged.confirmButton()), QString());
        QCOMPARE(unchanged.result(), int(QDialog::Accepted));
        QVERIFY(sent("IpAmpDefault").empty());
    }
    // Rows 1 and 3 share one set of values and row 0 gets another, so two packets are expected.
    const int32_t a = all[1].terminalId;
    const int32_t b = all[3].terminalId;
    const int32_t c = all[0].terminalId;
    OrvTerDefaultSetCtr dialog;
    dialog.show();
    QTableWidget *table = dialog.table();
    // Rows 1 and 3: volume 35, switched off. Row 0: switched on only.
    table->clearSelection();
    // Row-wise selection through the selection model selects both rows at once, which a plain
    // selectRow would not do.
    table->selectionModel()->select(table->model()->index(dialog.rowOfId(a), 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(table->model()->index(dialog.rowOfId(b), 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog.volumeSlider()->setValue(35);
    QCOMPARE(dialog.volumeBox()->value(), 35);
    // Power off applies the current volume and the off state to every selected row, and ticks
    // their default column.
    QTest::mouseClick(dialog.powerOffButton(), Qt::LeftButton);
    QCOMPARE(table->item(dialog.rowOfId(a), 1)->text(), QStringLiteral("35"));
    QCOMPARE(table->item(dialog.rowOfId(b), 2)->text(), QStringLiteral("close"));
    QCOMPARE(table->item(dialog.rowOfId(b), 3)->checkState(), Qt::Checked);
    // selectRow replaces the selection, so only c is affected next. The volume box then loads c's
    // stored volume.
    table->selectRow(dialog.rowOfId(c));
    QCOMPARE(dialog.volumeBox()->value(), 60); // the demo's default volume
    QTest::mouseClick(dialog.powerOnButton(), Qt::LeftButton);
    QCOMPARE(table->item(dialog.rowOfId(c), 2)->text(), QStringLiteral("open"));
    // Rows with equal values go out together: a and b as (off, 35) in one packet, and c as (on,
    // 60) in another.
    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const std::vector<std::string> packets = sent("IpAmpDefault");
    QCOMPARE(packets.size(), size_t(2));
    QCOMPARE(body(packets[0]),
             R"({"Id":")" + ids({a, b}) +
                 R"(","defaultPower":"0","defaultVolumn":"35","isDefault":"1"})" + "\n");
    QCOMPARE(body(packets[1]),
             R"({"Id":")" + ids({c}) +
                 R"(","defaultPower":"1","defaultVolumn":"60","isDefault":"1"})" + "\n");
    // Exactly three amplifiers are now default, which means none was marked as default before this
    // test.
    QCOMPARE(value("select count(*) from ipamp where isDefault = 1"), std::string("3"));
    // The pushed rows carry the values: the registry follows them, and a new dialog shows them.
    QVERIFY(processUntil([&] {
        return amps->find(a)->defaultVolume == 35 && amps->find(b)->defaultPower == 0 &&
               amps->find(c)->defaultPower == 1 && amps->find(c)->isDefault == 1;
    }));
    // The new dialog fills its table from the registry when it is built, so it shows the pushed
    // values without show().
    OrvTerDefaultSetCtr reopened;
    QCOMPARE(reopened.table()->item(reopened.rowOfId(b), 1)->text(), QStringLiteral("35"));
    QCOMPARE(reopened.table()->item(reopened.rowOfId(b), 2)->text(), QStringLiteral("close"));
    QCOMPARE(reopened.table()->item(reopened.rowOfId(c), 3)->checkState(), Qt::Checked);
    QCOMPARE(reopened.table()->item(reopened.rowOfId(all[2].terminalId), 3)->checkState(),
             Qt::Unchecked);
}

// The server refuses a list naming an amplifier it no longer has: the message shows, the dialog
// stays open and nothing changes.
void TestTerminalOtherDialogs::defaultsRefusedListChangesNothing()
{
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    const std::vector<OrvTerminal> all = amps->records();
    // The last two amplifiers are used, and the last one is deleted from the server later.
    const OrvTerminal gone = all.back();
    const OrvTerminal kept = all[all.size() - 2];
    OrvTerDefaultSetCtr dialog;
    dialog.show();
    QTableWidget *table = dialog.table();
    table->clearSelection();
    // Both rows are selected before the deletion, so the dialog still lists the deleted amplifier.
    for (int32_t id : {gone.terminalId, kept.terminalId})
        table->selectionModel()->select(table->model()->index(dialog.rowOfId(id), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Picks a volume that differs from kept's: 12, or 13 when 12 is already kept's volume.
    dialog.volumeBox()->setValue(kept.defaultVolume == 12 ? 13 : 12);
    QVERIFY(m_server->store().exec("delete from ipamp where terminalId = " +
                                   std::to_string(gone.terminalId)));
    QCOMPARE(confirmExpectingMessage(dialog.confirmButton()),
             QStringLiteral("Tips|Setting Error!"));
    QVERIFY(dialog.isVisible());
    // One packet is sent and refused as a whole: kept keeps its old volume in both the registry
    // and the store.
    QCOMPARE(sent("IpAmpDefault").size(), size_t(1));
    QCOMPARE(amps->find(kept.terminalId)->defaultVolume, kept.defaultVolume);
    QCOMPARE(value("select defaultVolumn from ipamp where terminalId = " +
                   std::to_string(kept.terminalId)),
             std::to_string(kept.defaultVolume));
    // Removing the deleted amplifier keeps the registry's ids equal to the store's rows. The
    // transport test compares the two.
    QCOMPARE(amps->removeOne(gone.terminalId), 0); // the registry follows the server again
}

void TestTerminalOtherDialogs::transportSwitchesEveryAmplifier()
{
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    std::vector<int32_t> every;
    for (const OrvTerminal &t : amps->records())
        every.push_back(t.terminalId);
    // One amplifier already uses TCP: it is left out of the packet.
    QVERIFY(m_server->store().exec("update ipamp set transport_tcp = 1 where terminalId = " +
                                   std::to_string(every[1])));
    QCOMPARE(amps->requestList(), 0);
    // Moves the mark past the list request, so only the form's packets are counted.
    init();
    {
        OrvSetTCPForm form;
        form.show();
        QVERIFY(!form.tcpButton()->isChecked() && !form.udpButton()->isChecked()); // mixed
        // With N amplifiers the label reads, for example for N = 5, "1 amplifiers use TCP, 4 use
        // UDP."
        QCOMPARE(form.countLabel()->text(),
                 QStringLiteral("1 amplifiers use TCP, %1 use UDP.").arg(every.size() - 1));
        clickIndicator(form.tcpButton());
        QCOMPARE(confirmExpectingMessage(form.confirmButton()), QString());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    // Every id except every[1], which already used TCP, in registry order.
    std::vector<int32_t> switched = every;
    switched.erase(switched.begin() + 1);
    const std::vector<std::string> packets = sent("IpAmpTransport");
    QCOMPARE(packets.size(), size_t(1));
    QCOMPARE(body(packets[0]), R"({"Id":")" + ids(switched) + R"(","transport_tcp":"1"})" + "\n");
    // After the switch no amplifier in the store is left on UDP.
    QCOMPARE(value("select count(*) from ipamp where transport_tcp = 0"), std::string("0"));
    QVERIFY(processUntil([&] {
        for (const OrvTerminal &t : amps->records())
            if (t.transportTcp != 1)
                return false;
        return true;
    }));

    // Everything uses TCP now: the form shows it, and choosing TCP again sends nothing.
    init();
    OrvSetTCPForm again;
    again.show();
    QVERIFY(again.tcpButton()->isChecked());
    QCOMPARE(confirmExpectingMessage(again.confirmButton()), QString());
    QVERIFY(sent("IpAmpTransport").empty());

    // Switching back to UDP lists every amplifier, because all of them now use TCP. at(0) throws
    // if nothing was sent.
    OrvSetTCPForm back;
    back.show();
    clickIndicator(back.udpButton());
    QCOMPARE(confirmExpectingMessage(back.confirmButton()), QString());
    QCOMPARE(json(sent("IpAmpTransport").at(0))["Id"].asString(), ids(every));
    QCOMPARE(value("select count(*) from ipamp where transport_tcp = 1"), std::string("0"));
}

// QTEST_MAIN builds the QApplication that the dialogs need and runs the slots. The .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestTerminalOtherDialogs)
#include "tst_terminal_other_dialogs.moc"
