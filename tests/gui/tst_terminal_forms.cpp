// The terminal info forms against the in-process simulator: show-all texts, live pushes,
// removal, edit on a row that went away, the amplifier and mic04 controls, the TTS rename, the
// filter box and the forms in the main window.
#include <BaseMessageDialog.h>
#include <BaseSetNameDialog.h>
#include <InfoCenterMgr.h>
#include <OrvCapInfoForm.h>
#include <OrvCapListMgr.h>
#include <OrvFAlarmChannelDialog.h>
#include <OrvFAlarmInfoForm.h>
#include <OrvFAlarmListMgr.h>
#include <OrvFAlarmSettingDialog.h>
#include <OrvM02InfoForm.h>
#include <OrvM02ListMgr.h>
#include <OrvM02SettingDialog.h>
#include <OrvM04InfoForm.h>
#include <OrvM04ListMgr.h>
#include <OrvM04SettingDialog.h>
#include <OrvM11SettingDialog.h>
#include <OrvM12InfoForm.h>
#include <OrvM12ListMgr.h>
#include <OrvM12SettingDialog.h>
#include <OrvManageCenter.h>
#include <OrvMicGroupEditDialog.h>
#include <OrvMicGroupInfoForm.h>
#include <OrvMicGroupListMgr.h>
#include <OrvMicInfoForm.h>
#include <OrvMicListMgr.h>
#include <OrvPlayTermListMgr.h>
#include <OrvPlayerInfoForm.h>
#include <OrvSessionEvents.h>
#include <OrvSetAmpFormCtr.h>
#include <OrvSetCapDialog.h>
#include <OrvTalkCandidates.h>
#include <OrvTerBaseCtr.h>
#include <OrvTerDefaultSetCtr.h>
#include <OrvTerDialogFrame.h>
#include <OrvTermKinds.h>
#include <OrvTerminalForms.h>
#include <OrvTerminalInstall.h>
#include <OrvTerminalStatusBar.h>
#include <OrvTtsInfoForm.h>
#include <OrvTtsListMgr.h>
#include <SimServer.h>
#include "../common/TerminalFormPilot.h"
#include <SimStore.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using FormFactory = std::function<OrvTerInfoFormBase *()>;



// Returns the text one cell shows, found by record id and column heading through the controller's
// model. It returns the marker "<missing>" when the id has no row or the heading has no column, so
// a failed comparison prints a readable value instead of reading an invalid index.
QString cellText(const OrvTerInfoFormBase &form, int id, const QString &head)
{
    // Uses the controller's model() rather than the proxy() the view shows, so rows are addressed
    // the same way rowOfId and idOfRow address them in the tests.
    const OrvTerTableModel *model = form.controller()->model();
    const int row = model->rowOfId(id);
    const int column = columnOfHead(form, head);
    if (row < 0 || column < 0)
        return QStringLiteral("<missing>");
    // Display role read as text. For the "amp status 3" case this is the string the form drew for
    // that status, "Mic Broadcast".
    return model->index(row, column).data().toString();
}

} // namespace

// Registers the factory type with Qt's meta-type system so addColumn<FormFactory> and QFETCH can
// carry a form constructor through data-driven rows.
Q_DECLARE_METATYPE(FormFactory)

class TstTerminalForms : public QObject
{
    Q_OBJECT

private:
    // The simulator owns the SQL store that exec() edits, logs every packet it receives
    // (received()), pushes rows back to the client and records protocol violations checked after
    // each test.
    std::unique_ptr<sim::SimServer> m_server;
    // The list managers' process-wide instances work on the first installed centre, so the
    // centre lives as long as the process.
    OrvManageCenter *m_center = nullptr;

    // Runs one SQL statement on the simulator store. On failure, QVERIFY2 marks the current test
    // failed with the statement and the store's error text, then returns from this helper.
    void exec(const std::string &sql)
    {
        std::string error;
        QVERIFY2(m_server->store().exec(sql, &error), (sql + ": " + error).c_str());
    }

    // Packets of that type the server received since `from` (an index into received()).
    int sentSince(size_t from, const std::string &packetType, std::string *last = nullptr)
    {
        // Copies the whole received log on each call. Callers pass a size() taken before their
        // action, so only packets sent since then are counted.
        const std::vector<std::string> all = m_server->received();
        int n = 0;
        for (size_t i = from; i < all.size(); ++i) {
            // Matches the full header line including its CRLF, so "IpAmpSet" does not also count a
            // packet whose type only starts with those letters.
            if (all[i].find("Packet-Type:" + packetType + "\r\n") != std::string::npos) {
                ++n;
                // When asked, last ends up holding the latest matching packet; callers search it
                // for JSON fields such as "BroVol".
                if (last)
                    *last = all[i];
            }
        }
        return n;
    }

    // Shows the form and waits for its first list.
    bool showAndFill(OrvTerInfoFormBase &form)
    {
        // The form is shown because it only asks for its list once shown;
        // restoredSessionReloadsShownForms relies on an unshown form never asking.
        form.resize(1200, 600);
        form.show();
        // Both conditions are needed: showAllCount counts completed table fills, and the row count
        // proves the fill carried data. After 5 s it returns false, which callers wrap in QVERIFY.
        return QTest::qWaitFor([&] { return form.showAllCount() > 0; }, 5000) &&
               form.controller()->rowCount() > 0;
    }

    // Asks for the list again and waits until the table shows it and what pred expects.
    bool refreshUntil(OrvTerInfoFormBase &form, const std::function<bool()> &pred)
    {
        // The fill counter is taken before slot_refresh, so the wait needs a fill that happened
        // after this request, not the one already done. pred is checked together with that new
        // fill.
        const int shown = form.showAllCount();
        form.slot_refresh();
        return QTest::qWaitFor([&] { return form.showAllCount() > shown && pred(); }, 5000);
    }

    static void addForms()
    {
        // Declares a factory and a table column pair for data-driven rows.
        QTest::addColumn<FormFactory>("factory");
        QTest::addColumn<QString>("table");
    }

private slots:
    void initTestCase()
    {
        // Many tests create and destroy top-level forms and dialogs; without this, closing the
        // last one would end the event loop the waits depend on.
        QApplication::setQuitOnLastWindowClosed(false);
        sim::SimOptions o;
        // Port 0 lets the simulator pick a free port, which is read back with port() when the
        // centre is pointed at it.
        o.port = 0;
        o.verbose = false;
        // A short speaker-check time keeps the "Checking" then "Pass" sequence in speakerCheck
        // inside its 3 s waits.
        o.speakerCheckMs = 100;
        m_server = std::make_unique<sim::SimServer>(o);
        QVERIFY(m_server->start());
        // The terminal managers are installed on the centre before server, user and worker are
        // set, so their process-wide instances bind to this centre.
        m_center = new OrvManageCenter;
        orvInstallTerminalManagers(m_center);
        m_center->setServer("127.0.0.1", m_server->port());
        // setUser returns 0 on success; any other value fails the whole test case, since every
        // test needs the session.
        QCOMPARE(m_center->setUser("admin", "admin123"), 0);
        m_center->startWorker();
        // All later tests assume a logged-in session, so setup waits up to 5 s for StateLoggedIn.
        QVERIFY(QTest::qWaitFor([&] { return m_center->state() == StateLoggedIn; }, 5000));
    }

    void cleanup()
    {
        // Runs after every test function and every data row. The simulator keeps a list of
        // protocol violations, and the first one is reported as the failure message.
        const std::vector<std::string> v = m_server->violations();
        QVERIFY2(v.empty(), v.empty() ? "" : v.front().c_str());
    }

    // Only the worker is stopped. The centre stays allocated and the server is released with the
    // test object.
    void cleanupTestCase() { m_center->stopWorker(); }

    // Each row sets one field with an SQL update, then names the record id, the column heading and
    // the exact text the form must draw for it.
    void showAllTexts_data()
    {
        QTest::addColumn<FormFactory>("factory");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("expected");
        // Each factory builds a fresh form, so every row starts from a new show-all against the
        // already updated store.
        const FormFactory amp = [] { return new OrvPlayerInfoForm; };
        const FormFactory mic = [] { return new OrvMicInfoForm; };
        const FormFactory m02 = [] { return new OrvM02InfoForm; };
        const FormFactory m04 = [] { return new OrvM04InfoForm; };
        const FormFactory m12 = [] { return new OrvM12InfoForm; };
        const FormFactory cap = [] { return new OrvCapInfoForm; };
        const FormFactory alarm = [] { return new OrvFAlarmInfoForm; };
        const FormFactory tts = [] { return new OrvTtsInfoForm; };
        const FormFactory group = [] { return new OrvMicGroupInfoForm; };
        // Lets the cases be written as one compact array and then fed row by row into newRow.
        struct Case
        {
            const char *name;
            FormFactory factory;
            const char *sql;
            int id;
            const char *head;
            const char *expected;
        };
        // The rows touch distinct terminal ids because the store persists across rows and tests.
        // "alarm offline" updates every firealarm row and passes id -1, meaning the first row. The
        // expected texts are exact: the 24000 Hz row ends in a space, an unnamed amplifier shows
        // its id, and an unnamed talk station shows "M11_<id>".
        const Case cases[] = {
            {"amp status 3", amp, "update ipamp set status=3 where terminalId=2", 2, "Status",
             "Mic Broadcast"},
            {"amp status 6", amp, "update ipamp set status=6 where terminalId=3", 3, "Status",
             "Off Line"},
            {"amp speaker 2", amp, "update ipamp set speaker=2 where terminalId=4", 4, "Speaker",
             "Short Circuit"},
            {"amp speaker 3", amp, "update ipamp set speaker=3 where terminalId=5", 5, "Speaker",
             "Checking"},
            {"amp power on", amp, "update ipamp set power=1 where terminalId=6", 6, "Power",
             "open"},
            {"amp power off", amp, "update ipamp set power=0 where terminalId=7", 7, "Power",
             "close"},
            {"amp type PR", amp, "update ipamp set type='PR' where terminalId=8", 8, "Attribute",
             "PRTerm"},
            {"amp type IPD-S", amp, "update ipamp set type='IPD-S' where terminalId=9", 9,
             "Attribute", "IPDSTerm"},
            {"amp type unknown", amp, "update ipamp set type='XYZ' where terminalId=10", 10,
             "Attribute", "01Term"},
            {"amp warning state", amp, "update ipamp set status=4 where terminalId=11", 11,
             "Warning", "Amp Warning"},
            {"amp idle is OK", amp, "update ipamp set status=1 where terminalId=12", 12, "Warning",
             "OK"},
            {"amp unnamed", amp, "update ipamp set name='' where terminalId=13", 13, "Name", "13"},
            {"mic status 4", mic, "update mic11 set status=4 where terminalId=101", 101, "Status",
             "Talkbacking"},
            {"mic status 9", mic, "update mic11 set status=9 where terminalId=102", 102, "Status",
             "Off Line"},
            {"mic unnamed", mic, "update mic11 set name='' where terminalId=110", 110, "Name",
             "M11_110"},
            {"mic type", mic, "update mic11 set type='Mic11' where terminalId=103", 103,
             "Attribute", "Mic11"},
            {"m02 ppt yes", m02, "update mic02 set ppt=1 where terminalId=141", 141, "Is PPT",
             "Yes"},
            {"m02 aec no", m02, "update mic02 set aec=0 where terminalId=142", 142, "Is AEC", "No"},
            {"m02 status 0", m02, "update mic02 set status=0 where terminalId=143", 143, "Status",
             "Login Out"},
            {"m02 status 5", m02, "update mic02 set status=5 where terminalId=144", 144, "Status",
             "Talking"},
            {"m04 led green", m04, "update mic04 set ledColor=28 where terminalId=161", 161,
             "Led Color", "Green"},
            {"m04 led other", m04, "update mic04 set ledColor=3 where terminalId=162", 162,
             "Led Color", "Red"},
            {"m04 up move", m04, "update mic04 set switchMode=4 where terminalId=163", 163,
             "Switch Mode", "Up Move"},
            {"m04 mode 9", m04, "update mic04 set switchMode=9 where terminalId=164", 164,
             "Switch Mode", "Left Move"},
            {"m12 status 7", m12, "update m12 set status=7 where terminalId=121", 121, "Status",
             "EmergencyHelp"},
            {"cap 8000 Hz", cap, "update capm03 set capSamplerate=8000 where terminalId=181", 181,
             "Samplerate", "General"},
            {"cap 24000 Hz", cap, "update capm03 set capSamplerate=24000 where terminalId=182", 182,
             "Samplerate", "Medium "},
            {"cap 32000 Hz", cap, "update capm03 set capSamplerate=32000 where terminalId=183", 183,
             "Samplerate", "Advanced"},
            {"cap status 3", cap, "update capm03 set status=3 where terminalId=184", 184, "Status",
             "Off Line"},
            {"tts status 3", tts, "update tts01 set status=3 where terminalId=201", 201, "Status",
             "Working"},
            {"tts status 5", tts, "update tts01 set status=5 where terminalId=202", 202, "Status",
             "Off Line"},
            {"alarm offline", alarm, "update firealarm set status=0", -1, "Status", "Off Line"},
            {"group ring time", group, "update callservergroup set ringTime=45 where groupId=1", 1,
             "Ring Time", "45 s"},
            {"group rule 4", group, "update callservergroup set callWaitRule=4 where groupId=2", 2,
             "Rule", "Fixed Order"},
            {"group members", group,
             "update callservergroup set terminalId='101 999' where groupId=3", 3, "Server Mic",
             "<first member>, M11_999"},
        };
        for (const Case &c : cases) {
            // The case strings are ASCII, so they are converted with fromLatin1.
            QTest::newRow(c.name) << c.factory << QString::fromLatin1(c.sql) << c.id
                                  << QString::fromLatin1(c.head)
                                  << QString::fromLatin1(c.expected);
        }
    }

    // Each family's show-all draws the texts of its status, flags, types and times.
    void showAllTexts()
    {
        QFETCH(FormFactory, factory);
        QFETCH(QString, sql);
        QFETCH(int, id);
        QFETCH(QString, head);
        QFETCH(QString, expected);
        // The store is changed before the form exists, so the form's first list already carries
        // the value under test.
        exec(sql.toStdString());
        std::unique_ptr<OrvTerInfoFormBase> form(factory());
        form->resize(1200, 600);
        form->show();
        // Waits for rows rather than for showAllCount, since only a filled table can be read.
        QVERIFY(QTest::qWaitFor([&] { return form->controller()->rowCount() > 0; }, 5000));
        if (id < 0) // any row: the first one
            id = form->controller()->model()->idOfRow(0);
        // The group row's expected text depends on station 101's name in the demo data, so the
        // placeholder is replaced at run time.
        if (expected == QLatin1String("<first member>, M11_999")) {
            // The talk-station registry names member 101; 999 is no station and is named as an
            // unnamed station would be.
            OrvMic mic;
            // Waits until the talk-station registry holds 101. Its name then forms the expected
            // "<name>, M11_999".
            QVERIFY(
                QTest::qWaitFor([&] { return OrvMicListMgr::instance()->get(101, &mic); }, 5000));
            expected = QString::fromStdString(mic.name) + QStringLiteral(", M11_999");
            // The group cell may have been drawn before the station registry filled, so this waits
            // up to 3 s for the redraw before the exact comparison.
            QVERIFY(QTest::qWaitFor([&] { return cellText(*form, id, head) == expected; }, 3000));
        }
        QCOMPARE(cellText(*form, id, head), expected);
        // The record id rides in the first cell.
        const OrvTerTableModel *model = form->controller()->model();
        // Column 0 carries the record id in Qt::UserRole. Reading it back from rowOfId's row
        // proves the row lookup and the stored id agree.
        QCOMPARE(model->index(model->rowOfId(id), 0).data(Qt::UserRole).toInt(), id);
    }

    // Three families whose Status column shows "Idle" for 1 and "Off Line" for 0: amplifier 15,
    // talk station 104 and TTS unit 203.
    void pushRedrawsOneRow_data()
    {
        QTest::addColumn<FormFactory>("factory");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("head");
        const QString status = QStringLiteral("Status");
        QTest::newRow("amplifier") << FormFactory([] { return new OrvPlayerInfoForm; })
                                   << QStringLiteral("ipamp") << 15 << status;
        QTest::newRow("talk station") << FormFactory([] { return new OrvMicInfoForm; })
                                      << QStringLiteral("mic11") << 104 << status;
        QTest::newRow("tts unit") << FormFactory([] { return new OrvTtsInfoForm; })
                                  << QStringLiteral("tts01") << 203 << status;
    }

    // A pushed row rewrites exactly its own row, however many rows the table holds.
    void pushRedrawsOneRow()
    {
        QFETCH(FormFactory, factory);
        QFETCH(QString, table);
        QFETCH(int, id);
        QFETCH(QString, head);
        const std::string t = table.toStdString();
        const std::string where = " where terminalId = " + std::to_string(id);
        // Status 1 is set first so the later change to 0 is a real change the form must draw.
        exec("update " + t + " set status = 1" + where);
        std::unique_ptr<OrvTerInfoFormBase> form(factory());
        QVERIFY(showAndFill(*form));
        // The refresh confirms the table shows "Idle" before the spies start, so the pushed change
        // is the only difference.
        QVERIFY(refreshUntil(*form, [&] { return cellText(*form, id, head) == "Idle"; }));
        const int rows = form->controller()->rowCount();
        // At least three rows are needed so that a one-row redraw can be told apart from redrawing
        // the whole table.
        QVERIFY(rows >= 3);

        // The spies watch the proxy the view uses, so any reset, insert or remove that reaches the
        // screen is seen.
        QSortFilterProxyModel *seen = form->controller()->proxy();
        QSignalSpy changed(seen, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(seen, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(seen, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(seen, &QAbstractItemModel::rowsRemoved);
        exec("update " + t + " set status = 0" + where);
        std::string json;
        // The row is read back as JSON and pushed through pushSqlConfig, the same path the server
        // uses to announce a changed record.
        QVERIFY(m_server->store().select("select * from " + t + where, &json, nullptr));
        m_server->pushSqlConfig(t, json);
        // Waits for the first dataChanged, then gives 100 ms for any further signals the push
        // might cause before counting.
        QVERIFY(QTest::qWaitFor([&] { return changed.count() > 0; }, 5000));
        QTest::qWait(100); // anything else the push would cause
        QCOMPARE(changed.count(), 1);
        // dataChanged carries top-left and bottom-right indexes. Both must sit on the pushed row,
        // so exactly one row was redrawn.
        const QModelIndex from = changed[0][0].value<QModelIndex>();
        const QModelIndex to = changed[0][1].value<QModelIndex>();
        QCOMPARE(from.row(), form->controller()->rowOfId(id));
        QCOMPARE(to.row(), from.row());
        // No reset, insert or remove, and an unchanged row count: the push updated the row in
        // place.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(form->controller()->rowCount(), rows);
        QCOMPARE(cellText(*form, id, head), QStringLiteral("Off Line"));

        // The same row pushed again changes nothing and redraws nothing.
        m_server->pushSqlConfig(t, json);
        QTest::qWait(200);
        QCOMPARE(changed.count(), 1);
    }

    // Each row gives three statuses for terminals 9101 to 9103. The test treats 0 as offline and
    // any other value as online.
    void removal_data()
    {
        QTest::addColumn<FormFactory>("factory");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("statuses");
        QTest::newRow("talk stations, middle online")
            << FormFactory([] { return new OrvMicInfoForm; }) << QStringLiteral("mic11")
            << QList<int>{0, 2, 0};
        QTest::newRow("amplifiers, two online") << FormFactory([] { return new OrvPlayerInfoForm; })
                                                << QStringLiteral("ipamp") << QList<int>{1, 4, 0};
        QTest::newRow("tts units, all offline") << FormFactory([] { return new OrvTtsInfoForm; })
                                                << QStringLiteral("tts01") << QList<int>{0, 0, 0};
        QTest::newRow("capture units, middle online")
            << FormFactory([] { return new OrvCapInfoForm; }) << QStringLiteral("capm03")
            << QList<int>{0, 1, 0};
    }

    // Three selected rows. With an online one among them Delete is disabled and its tooltip
    // names the online ones; the flow started anyway (a key) refuses before asking or sending.
    // The offline ones then go with a confirmation that names them.
    void removal()
    {
        QFETCH(FormFactory, factory);
        QFETCH(QString, table);
        QFETCH(QList<int>, statuses);
        const std::string t = table.toStdString();
        // The ids lie outside the demo data; the rows are inserted here and deleted at the end
        // because the store outlives the test.
        const QVector<int> ids = {9101, 9102, 9103};
        for (int i = 0; i < 3; ++i) {
            // Names are "Removal 0" to "Removal 2", and the tooltip and confirmation texts are
            // built from them below.
            exec("insert into " + t + " (terminalId, name, status) values (" +
                 std::to_string(ids[i]) + ", 'Removal " + std::to_string(i) + "', " +
                 std::to_string(statuses[i]) + ")");
        }
        std::unique_ptr<OrvTerInfoFormBase> form(factory());
        QVERIFY(showAndFill(*form));
        // 9103 is the last row inserted, so once it shows, all three are in the table.
        QVERIFY(refreshUntil(*form, [&] { return form->controller()->rowOfId(9103) >= 0; }));
        const int rows = form->controller()->rowCount();
        form->controller()->selectIds(ids);
        // selectedIds returns the ids in the order compared here, so later tooltips and messages
        // list names in that order.
        QCOMPARE(form->controller()->selectedIds(), ids);

        QStringList onlineNames;
        QStringList offlineNames;
        QVector<int> offlineIds;
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("Removal %1").arg(i);
            // The same split as the form's: status 0 joins the offline names and ids, and every
            // other status joins the online names.
            if (statuses[i] == 0) {
                offlineNames << name;
                offlineIds << ids[i];
            } else {
                onlineNames << name;
            }
        }
        const QString offlineMessage =
            QStringLiteral("Terminal can not be removed without offline!");
        size_t from = m_server->received().size();
        if (!onlineNames.isEmpty()) {
            // With any online terminal selected, Delete is disabled and its tooltip is the refusal
            // text, a newline, then the online names joined by ", ". Edit is unaffected.
            QVERIFY(!form->deleteButton()->isEnabled());
            QCOMPARE(form->deleteButton()->toolTip(),
                     offlineMessage + "\n" + onlineNames.join(QStringLiteral(", ")));
            QVERIFY(form->editButton()->isEnabled());
            DialogPilot pilot;
            // A click on a disabled button does nothing. The direct slot_delete call stands for a
            // keyboard shortcut and must show only the refusal, with no confirmation and no
            // packet.
            form->deleteButton()->click();
            form->slot_delete();
            QCOMPARE(pilot.messages,
                     QStringList{offlineMessage + "\n" + onlineNames.join(QStringLiteral(", "))});
            QCOMPARE(sentSince(from, "RemoveDevice"), 0);
            QCOMPARE(form->controller()->rowCount(), rows);
            // Narrowing the selection to the offline terminals enables Delete. In the all-offline
            // row this branch is skipped and the full selection is already deletable.
            form->controller()->selectIds(offlineIds);
        }
        QVERIFY(form->deleteButton()->isEnabled());
        QCOMPARE(form->deleteButton()->toolTip(), QString());

        from = m_server->received().size();
        {
            // The pilot accepts the confirmation, whose text counts and names only the terminals
            // being removed, e.g. "Delete 2 terminal(s): Removal 0, Removal 2" for statuses {0, 2,
            // 0}.
            DialogPilot pilot;
            form->deleteButton()->click();
            QCOMPARE(pilot.messages,
                     QStringList{QStringLiteral("Delete %1 terminal(s): %2")
                                     .arg(offlineNames.size())
                                     .arg(offlineNames.join(QStringLiteral(", ")))});
        }
        // For each id, the row is gone from both the form and the store exactly when it was
        // offline.
        for (int i = 0; i < 3; ++i) {
            const bool gone = statuses[i] == 0;
            QCOMPARE(form->controller()->rowOfId(ids[i]) < 0, gone);
            std::vector<sim::SimStore::Row> left;
            QVERIFY(m_server->store().query("select terminalId from " + t +
                                                " where terminalId = " + std::to_string(ids[i]),
                                            &left));
            QCOMPARE(left.empty(), gone);
        }
        // One RemoveDevice goes out per offline terminal, and the row count drops by the same
        // number, e.g. 2 packets and rows - 2 for {0, 2, 0}.
        QCOMPARE(sentSince(from, "RemoveDevice"), offlineIds.size());
        QCOMPARE(form->controller()->rowCount(), rows - offlineIds.size());

        // Removes whatever is left so later tests see the demo data unchanged.
        for (int id : ids)
            exec("delete from " + t + " where terminalId = " + std::to_string(id));
    }

    // A long selection is named up to five terminals, then "…"; a group is called a group.
    void deleteConfirmationCutsLongLists()
    {
        // Seven offline TTS units, 9501 to 9507, so the confirmation has more names than it lists.
        QVector<int> ids;
        for (int i = 0; i < 7; ++i) {
            ids << 9501 + i;
            exec("insert into tts01 (terminalId, name, status) values (" +
                 std::to_string(9501 + i) + ", 'Long " + std::to_string(i) + "', 0)");
        }
        {
            OrvTtsInfoForm form;
            QVERIFY(showAndFill(form));
            QVERIFY(refreshUntil(form, [&] { return form.controller()->rowOfId(9507) >= 0; }));
            form.controller()->selectIds(ids);
            DialogPilot pilot;
            // Cancelling keeps the rows; only the confirmation text matters here.
            pilot.cancelConfirmation = true;
            form.slot_delete();
            // Seven terminals are counted, but only the first five names are listed, followed by
            // "…".
            QCOMPARE(
                pilot.messages,
                QStringList{"Delete 7 terminal(s): Long 0, Long 1, Long 2, Long 3, Long 4, …"});
        }
        exec("delete from tts01 where terminalId between 9501 and 9507");

        OrvMicGroupInfoForm groups;
        QVERIFY(showAndFill(groups));
        const int first = groups.controller()->idOfRow(0);
        groups.controller()->selectIds({first});
        // A group's Delete needs only a selection; there is no online check for groups.
        QVERIFY(groups.deleteButton()->isEnabled());
        DialogPilot pilot;
        pilot.cancelConfirmation = true;
        groups.slot_delete();
        // Groups use the word "group(s)", and the name is the one the Name column shows.
        QCOMPARE(pilot.messages,
                 QStringList{"Delete 1 group(s): " + cellText(groups, first, "Name")});
    }

    // Cancelling the confirmation sends nothing; a removal the server refuses shows
    // "Delete Error!" and keeps the row.
    void removalCancelledOrRefused()
    {
        exec("insert into tts01 (terminalId, name, status) values (9201, 'Refused', 0)");
        OrvTtsInfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] { return form.controller()->rowOfId(9201) >= 0; }));
        form.controller()->selectIds({9201});
        // Snapshot before the cancelled attempt, so the count covers only that attempt.
        size_t from = m_server->received().size();
        {
            DialogPilot pilot;
            pilot.cancelConfirmation = true;
            form.slot_delete();
            QCOMPARE(pilot.messages, QStringList{"Delete 1 terminal(s): Refused"});
        }
        QCOMPARE(sentSince(from, "RemoveDevice"), 0);

        // The table still thinks it is offline; the server knows better.
        exec("update tts01 set status = 1 where terminalId = 9201");
        from = m_server->received().size();
        {
            DialogPilot pilot;
            // This pilot accepts the confirmation, so the request is sent and refused.
            form.slot_delete();
            // The confirmation names the terminal and the failure says why.
            QCOMPARE(pilot.messages, (QStringList{"Delete 1 terminal(s): Refused",
                                                  "Delete Error!\nThe server refused it."}));
        }
        // Exactly one RemoveDevice went out for the refused attempt, and the form and the TTS
        // registry both keep 9201.
        QCOMPARE(sentSince(from, "RemoveDevice"), 1);
        QVERIFY(form.controller()->rowOfId(9201) >= 0);
        QVERIFY(OrvTtsListMgr::instance()->find(9201).has_value());
        exec("delete from tts01 where terminalId = 9201");
    }

    // A station removed by the server while its row still shows: double-clicking the row opens
    // nothing, and the row then goes.
    void doubleClickOnRemovedRowOpensNothing()
    {
        // An offline station that is removed again later in this test.
        exec("insert into mic11 (terminalId, name, status) values (9301, 'Leaving', 0)");
        OrvMicInfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] { return form.controller()->rowOfId(9301) >= 0; }));
        OrvMicListMgr *mics = OrvMicListMgr::instance();

        QTableView *view = form.tableView();
        // Maps a view row through the proxy and scrolls it into view so visualRect lies on screen,
        // then clicks and double-clicks at its centre as a user would.
        auto doubleClick = [&](int viewRow) {
            const QModelIndex index = form.controller()->proxy()->index(viewRow, 0);
            view->scrollTo(index);
            const QPoint at = view->visualRect(index).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        DialogPilot pilot;
        // A row whose station is there opens the station's dialog.
        doubleClick(form.controller()->rowOfId(9301));
        // The pilot records the class of each dialog that opens. A live station opens its setting
        // dialog.
        QCOMPARE(pilot.classes, QStringList{"OrvM11SettingDialog"});
        pilot.classes.clear();

        // The record is deleted from the store and the server's DELETE for "MIC" 9301 is pushed,
        // as it would be for a removal made elsewhere.
        exec("delete from mic11 where terminalId = 9301");
        sim::SimPush gone("MIC");
        gone.startLine = "DELETE DBP/1.0";
        gone.id = "9301";
        m_server->pushMessage(gone);
        // Wait for the registry without running the GUI loop, so the row is still there.
        QElapsedTimer timer;
        timer.start();
        while (mics->find(9301) && timer.elapsed() < 5000)
            QThread::msleep(5);
        QVERIFY(!mics->find(9301));
        const int row = form.controller()->rowOfId(9301);
        // The row is still on screen because the table only updates when the event loop runs.
        QVERIFY(row >= 0);
        // Double-click, selection plus slot_edit must all open nothing, because the station is no
        // longer in the registry.
        doubleClick(row);
        view->selectRow(row);
        form.slot_edit();
        QVERIFY2(pilot.classes.isEmpty(), qPrintable(pilot.classes.join(',')));
        // 100 ms of event processing catches any dialog opened through a queued call.
        QTest::qWait(100);
        QVERIFY2(pilot.classes.isEmpty(), qPrintable(pilot.classes.join(',')));
        // Once events run, the pending removal reaches the table and the row goes.
        QVERIFY(QTest::qWaitFor([&] { return form.controller()->rowOfId(9301) < 0; }, 3000));
    }

    void editOpensFamilyDialog_data()
    {
        QTest::addColumn<FormFactory>("factory");
        QTest::addColumn<QString>("dialog");
        // Adds one data row: a form factory and the class name of the dialog its Edit must open.
        auto row = [](const char *name, FormFactory f, const char *dialog) {
            QTest::newRow(name) << f << QString::fromLatin1(dialog);
        };
        row(
            "amplifier", [] { return new OrvPlayerInfoForm; }, "OrvSetAmpFormCtr");
        row(
            "talk station", [] { return new OrvMicInfoForm; }, "OrvM11SettingDialog");
        row(
            "mic02", [] { return new OrvM02InfoForm; }, "OrvM02SettingDialog");
        row(
            "mic04", [] { return new OrvM04InfoForm; }, "OrvM04SettingDialog");
        row(
            "m12", [] { return new OrvM12InfoForm; }, "OrvM12SettingDialog");
        row(
            "capture", [] { return new OrvCapInfoForm; }, "OrvSetCapDialog");
        row(
            "fire alarm", [] { return new OrvFAlarmInfoForm; }, "OrvFAlarmSettingDialog");
        row(
            "group", [] { return new OrvMicGroupInfoForm; }, "OrvMicGroupEditDialog");
    }

    // The edit button opens the family's dialog on the selected row. Without a selection it is
    // disabled, and a current row nobody selected opens nothing.
    void editOpensFamilyDialog()
    {
        QFETCH(FormFactory, factory);
        QFETCH(QString, dialog);
        std::unique_ptr<OrvTerInfoFormBase> form(factory());
        QVERIFY(showAndFill(*form));
        // After the first fill nothing is selected, so Edit and Delete are off and Refresh is on.
        QVERIFY(!form->editButton()->isEnabled());
        QVERIFY(!form->deleteButton()->isEnabled());
        QVERIFY(form->refreshButton()->isEnabled());
        DialogPilot pilot;
        form->editButton()->click();
        QVERIFY(pilot.classes.isEmpty());

        QItemSelectionModel *selection = form->tableView()->selectionModel();
        // NoUpdate moves the current index without selecting anything. Edit must follow the
        // selection, so slot_edit opens nothing here.
        selection->setCurrentIndex(form->controller()->proxy()->index(0, 0),
                                   QItemSelectionModel::NoUpdate);
        QVERIFY(form->tableView()->currentIndex().isValid());
        QVERIFY(!selection->hasSelection());
        form->slot_edit();
        QVERIFY(pilot.classes.isEmpty());

        // A real selection enables Edit.
        form->tableView()->selectRow(0);
        QVERIFY(form->editButton()->isEnabled());
        // Delete also waits for the terminal to go offline, and then says why.
        QCOMPARE(form->deleteButton()->isEnabled(), form->deleteButton()->toolTip().isEmpty());
        QStringList titles;
        // This hook only collects the titles of OrvTerDialogFrame dialogs and returns false. In
        // thresholdsGoToEverySelectedAmplifier the hook returns true after driving the dialog
        // itself.
        pilot.other = [&titles](QWidget *w) {
            if (auto *d = qobject_cast<OrvTerDialogFrame *>(w))
                titles << d->title();
            return false;
        };
        form->editButton()->click();
        QCOMPARE(pilot.classes, QStringList{dialog});
        // The title names the terminal (or group) being edited.
        const QString name = cellText(*form, form->controller()->idOfRow(0), "Name");
        QCOMPARE(titles.size(), 1);
        // The title ends with " - " and the Name cell of the edited row, e.g. "... - Playground
        // North".
        QVERIFY2(titles.front().endsWith(QStringLiteral(" - ") + name), qPrintable(titles.front()));
        // Clearing the selection turns Edit off again.
        selection->clearSelection();
        QVERIFY(!form->editButton()->isEnabled());
    }

    // After the selected amplifier is removed the current row sits on a neighbour nobody chose:
    // every action does nothing, its controls are disabled, the volume box is empty, and a new
    // list (a pushed amplifier) selects nothing either.
    void amplifierActionsNeedASelection()
    {
        // An offline amplifier, so it can be deleted through the normal confirmation.
        exec("insert into ipamp (terminalId, name, status) values (9401, 'Leaving', 0)");
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] { return form.controller()->rowOfId(9401) >= 0; }));
        form.controller()->selectIds({9401});
        // With 9401 selected, the threshold action is on and the volume box shows a value.
        QVERIFY(form.thresholdButton()->isEnabled());
        QVERIFY(!form.volumeSpin()->text().isEmpty());
        {
            DialogPilot pilot;
            form.deleteButton()->click();
            QCOMPARE(pilot.messages, QStringList{"Delete 1 terminal(s): Leaving"});
        }
        // After removal the current index rests on a neighbouring row, nothing is selected, and
        // idOfSelection reports -1 for no selection.
        QVERIFY(form.controller()->rowOfId(9401) < 0);
        QVERIFY(form.tableView()->currentIndex().isValid()); // the neighbour
        QVERIFY(form.controller()->selectedIds().isEmpty());
        QCOMPARE(form.controller()->idOfSelection(), -1);

        // Every control that acts on the selected amplifiers; each must be disabled while nothing
        // is selected.
        QWidget *const actions[] = {form.editButton(),         form.deleteButton(),
                                    form.speakerCheckButton(), form.powerOnButton(),
                                    form.powerOffButton(),     form.thresholdButton(),
                                    form.volumeSpin(),         form.volumeSlider()};
        for (QWidget *w : actions)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // Defaults and transport do not work on the selection, so they stay enabled.
        QVERIFY(form.defaultButton()->isEnabled());
        QVERIFY(form.transportButton()->isEnabled());
        // With no selection the volume box shows no value rather than a stale one.
        QCOMPARE(form.volumeSpin()->text(), QString());

        const size_t from = m_server->received().size();
        DialogPilot pilot;
        // Called directly, bypassing the disabled controls: none may open a dialog or send a
        // packet.
        form.slot_thresholds();
        form.slot_edit();
        form.slot_powerOn();
        form.slot_speakerCheck();
        form.slot_applyVolume();
        QTest::qWait(50);
        QVERIFY2(pilot.classes.isEmpty(), qPrintable(pilot.classes.join(',')));
        const std::vector<std::string> all = m_server->received();
        // Every packet logged after the snapshot must start with "ONLINE"; anything else means an
        // action went out.
        for (size_t i = from; i < all.size(); ++i) // keep-alives aside, nothing went out
            QVERIFY2(all[i].compare(0, 6, "ONLINE") == 0, all[i].c_str());

        // A new amplifier pushed in refills the table; still nothing is selected.
        exec("insert into ipamp (terminalId, name, status) values (9402, 'Arriving', 1)");
        std::string json;
        QVERIFY(m_server->store().select("select * from ipamp where terminalId = 9402", &json,
                                         nullptr));
        const int shown = form.showAllCount();
        m_server->pushSqlConfig("ipamp", json);
        QVERIFY(QTest::qWaitFor([&] { return form.showAllCount() > shown; }, 3000));
        QVERIFY(form.controller()->rowOfId(9402) >= 0);
        QVERIFY(form.controller()->selectedIds().isEmpty());
        // With still nothing selected, the threshold action stays off.
        QVERIFY(!form.thresholdButton()->isEnabled());
        exec("delete from ipamp where terminalId = 9402");
    }

    // A new list keeps exactly the rows the operator selected.
    void refillKeepsTheSelection()
    {
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        // Selects three amplifiers, then waits for any new fill; the always-true predicate needs
        // only the fresh list.
        form.controller()->selectIds({3, 5, 8});
        QVERIFY(refreshUntil(form, [] { return true; }));
        QCOMPARE(form.controller()->selectedIds(), (QVector<int>{3, 5, 8}));
        // idOfSelection gives the first id of the selection, 3 here.
        QCOMPARE(form.controller()->idOfSelection(), 3);
    }

    // The mic04 volume control needs a selected panel too.
    void m04VolumeNeedsASelection()
    {
        OrvM04InfoForm form;
        QVERIFY(showAndFill(form));
        // Before any panel is selected, the slider and step buttons are off and the value label is
        // empty.
        QVERIFY(!form.volumeSlider()->isEnabled());
        QVERIFY(!form.volumeUpButton()->isEnabled());
        QCOMPARE(form.volumeLabel()->text(), QString());
        form.controller()->selectIds({161});
        QVERIFY(form.volumeSlider()->isEnabled());
        // Selecting panel 161 enables the slider, and the label shows the same value as that row's
        // Volume cell.
        QCOMPARE(form.volumeLabel()->text(), cellText(form, 161, "Volume"));
        form.tableView()->selectionModel()->clearSelection();
        QVERIFY(!form.volumeSlider()->isEnabled());
        QCOMPARE(form.volumeLabel()->text(), QString());
        const size_t from = m_server->received().size();
        // Sets a value that differs from the current one (9 or 10), so there is a change that
        // could be sent.
        form.volumeSlider()->setValue(form.volumeSlider()->value() == 9 ? 10 : 9);
        form.slot_applyVolume();
        // Waits past the settling delay, during which a write would go out; none may be sent
        // without a selection.
        QTest::qWait(500); // past the settle time
        QCOMPARE(sentSince(from, "IpAmpSet"), 0);
    }

    // The thresholds dialog writes every selected amplifier, each with its own command, and
    // each record keeps them; an amplifier that is not selected gets nothing.
    void thresholdsGoToEverySelectedAmplifier()
    {
        // Thresholds on 20, 22 and 23 are set to -1 so the dialog's 71, 56 and 88 are real changes
        // and amplifier 20 has known values.
        exec("update ipamp set warnTempThreshold = -1, fanTempThreshold = -1, maxVol = -1 "
             "where terminalId in (20, 22, 23)");
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
        // Waits until the registry holds 23, so the registry reads below find all three
        // amplifiers.
        QVERIFY(refreshUntil(form, [&] { return amps->find(23).has_value(); }));
        // Amplifier 20 is copied before the dialog runs, to prove later that it was not touched.
        const OrvTerminal untouched = *amps->find(20);
        form.controller()->selectIds({22, 23});
        const size_t from = m_server->received().size();
        DialogPilot pilot;
        // Fills the three boxes, confirms and returns true, so the dialog is driven here rather
        // than by the pilot.
        pilot.other = [](QWidget *w) {
            auto *d = qobject_cast<OrvSetAmpFormCtr *>(w);
            if (!d)
                return false;
            d->warnTempBox()->setValue(71);
            d->fanTempBox()->setValue(56);
            d->maxVolBox()->setValue(88);
            d->confirmButton()->click();
            return true;
        };
        form.thresholdButton()->click();
        QCOMPARE(pilot.classes, QStringList{"OrvSetAmpFormCtr"});
        QStringList ids;
        const std::vector<std::string> all = m_server->received();
        for (size_t i = from; i < all.size(); ++i) {
            if (all[i].find("Command: PlayTermConfig\r\n") == std::string::npos)
                continue;
            // The Id value starts 6 characters after the match, the length of "\r\nId: ", and ends
            // at the next CRLF, searched from at + 2 to skip the leading one. "...\r\nId:
            // 22\r\n..." yields "22".
            const size_t at = all[i].find("\r\nId: ");
            QVERIFY(at != std::string::npos);
            ids << QString::fromStdString(
                all[i].substr(at + 6, all[i].find("\r\n", at + 2) - at - 6));
            // Each command carries all three thresholds in this header order.
            QVERIFY(all[i].find("WarnTempThreshold: 71\r\nFanTempThreshold: 56\r\n"
                                "MaxVol: 88\r\n") != std::string::npos);
        }
        // Exactly one command per selected amplifier, 22 then 23, in selection order.
        QCOMPARE(ids, (QStringList{"22", "23"}));
        for (int id : {22, 23}) {
            const OrvTerminal t = *amps->find(id);
            QCOMPARE(t.warnTempThreshold, 71);
            QCOMPARE(t.fanTempThreshold, 56);
            QCOMPARE(t.maxVol, 88);
            std::vector<sim::SimStore::Row> stored;
            QVERIFY(m_server->store().query(
                "select maxVol from ipamp where terminalId = " + std::to_string(id), &stored));
            // The store returns column values as text, so maxVol is compared as the string "88".
            QCOMPARE(stored.at(0).at(0).second, std::string("88"));
        }
        // The unselected amplifier keeps the thresholds it had before.
        const OrvTerminal after = *amps->find(20);
        QCOMPARE(after.warnTempThreshold, untouched.warnTempThreshold);
        QCOMPARE(after.maxVol, untouched.maxVol);
    }

    // A volume change settles (its timer fires) while the power request waits for its slow
    // reply: the volume write goes out after the power write, and the registry keeps both.
    void volumeSettlingDuringPowerKeepsBoth()
    {
        const int id = 24;
        // Volume 40 with power on and status idle sets the starting point that the registry and
        // table checks compare against.
        exec("update ipamp set broVol = 40, power = 1, status = 1 where terminalId = 24");
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
        QVERIFY(refreshUntil(form, [&] { return cellText(form, id, "Volume") == "40"; }));
        form.controller()->selectIds({id});
        // Switches the amplifier off through the registry, where 0 means success, so powering it
        // on is a real change.
        QVERIFY(amps->setPower(id, 0) == 0);
        QCOMPARE(amps->find(id)->powerSwitch, 0);

        const size_t from = m_server->received().size();
        // Replies now take 700 ms, longer than the 400 ms the volume change needs to settle, so
        // the settle timer fires while the power request is still waiting.
        m_server->setReplyDelayMs(700); // longer than the 400 ms the volume takes to settle
        // Starts the settle timer.
        form.volumeSlider()->setValue(63);
        form.powerOnButton()->click(); // returns once both writes were answered
        // Later tests expect immediate replies.
        m_server->setReplyDelayMs(0);

        std::vector<std::string> order;
        const std::vector<std::string> all = m_server->received();
        // Collects the two packet types in the order they were received.
        for (size_t i = from; i < all.size(); ++i) {
            for (const char *type : {"IpAmpPower", "IpAmpSet"}) {
                if (all[i].find(std::string("Packet-Type:") + type + "\r\n") != std::string::npos)
                    order.push_back(type);
            }
        }
        // Power goes first and the settled volume follows it, instead of being lost or sent ahead.
        QCOMPARE(order, (std::vector<std::string>{"IpAmpPower", "IpAmpSet"}));
        const OrvTerminal t = *amps->find(id);
        QCOMPARE(t.powerSwitch, 1);
        QCOMPARE(t.broVol, 63);
        QVERIFY(QTest::qWaitFor([&] { return cellText(form, id, "Volume") == "63"; }, 3000));
        // Rows pushed after the two writes must not undo the power switch in the registry.
        QCOMPARE(amps->find(id)->powerSwitch, 1); // the pushed rows do not undo it
    }

    // The amplifier form's defaults and transport buttons open their dialogs.
    void amplifierDialogs()
    {
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        DialogPilot pilot;
        // Defaults and transport open without a selection. The first threshold click opens
        // nothing, so only three dialogs are recorded.
        form.defaultButton()->click();
        form.transportButton()->click();
        form.thresholdButton()->click(); // no current row yet: nothing
        form.tableView()->selectRow(0);
        form.thresholdButton()->click();
        QCOMPARE(pilot.classes,
                 (QStringList{"OrvTerDefaultSetCtr", "OrvSetTCPForm", "OrvSetAmpFormCtr"}));
    }

    void speakerCheck_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QStringList>("messages");
        // Status 2 and status 0 both give the not-idle message and no packet. Status 1, idle,
        // sends one check and shows no message.
        QTest::newRow("busy") << 2 << 0
                              << QStringList{"Can't check speaker when terminal not idle!"};
        QTest::newRow("offline") << 0 << 0
                                 << QStringList{"Can't check speaker when terminal not idle!"};
        QTest::newRow("idle") << 1 << 1 << QStringList{};
    }

    // Only an idle amplifier's speaker is checked; a busy one gets the message and no packet.
    void speakerCheck()
    {
        QFETCH(int, status);
        QFETCH(int, sent);
        QFETCH(QStringList, messages);
        const int id = 16;
        // Sets the status and speaker 1 so each row starts from a known speaker value.
        exec("update ipamp set status = " + std::to_string(status) +
             ", speaker = 1 where terminalId = " + std::to_string(id));
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        // Waits until the registry has the new status, since the speaker check tests the status
        // the client knows.
        QVERIFY(refreshUntil(form, [&] {
            OrvTerminal t;
            return OrvPlayTermListMgr::instance()->get(id, &t) && t.status == status;
        }));
        form.controller()->selectIds({id});
        const size_t from = m_server->received().size();
        DialogPilot pilot;
        form.speakerCheckButton()->click();
        QCOMPARE(pilot.messages, messages);
        QCOMPARE(sentSince(from, "IpAmpSpkCheck"), sent);
        if (sent) {
            // The server reports the check running, then its result.
            QVERIFY(QTest::qWaitFor([&] { return cellText(form, id, "Speaker") == "Checking"; },
                                    3000));
            QVERIFY(
                QTest::qWaitFor([&] { return cellText(form, id, "Speaker") == "Pass"; }, 3000));
        }
    }

    // Power and volume go to every selected amplifier.
    void amplifierPowerAndVolume()
    {
        // Both amplifiers on, at volume 50 and idle, so switching off and setting 72 are changes.
        exec("update ipamp set power = 1, broVol = 50, status = 1 where terminalId in (17, 18)");
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] { return cellText(form, 18, "Volume") == "50"; }));
        form.controller()->selectIds({17, 18});
        size_t from = m_server->received().size();
        std::string last;
        form.powerOffButton()->click();
        // One IpAmpPower per selected amplifier; the latest carries "Power":"0" in its JSON body.
        QCOMPARE(sentSince(from, "IpAmpPower", &last), 2);
        QVERIFY(last.find("\"Power\":\"0\"") != std::string::npos);
        QVERIFY(QTest::qWaitFor([&] { return cellText(form, 17, "Power") == "close"; }, 3000));

        from = m_server->received().size();
        // The slider and the spin box are linked, so the spin box follows the slider to 72.
        form.volumeSlider()->setValue(72);
        QCOMPARE(form.volumeSpin()->value(), 72);
        // The direct call sends at once, two writes for two amplifiers, without waiting for the
        // settle timer.
        form.slot_applyVolume();
        QCOMPARE(sentSince(from, "IpAmpSet", &last), 2);
        QVERIFY(last.find("\"BroVol\":\"72\"") != std::string::npos);
        QVERIFY(QTest::qWaitFor([&] { return cellText(form, 17, "Volume") == "72"; }, 3000));
        // Nothing changed: nothing sent.
        from = m_server->received().size();
        // The value already applied is not sent again.
        form.slot_applyVolume();
        QCOMPARE(sentSince(from, "IpAmpSet"), 0);
    }

    // Power and volume need every selected amplifier online: with an offline one selected they
    // are disabled with the reason (naming it) on hover, refused when called anyway, and they
    // come back as soon as the amplifier is pushed online.
    void offlineAmplifiersRefusePowerAndVolume()
    {
        // Amplifier 15 offline and 16 online, both off and at volume 30.
        exec("update ipamp set status = 0, power = 0, broVol = 30 where terminalId = 15");
        exec("update ipamp set status = 1, power = 0, broVol = 30 where terminalId = 16");
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] {
            return cellText(form, 15, "Status") == "Off Line" &&
                   cellText(form, 16, "Status") == "Idle";
        }));
        QWidget *const controls[] = {form.powerOnButton(), form.powerOffButton(),
                                     form.volumeSlider(), form.volumeSpin()};
        // Only online amplifiers selected: the controls are enabled and have no tooltip.
        form.controller()->selectIds({16});
        for (QWidget *w : controls) {
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
            QCOMPARE(w->toolTip(), QString());
        }

        // Adding offline 15 disables all four controls, and each shows the reason naming that
        // amplifier.
        form.controller()->selectIds({15, 16});
        const QString reason =
            "Offline amplifiers cannot be switched or set: " + cellText(form, 15, "Name");
        for (QWidget *w : controls) {
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
            QCOMPARE(w->toolTip(), reason);
        }
        // What does not need the amplifier online stays.
        QVERIFY(form.editButton()->isEnabled());
        QVERIFY(form.thresholdButton()->isEnabled());

        size_t from = m_server->received().size();
        {
            DialogPilot pilot;
            // Each direct call shows the reason once, two messages in all, and sends nothing.
            form.slot_powerOn();
            form.volumeSpin()->setValue(66);
            form.slot_applyVolume();
            QCOMPARE(pilot.messages, (QStringList{reason, reason}));
        }
        QCOMPARE(sentSince(from, "IpAmpPower"), 0);
        QCOMPARE(sentSince(from, "IpAmpSet"), 0);
        // The refused volume box returns to the amplifier's own 30 instead of keeping 66.
        QCOMPARE(form.volumeSpin()->value(), 30); // back to what the amplifier has

        exec("update ipamp set status = 1 where terminalId = 15");
        std::string json;
        QVERIFY(
            m_server->store().select("select * from ipamp where terminalId = 15", &json, nullptr));
        // Pushing 15 as online must re-enable the controls without changing the selection.
        m_server->pushSqlConfig("ipamp", json);
        QVERIFY(QTest::qWaitFor([&] { return form.powerOnButton()->isEnabled(); }, 3000));
        QCOMPARE(form.controller()->selectedIds(), (QVector<int>{15, 16}));
        for (QWidget *w : controls)
            QCOMPARE(w->toolTip(), QString());
        from = m_server->received().size();
        form.powerOnButton()->click();
        // Power now goes to both selected amplifiers.
        QCOMPARE(sentSince(from, "IpAmpPower"), 2);
    }

    // The mic04 volume buttons step the slider; the settled value goes out as the volume-only
    // write and shows in the value label.
    void m04VolumeButtons()
    {
        exec("update mic04 set broVol = 40 where terminalId = 165");
        OrvM04InfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] { return cellText(form, 165, "Volume") == "40"; }));
        form.controller()->selectIds({165});
        // Selecting panel 165 loads its volume 40 into the slider.
        QCOMPARE(form.volumeSlider()->value(), 40);
        const size_t from = m_server->received().size();
        // Each button steps by one, so up, up, down gives 41.
        form.volumeUpButton()->click();
        form.volumeUpButton()->click();
        form.volumeDownButton()->click();
        QCOMPARE(form.volumeSlider()->value(), 41);
        // The three steps settle into a single write carrying the final value 41.
        QVERIFY(QTest::qWaitFor([&] { return sentSince(from, "IpAmpSet") == 1; }, 3000));
        std::string last;
        sentSince(from, "IpAmpSet", &last);
        QVERIFY(last.find("\"BroVol\":\"41\"") != std::string::npos);
        QCOMPARE(form.volumeLabel()->text(), QStringLiteral("41"));
        QVERIFY(QTest::qWaitFor([&] { return cellText(form, 165, "Volume") == "41"; }, 3000));

        // Another panel chosen before the change settled: the change still goes to 165.
        exec("update mic04 set broVol = 70 where terminalId = 164");
        QVERIFY(refreshUntil(form, [&] { return cellText(form, 164, "Volume") == "70"; }));
        form.controller()->selectIds({165});
        const size_t again = m_server->received().size();
        // One step on 165, then the selection moves to 164 before the change settles.
        form.volumeUpButton()->click();
        form.controller()->selectIds({164});
        // The pending change is sent at once for 165 with 42 when the selection moves, without
        // waiting for the timer.
        QCOMPARE(sentSince(again, "IpAmpSet", &last), 1);
        QVERIFY(last.find("\"Id\":\"165\"") != std::string::npos);
        QVERIFY(last.find("\"BroVol\":\"42\"") != std::string::npos);
        // The slider and label then show panel 164's 70.
        QCOMPARE(form.volumeSlider()->value(), 70);
        QCOMPARE(form.volumeLabel()->text(), QStringLiteral("70"));
    }

    void ttsRename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent");
        // A non-ASCII name sends one rename. An empty entry means retype the current name, which
        // sends none.
        QTest::newRow("new name") << QString::fromUtf8("播报单元") << 1;
        QTest::newRow("same name") << QString() << 0;
    }

    // Double-click renames a TTS unit through the name dialog; an unchanged name sends nothing.
    void ttsRename()
    {
        QFETCH(QString, typed);
        QFETCH(int, sent);
        const int id = 201;
        OrvTtsInfoForm form;
        QVERIFY(showAndFill(form));
        const QString before = cellText(form, id, "Name");
        // Retypes the name the row already shows.
        if (typed.isEmpty())
            typed = before;
        form.controller()->selectIds({id});
        const size_t from = m_server->received().size();
        DialogPilot pilot;
        // The pilot types this text into the name dialog and accepts it.
        pilot.nameToType = typed;
        form.editButton()->click();
        QCOMPARE(pilot.classes, QStringList{"BaseSetNameDialog"});
        std::string last;
        // TTs01Name packets since the snapshot: one for a new name, none for the same name.
        QCOMPARE(sentSince(from, "TTs01Name", &last), sent);
        if (sent) {
            // The packet holds the UTF-8 bytes of the typed name.
            QVERIFY(last.find(typed.toStdString()) != std::string::npos);
            QVERIFY(QTest::qWaitFor([&] { return cellText(form, id, "Name") == typed; }, 3000));
        }
    }

    void filterBox_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QList<int>>("expected");
        // Demo amplifiers: 3 and 4 are "Playground North" and "Playground South", amplifier n
        // has the address 192.168.10.(100 + n).
        QTest::newRow("by name, any case") << QStringLiteral("playground") << QList<int>{3, 4};
        QTest::newRow("by id") << QStringLiteral("21") << QList<int>{21};
        QTest::newRow("by address") << QStringLiteral("10.105") << QList<int>{5};
        QTest::newRow("no match") << QStringLiteral("zzzz") << QList<int>{};
    }

    // The filter box keeps the rows whose name, id or address hold the text.
    void filterBox()
    {
        QFETCH(QString, needle);
        QFETCH(QList<int>, expected);
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        OrvTerBaseCtr *ctrl = form.controller();
        const int all = ctrl->rowCount();
        // keyClicks types one character at a time, so the filter is applied after each key.
        QTest::keyClicks(form.filterEdit(), needle);
        QList<int> shown;
        // Collects the ids of the rows left visible; both lists are sorted because row order is
        // not under test.
        for (int r = 0; r < ctrl->visibleRowCount(); ++r)
            shown << ctrl->idOfRow(r);
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(shown, expected);
        form.filterEdit()->clear();
        // Clearing the box shows every row again.
        QCOMPARE(ctrl->visibleRowCount(), all);
    }

    // Terminals of every family in the server's tables: {online, offline}.
    QPair<int, int> serverCounts()
    {
        int online = 0;
        int offline = 0;
        // Every terminal table the status area covers; callservergroup is not among them.
        for (const char *table :
             {"mic11", "mic02", "mic04", "m12", "capm03", "firealarm", "ipamp", "tts01"}) {
            std::vector<sim::SimStore::Row> rows;
            // A failed query returns {-1, -1}, which the caller's online > 0 check rejects.
            if (!m_server->store().query(std::string("select status from ") + table, &rows))
                return {-1, -1};
            for (const sim::SimStore::Row &r : rows)
                ++(r.at(0).second == "0" ? offline : online);
        }
        return {online, offline};
    }

    void pushTable(const std::string &table, const std::string &where)
    {
        std::string json;
        QVERIFY(
            m_server->store().select("select * from " + table + " where " + where, &json, nullptr));
        m_server->pushSqlConfig(table, json);
    }

    // The status area counts the online, offline and alarmed terminals of every family and
    // follows pushed changes; the alarm count opens the first terminal in alarm, selected, in
    // its own form (amplifiers before fire-alarm interfaces, each by id).
    void statusAreaCountsLiveAndOpensTheAlarm()
    {
        // Clears every alarm source in the store: warning status, temperature thresholds and short
        // circuits. The lowest fire-alarm interface is set online.
        exec("update ipamp set status = 1 where status = 4");
        exec("update ipamp set warnTempThreshold = -1");
        exec("update firealarm set shortCircuit = 0");
        exec("update firealarm set status = 1 where terminalId = (select min(terminalId) from "
             "firealarm)");
        std::vector<sim::SimStore::Row> fire;
        QVERIFY(m_server->store().query("select min(terminalId) from firealarm", &fire));
        // The id is returned as text and parsed.
        const int fireId = std::stoi(fire.at(0).at(0).second);
        // Earlier tests changed the tables behind the registries' backs: read them afresh.
        OrvPlayTermListMgr::instance()->requestList();
        OrvMicListMgr::instance()->requestList();
        OrvTtsListMgr::instance()->requestList();
        OrvFAlarmListMgr::instance()->requestList();
        OrvCapListMgr::instance()->requestList();
        OrvM02ListMgr::instance()->requestList();
        OrvM04ListMgr::instance()->requestList();
        OrvM12ListMgr::instance()->requestList();

        // Registers the forms before the window is built, so the window can open them.
        orvRegisterTerminalForms();
        InfoCenterMgr window(m_center, 0);
        window.show();
        auto *bar = window.findChild<OrvTerminalStatusBar *>();
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        // Waits until both the counters and the three label texts show the given numbers.
        const auto shows = [bar](int online, int offline, int alarmed) {
            return QTest::qWaitFor(
                [&] {
                    const OrvTerminalStatusBar::Counts c = bar->shown();
                    return c.online == online && c.offline == offline && c.alarmed == alarmed &&
                           bar->onlineLabel()->text() == QStringLiteral("Online: %1").arg(online) &&
                           bar->offlineLabel()->text() ==
                               QStringLiteral("Offline: %1").arg(offline) &&
                           bar->alarmButton()->text() == QStringLiteral("Alarm: %1").arg(alarmed);
                },
                3000);
        };
        QPair<int, int> counts = serverCounts();
        // Counts come from the store, so the expected values follow whatever earlier tests left.
        QVERIFY(counts.first > 0 && counts.second >= 0);
        QVERIFY2(shows(counts.first, counts.second, 0), qPrintable(QStringLiteral("%1/%2/%3")
                                                                       .arg(bar->shown().online)
                                                                       .arg(bar->shown().offline)
                                                                       .arg(bar->shown().alarmed)));
        QVERIFY(!bar->alarmButton()->isEnabled());

        // An amplifier goes offline: one online fewer, one offline more.
        exec("update ipamp set status = 0 where terminalId = 6");
        exec("update ipamp set status = 1 where terminalId = 9");
        pushTable("ipamp", "terminalId in (6, 9)");
        counts = serverCounts();
        QVERIFY(shows(counts.first, counts.second, 0));

        // A short-circuited channel and an amplifier warning: two in alarm, and an offline
        // amplifier's warning counts as offline only.
        exec("update firealarm set shortCircuit = 4 where terminalId = " + std::to_string(fireId));
        pushTable("firealarm", "terminalId = " + std::to_string(fireId));
        exec("update ipamp set status = 4 where terminalId = 9");
        exec("update ipamp set warnTempThreshold = 10, ampTemp = 50 where terminalId = 6");
        pushTable("ipamp", "terminalId in (6, 9)");
        QVERIFY(shows(counts.first, counts.second, 2));
        QVERIFY(bar->alarmButton()->isEnabled());

        // Switches to the talk-station form so the alarm click has to change form.
        window.showMicInfoForm();
        bar->alarmButton()->click();
        // Amplifiers come before fire-alarm interfaces, so the amplifier form opens with 9
        // selected.
        auto *amps = qobject_cast<OrvPlayerInfoForm *>(window.currentForm());
        QVERIFY(amps);
        QVERIFY(QTest::qWaitFor(
            [&] { return amps->controller()->selectedIds() == QVector<int>{9}; }, 3000));

        // The amplifier recovers: the fire-alarm interface is the first one now, and its form
        // opens for the first time with it selected.
        exec("update ipamp set status = 1 where terminalId = 9");
        pushTable("ipamp", "terminalId = 9");
        QVERIFY(shows(counts.first, counts.second, 1));
        // The fire-alarm form does not exist until the alarm button opens it.
        QVERIFY(!window.form(InfoCenterMgr::FAlarmForm));
        bar->alarmButton()->click();
        auto *alarms = qobject_cast<OrvFAlarmInfoForm *>(window.currentForm());
        QVERIFY(alarms);
        QVERIFY(QTest::qWaitFor(
            [&] { return alarms->controller()->selectedIds() == QVector<int>{fireId}; }, 5000));

        // Clears the alarms and pushes all fire-alarm rows and amplifier 6, so the count returns
        // to 0 and the button is disabled again.
        exec("update firealarm set shortCircuit = 0");
        exec("update ipamp set warnTempThreshold = -1");
        pushTable("firealarm", "1");
        pushTable("ipamp", "terminalId = 6");
        QVERIFY(shows(counts.first, counts.second, 0));
        QVERIFY(!bar->alarmButton()->isEnabled());
    }

    // An unnamed talk station has one name: its table, the station picker, the call
    // candidates, the group table and the group editor all say "M11_<id>"; pickers list by id.
    void oneDisplayNameEverywhere()
    {
        std::vector<sim::SimStore::Row> before;
        // Saves the station's name so it can be put back at the end.
        QVERIFY(m_server->store().query("select name from mic11 where terminalId = 104", &before));
        exec("update mic11 set name = '' where terminalId = 104");
        // Group 1 lists 104 first, so it heads the group cell and the editor's member rows.
        exec("update callservergroup set terminalId = '104 101' where groupId = 1");
        const QString name = QStringLiteral("M11_104");

        OrvMicInfoForm stations;
        QVERIFY(showAndFill(stations));
        QVERIFY(refreshUntil(stations, [&] { return cellText(stations, 104, "Name") == name; }));

        // True when the items are in ascending id order.
        const auto byId = [](const auto &items) {
            return std::is_sorted(items.begin(), items.end(),
                                  [](const auto &a, const auto &b) { return a.id < b.id; });
        };
        const std::vector<OrvChoiceItem> choices = OrvTalkCandidates::stationChoices();
        QVERIFY(byId(choices));
        const auto choice = std::find_if(choices.begin(), choices.end(),
                                         [](const OrvChoiceItem &c) { return c.id == 104; });
        QVERIFY(choice != choices.end());
        // The picker shows the display name followed by the id, "M11_104 (104)".
        QCOMPARE(choice->text, name + QStringLiteral(" (104)"));
        QVERIFY(byId(OrvTalkCandidates::groupChoices()));

        OrvMicListMgr *mics = OrvMicListMgr::instance();
        // Loads the call candidates of station 101 (0 means success); 104 must be among them under
        // the same name.
        QCOMPARE(mics->requestBookList(TermKinds::MicCallCandidates, 101), 0);
        const std::vector<OrvCandidateRow> calls =
            OrvTalkCandidates::callRows(mics->candidateList(TermKinds::MicCallCandidates), 101);
        QVERIFY(byId(calls));
        const auto call = std::find_if(calls.begin(), calls.end(),
                                       [](const OrvCandidateRow &r) { return r.id == 104; });
        QVERIFY(call != calls.end());
        QCOMPARE(call->cells.at(0), name);

        OrvMicGroupInfoForm groups;
        QVERIFY(showAndFill(groups));
        QVERIFY(refreshUntil(groups, [&] {
            // The group cell begins with the name of its first member, 104.
            return cellText(groups, 1, "Server Mic").startsWith(name + QStringLiteral(", "));
        }));
        const std::optional<OrvCallServiceGroup> group = OrvMicGroupListMgr::instance()->find(1);
        QVERIFY(group);
        OrvMicGroupEditDialog editor(*group);
        QTableWidget *table = editor.memberTable();
        // Row 0 of the member table is station 104 with the same display name.
        QCOMPARE(table->item(0, OrvMicGroupEditDialog::ColId)->text(), QStringLiteral("104"));
        QCOMPARE(table->item(0, OrvMicGroupEditDialog::ColName)->text(), name);
        // After the members, the other stations by id.
        for (int r = 3; r < table->rowCount(); ++r)
            QVERIFY(table->item(r - 1, 0)->text().toInt() < table->item(r, 0)->text().toInt());

        // Writes back the saved name.
        exec("update mic11 set name = '" + before.at(0).at(0).second + "' where terminalId = 104");
    }

    void nameFieldsRefusePastTheirLimit_data()
    {
        QTest::addColumn<QString>("field");
        // The limit counts UTF-8 bytes, except for the talk station, which counts cells where a
        // Chinese character takes two.
        QTest::addColumn<int>("limit");  // in the field's unit
        QTest::addColumn<bool>("cells"); // a Chinese character takes two, else UTF-8 bytes
        QTest::newRow("tts rename") << "tts" << 32 << false;
        QTest::newRow("talk station") << "mic11" << 16 << true;
        QTest::newRow("mic02 panel") << "mic02" << 32 << false;
        QTest::newRow("mic04 panel") << "mic04" << 32 << false;
        QTest::newRow("m12 terminal") << "m12" << 32 << false;
        QTest::newRow("capture unit") << "cap" << 32 << false;
        QTest::newRow("fire alarm") << "falarm" << 32 << false;
        QTest::newRow("fire alarm channel") << "channel" << 32 << false;
        QTest::newRow("call group") << "group" << 32 << false;
    }

    // Every name field takes typed text up to its limit and refuses the character that would
    // pass it, counted as the receiving side counts; the tooltip states the limit.
    void nameFieldsRefusePastTheirLimit()
    {
        QFETCH(QString, field);
        QFETCH(int, limit);
        QFETCH(bool, cells);
        std::unique_ptr<QWidget> dialog;
        // Real terminals of each family: the dialogs read their books.
        const auto mic = [](int id) {
            OrvMic m;
            m.terminalId = id;
            return m;
        };
        OrvM12 m12;
        m12.terminalId = 121;
        // Picks the dialog for the field; any key not matched opens the group editor.
        if (field == "tts")
            dialog.reset(new BaseSetNameDialog);
        else if (field == "mic11")
            dialog.reset(new OrvM11SettingDialog(mic(101)));
        else if (field == "mic02")
            dialog.reset(new OrvM02SettingDialog(mic(141)));
        else if (field == "mic04")
            dialog.reset(new OrvM04SettingDialog(mic(161)));
        else if (field == "m12")
            dialog.reset(new OrvM12SettingDialog(m12));
        else if (field == "cap")
            dialog.reset(new OrvSetCapDialog(OrvCap()));
        else if (field == "falarm")
            dialog.reset(new OrvFAlarmSettingDialog(OrvFAlarm()));
        else if (field == "channel")
            dialog.reset(new OrvFAlarmChannelDialog(OrvFAlarmChannel()));
        else
            dialog.reset(new OrvMicGroupEditDialog);
        // The channel dialog names its edit "fEditChannelName"; every other dialog uses
        // "fEditName".
        auto *edit = dialog->findChild<QLineEdit *>(
            field == "channel" ? QStringLiteral("fEditChannelName") : QStringLiteral("fEditName"));
        QVERIFY(edit);
        QVERIFY(!edit->toolTip().isEmpty());
        QVERIFY(edit->toolTip().contains(QString::number(limit)));
        dialog->show();

        // "中" is 3 bytes in UTF-8 and 2 cells; "a" is 1 of each.
        const int wide = cells ? 2 : 3;
        const auto typeAll = [edit](const QString &text) {
            edit->clear();
            edit->setFocus();
            // Sends each character as its own key press carrying that text, so the field checks
            // the limit on every keystroke.
            for (const QChar c : text) { // as typed, one key at a time
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
            return edit->text();
        };
        // Typing limit + 5 letters keeps exactly limit of them.
        QCOMPARE(typeAll(QString(limit + 5, QLatin1Char('a'))), QString(limit, QLatin1Char('a')));
        const QString chinese(limit, QChar(0x4E2D));
        // Only whole Chinese characters that fit are kept: 32 / 3 = 10 for a byte limit, 16 / 2 =
        // 8 for the cell limit.
        QCOMPARE(typeAll(chinese), chinese.left(limit / wide));
        // Mixed: what is left after the ASCII start takes as many Chinese as fit, no more.
        const QString start(limit - wide - 1, QLatin1Char('a'));
        QCOMPARE(typeAll(start + QString(3, QChar(0x4E2D))), start + QChar(0x4E2D));
        // A paste past the limit is refused whole; one that fits goes in.
        edit->clear();
        // A paste one unit over the limit is refused whole, leaving the field empty.
        edit->insert(QString(limit + 1, QLatin1Char('b')));
        QCOMPARE(edit->text(), QString());
        // A paste of exactly the limit is accepted.
        edit->insert(QString(limit, QLatin1Char('b')));
        QCOMPARE(edit->text(), QString(limit, QLatin1Char('b')));
    }

    // The amplifier defaults dialog sets its power and volume on the selected rows: without a
    // selection those controls are disabled.
    void defaultsControlsNeedASelection()
    {
        // Asks for the amplifier list again before the dialog builds its table; the test needs at
        // least two rows to select row 1.
        OrvPlayTermListMgr::instance()->requestList();
        OrvTerDefaultSetCtr dialog;
        QVERIFY(dialog.table()->rowCount() > 1);
        QWidget *const controls[] = {dialog.powerOnButton(), dialog.powerOffButton(),
                                     dialog.volumeBox(), dialog.volumeSlider()};
        for (QWidget *w : controls)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // Selecting a row enables all four controls, and clearing the selection disables them
        // again.
        dialog.table()->selectRow(1);
        for (QWidget *w : controls)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        dialog.table()->clearSelection();
        for (QWidget *w : controls)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }

    void mainWindowButtons_data()
    {
        // The form slot goes through the data table as an int and is cast back to FormSlot.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("className");
        QTest::newRow("amplifiers")
            << int(InfoCenterMgr::PlayerForm) << QStringLiteral("OrvPlayerInfoForm");
        QTest::newRow("talk stations")
            << int(InfoCenterMgr::MicForm) << QStringLiteral("OrvMicInfoForm");
        QTest::newRow("tts") << int(InfoCenterMgr::TtsForm) << QStringLiteral("OrvTtsInfoForm");
        QTest::newRow("capture") << int(InfoCenterMgr::CaptureForm)
                                 << QStringLiteral("OrvCapInfoForm");
        QTest::newRow("mic02") << int(InfoCenterMgr::M02Form) << QStringLiteral("OrvM02InfoForm");
        QTest::newRow("mic04") << int(InfoCenterMgr::M04Form) << QStringLiteral("OrvM04InfoForm");
        QTest::newRow("m12") << int(InfoCenterMgr::M12Form) << QStringLiteral("OrvM12InfoForm");
        QTest::newRow("fire alarm")
            << int(InfoCenterMgr::FAlarmForm) << QStringLiteral("OrvFAlarmInfoForm");
        QTest::newRow("groups") << int(InfoCenterMgr::MicGroupForm)
                                << QStringLiteral("OrvMicGroupInfoForm");
    }

    // Registered forms open from their main-window buttons and fill their tables.
    void mainWindowButtons()
    {
        QFETCH(int, slot);
        QFETCH(QString, className);
        orvRegisterTerminalForms();
        InfoCenterMgr window(m_center, 0);
        window.show();
        const auto formSlot = static_cast<InfoCenterMgr::FormSlot>(slot);
        QToolButton *button = window.formButton(formSlot);
        QVERIFY(button);
        // The window opens on the amplifiers; another form's button first, then this one.
        const auto other = formSlot == InfoCenterMgr::PlayerForm ? InfoCenterMgr::MicForm
                                                                 : InfoCenterMgr::PlayerForm;
        window.formButton(other)->click();
        button->click();
        QWidget *current = window.currentForm();
        QVERIFY(current);
        // The class name proves that the button opened the expected form type.
        QCOMPARE(QString::fromLatin1(current->metaObject()->className()), className);
        auto *form = qobject_cast<OrvTerInfoFormBase *>(current);
        QVERIFY(form);
        // The form must also fill its table once shown through the window.
        QVERIFY(QTest::qWaitFor([&] { return form->controller()->rowCount() > 0; }, 5000));
        QVERIFY(form->isVisible());
    }

    // After a reconnect a shown form asks for its list again and shows what changed on the
    // server unannounced; a form never shown stays unasked until it shows.
    void restoredSessionReloadsShownForms()
    {
        OrvPlayerInfoForm shown;
        QVERIFY(showAndFill(shown));
        // A form that is created but never shown.
        OrvMicInfoForm hidden;
        const QString before = cellText(shown, 2, "Name");
        const size_t from = m_server->received().size();
        // The store changes with no push, so only a fresh list can show the new name.
        exec("update ipamp set name='Renamed offline' where terminalId=2"); // no push
        const int fills = shown.showAllCount();
        // Emits the signal a restored session raises, the same signal a reconnect would send.
        emit OrvSessionEvents::instance()->sessionRestored();
        QVERIFY(QTest::qWaitFor([&] { return shown.showAllCount() > fills; }, 5000));
        QCOMPARE(cellText(shown, 2, "Name"), QStringLiteral("Renamed offline"));
        // The hidden form has never asked for its list, and exactly one SqlConfig went out, from
        // the shown form.
        QVERIFY(!hidden.listRequested());
        QCOMPARE(sentSince(from, "SqlConfig"), 1);
        // Puts the original name back.
        exec("update ipamp set name='" + before.toStdString() + "' where terminalId=2");
    }
};

// Creates the QApplication and runs every private slot as a test. The moc include supplies the
// meta-object code for the Q_OBJECT class declared in this source file.
QTEST_MAIN(TstTerminalForms)
#include "tst_terminal_forms.moc"
