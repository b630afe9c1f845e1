// The table behaviour every terminal form shares, against the in-process simulator: the loading
// notice and the failed list with its retry, the busy cursor over a blocking request, the tip
// after a write and the reason of a failed one, sorting by a head (kept over pushes), Enter and
// Delete, fitted and remembered columns, tooltips on cut cells and the cause of an alarm.
#include <BaseMessageDialog.h>
#include <MsgTips.h>
#include <MsgTipsGroup.h>
#include <OrvFAlarmInfoForm.h>
#include <OrvFAlarmListMgr.h>
#include <OrvManageCenter.h>
#include <OrvPlayerInfoForm.h>
#include <OrvTerBaseCtr.h>
#include <OrvTerTableKit.h>
#include <OrvTerWriteFeedback.h>
#include <OrvTerminalInstall.h>
#include <SimServer.h>
#include <SimStore.h>
#include "../common/TerminalFormPilot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>

namespace {



// Ids of the rows as the view shows them, top down.
QVector<int> viewIds(const OrvTerInfoFormBase &form)
{
    QVector<int> ids;
    for (int r = 0; r < form.controller()->visibleRowCount(); ++r)
        ids << form.controller()->idOfRow(r);
    return ids;
}

// Texts of one column as the view shows them, top down.
QStringList viewTexts(const OrvTerInfoFormBase &form, int column)
{
    QStringList texts;
    const QAbstractItemModel *proxy = form.controller()->proxy();
    for (int r = 0; r < proxy->rowCount(); ++r)
        texts << proxy->index(r, column).data().toString();
    return texts;
}

void clickHead(OrvTerInfoFormBase &form, int column)
{
    QHeaderView *header = form.tableView()->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, header->height() / 2));
}

} // namespace

class TstTerminalTables : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sim::SimServer> m_server;
    OrvManageCenter *m_center = nullptr; // lives as long as the process (see the list managers)
    QTemporaryDir m_dir;

    void exec(const std::string &sql)
    {
        std::string error;
        QVERIFY2(m_server->store().exec(sql, &error), (sql + ": " + error).c_str());
    }

    void push(const std::string &table, int id)
    {
        std::string json;
        QVERIFY(m_server->store().select("select * from " + table +
                                             " where terminalId = " + std::to_string(id),
                                         &json, nullptr));
        m_server->pushSqlConfig(table, json);
    }

    static bool showAndFill(OrvTerInfoFormBase &form)
    {
        form.resize(1200, 600);
        form.show();
        return QTest::qWaitFor([&] { return form.showAllCount() > 0; }, 5000) &&
               form.controller()->rowCount() > 0;
    }

    static bool refreshUntil(OrvTerInfoFormBase &form, const std::function<bool()> &pred)
    {
        const int shown = form.showAllCount();
        form.slot_refresh();
        return QTest::qWaitFor([&] { return form.showAllCount() > shown && pred(); }, 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path()); // config.ini lives in the working directory
        QApplication::setQuitOnLastWindowClosed(false);
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        m_server = std::make_unique<sim::SimServer>(o);
        QVERIFY(m_server->start());
        m_center = new OrvManageCenter;
        orvInstallTerminalManagers(m_center);
        m_center->setServer("127.0.0.1", m_server->port());
        QCOMPARE(m_center->setUser("admin", "admin123"), 0);
        m_center->startWorker();
        QVERIFY(QTest::qWaitFor([&] { return m_center->state() == StateLoggedIn; }, 5000));
    }

    void cleanup()
    {
        m_server->setReplyDelayMs(0);
        m_server->setSilent(false);
        QFile::remove(QStringLiteral("config.ini"));
    }

    void cleanupTestCase() { m_center->stopWorker(); }

    void compareCells_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        const struct
        {
            const char *a;
            const char *b;
            int sign;
        } cases[] = {
            {"2", "10", -1},                // numbers by value, not by text
            {"-5", "3", -1},                // signs count
            {"36.5", "36.25", 1},           // and fractions
            {"10.0.0.9", "10.0.0.10", -1},  // addresses by each part's value
            {"9.1.1.1", "192.168.1.1", -1}, // the first part decides
            {"192.168.10.101", "192.168.9.250", 1},
            {"Room 9", "Room 10", -1}, // runs of digits inside names
            {"M11_007", "M11_12", -1}, // leading zeros do not make a number bigger
            {"abc", "ABD", -1},        // letters without regard to case
            {"Lobby", "Lobby", 0},
            {"", "1", -1}, // empty cells first
            {"Off Line", "Idle", 1},
        };
        for (const auto &c : cases)
            QTest::newRow(QByteArray(c.a) + " vs " + c.b)
                << QString::fromUtf8(c.a) << QString::fromUtf8(c.b) << c.sign;
    }

    // The order of cells: numbers, addresses and names with numbers as an operator reads them;
    // the order is antisymmetric.
    void compareCells()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int ab = OrvTerTableKit::compareCells(a, b);
        const int ba = OrvTerTableKit::compareCells(b, a);
        QCOMPARE((ab > 0) - (ab < 0), sign);
        QCOMPARE((ba > 0) - (ba < 0), -sign);
    }

    // Until its list comes the table says it is loading, not that it is empty; a request that
    // waits longer than 300 ms puts up the busy cursor, and takes it down when it ends.
    void loadingThenLoaded()
    {
        m_server->setReplyDelayMs(1200);
        OrvFAlarmInfoForm form;
        form.resize(1000, 500);
        QVERIFY(form.isLoading());
        form.show();
        QVERIFY(form.tableNotice()->isShown());
        QCOMPARE(form.statusLabel()->text(), QStringLiteral("Loading..."));

        // Seen from timers that run inside the blocking wait.
        bool cursorEarly = true;
        int cursorLate = -1;
        bool loadingLate = false;
        QTimer::singleShot(100, &form, [&] { cursorEarly = QApplication::overrideCursor(); });
        QTimer::singleShot(700, &form, [&] {
            cursorLate =
                QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
            loadingLate = form.isLoading() && form.tableNotice()->isShown() &&
                          form.statusLabel()->text() == QLatin1String("Loading...");
        });
        QVERIFY(QTest::qWaitFor([&] { return form.showAllCount() > 0; }, 6000));
        QVERIFY(!cursorEarly);
        QCOMPARE(cursorLate, int(Qt::BusyCursor));
        QVERIFY(loadingLate);
        QVERIFY(QTest::qWaitFor([] { return !QApplication::overrideCursor(); }, 3000));
        QVERIFY(!form.isLoading());
        QVERIFY(!form.tableNotice()->isShown());
        QVERIFY(form.retryButton()->isHidden());
        QCOMPARE(form.statusLabel()->text(),
                 QStringLiteral("Total: %1").arg(form.controller()->rowCount()));
    }

    // A list the server does not answer says so with a retry; the retry loads it.
    void failedThenRetry()
    {
        m_server->setSilent(true);
        OrvFAlarmInfoForm form;
        form.resize(1000, 500);
        form.show();
        QVERIFY(QTest::qWaitFor([&] { return form.listFailed(); }, 8000));
        QVERIFY(!form.isLoading());
        QVERIFY(form.tableNotice()->isShown());
        QVERIFY(form.tableNotice()->text().contains(QLatin1String("could not be read")));
        QVERIFY(form.statusLabel()->text().contains(QLatin1String("could not be read")));
        QVERIFY(form.retryButton()->isVisible());
        QCOMPARE(form.controller()->rowCount(), 0);

        m_server->setSilent(false);
        QTest::qWait(100);
        QTest::mouseClick(form.retryButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return form.showAllCount() > 0; }, 5000));
        QVERIFY(!form.listFailed());
        QVERIFY(form.controller()->rowCount() > 0);
        QVERIFY(!form.tableNotice()->isShown());
        QVERIFY(form.retryButton()->isHidden());
    }

    // Clicking a head sorts by it: ids as numbers, addresses by their parts, both ways.
    void sortByHead()
    {
        exec("update ipamp set ip = '10.0.0.10' where terminalId = 1");
        exec("update ipamp set ip = '10.0.0.9' where terminalId = 2");
        exec("update ipamp set ip = '9.1.1.1' where terminalId = 3");
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] { return form.controller()->rowCount() >= 12; }));
        const int idColumn = columnOfHead(form, QStringLiteral("Code"));
        const int ipColumn = columnOfHead(form, QStringLiteral("IP"));
        QVERIFY(idColumn >= 0 && ipColumn >= 0);
        // Registry order until a head is clicked.
        QCOMPARE(form.tableView()->horizontalHeader()->sortIndicatorSection(), -1);

        clickHead(form, idColumn);
        const QVector<int> ids = viewIds(form);
        QVERIFY(ids.size() >= 12);
        QVERIFY(std::is_sorted(ids.begin(), ids.end()));
        clickHead(form, idColumn);
        const QVector<int> down = viewIds(form);
        QVERIFY(std::is_sorted(down.rbegin(), down.rend()));

        clickHead(form, ipColumn);
        const QStringList ips = viewTexts(form, ipColumn);
        QCOMPARE(ips.mid(0, 3), (QStringList{"9.1.1.1", "10.0.0.9", "10.0.0.10"}));
        for (int i = 1; i < ips.size(); ++i)
            QVERIFY2(OrvTerTableKit::compareCells(ips[i - 1], ips[i]) <= 0,
                     qPrintable(ips[i - 1] + " before " + ips[i]));
    }

    // A pushed row that changes the sorted cell moves to its place; a new row arrives sorted.
    void sortKeptAfterPush()
    {
        exec("update ipamp set name = 'Aaa first' where terminalId = 4");
        exec("update ipamp set name = 'Corridor 2F' where name = ''");
        OrvPlayerInfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] { return form.controller()->rowCount() >= 12; }));
        const int nameColumn = columnOfHead(form, QStringLiteral("Name"));
        clickHead(form, nameColumn);
        QCOMPARE(form.tableView()->horizontalHeader()->sortIndicatorSection(), nameColumn);
        QCOMPARE(form.controller()->idOfRow(0), 4);

        exec("update ipamp set name = 'zzz last' where terminalId = 4");
        push("ipamp", 4);
        const auto sorted = [&] {
            const QStringList names = viewTexts(form, nameColumn);
            for (int i = 1; i < names.size(); ++i) {
                if (OrvTerTableKit::compareCells(names[i - 1], names[i]) > 0)
                    return false;
            }
            return true;
        };
        const QAbstractItemModel *proxy = form.controller()->proxy();
        QVERIFY(QTest::qWaitFor(
            [&] {
                const int row = form.controller()->rowOfId(4);
                return proxy->index(row, nameColumn).data().toString() == "zzz last";
            },
            5000));
        QVERIFY(sorted());
        // After every Latin name, before the others.
        QVERIFY(form.controller()->rowOfId(4) > form.controller()->rowOfId(24));
        exec("insert into ipamp (terminalId, status, name, ip) values "
             "(77, 1, 'Aab new', '192.168.10.177')");
        push("ipamp", 77);
        QVERIFY(QTest::qWaitFor([&] { return form.controller()->rowOfId(77) >= 0; }, 5000));
        QCOMPARE(form.controller()->rowOfId(77), 0);
        QVERIFY(sorted());
        exec("delete from ipamp where terminalId = 77");
    }

    // Enter opens the editor of the selected current row; Delete starts the removal of an
    // offline one, which asks first. Without a selection neither does anything.
    void enterAndDeleteKeys()
    {
        OrvFAlarmInfoForm form;
        QVERIFY(showAndFill(form));
        DialogPilot pilot;
        pilot.cancelConfirmation = true;
        QTableView *view = form.tableView();
        view->setFocus();

        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::qWait(50);
        QVERIFY2(pilot.classes.isEmpty(), qPrintable(pilot.classes.join(',')));

        form.controller()->selectIds({191});
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !pilot.classes.isEmpty(); }, 3000));
        QCOMPARE(pilot.classes.last(), QStringLiteral("OrvFAlarmSettingDialog"));

        // 191 is online: Delete follows its disabled button and asks nothing.
        int before = pilot.classes.size();
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::qWait(50);
        QCOMPARE(pilot.classes.size(), before);

        form.controller()->selectIds({193}); // offline
        before = pilot.classes.size();
        QTest::keyClick(view, Qt::Key_Delete);
        QVERIFY(QTest::qWaitFor([&] { return pilot.classes.size() > before; }, 3000));
        QCOMPARE(pilot.classes.last(), QStringLiteral("BaseMessageDialog"));
        // Cancelled: the row stays.
        QVERIFY(form.controller()->rowOfId(193) >= 0);
    }

    // A write the server takes is told with a tip naming the terminal; a failed one adds its
    // reason to the error message, once.
    void writeFeedback()
    {
        const QString name = QStringLiteral("Main Building Fire Panel");
        exec("update firealarm set name = 'Main Building Fire Panel' where terminalId = 192");
        OrvFAlarmInfoForm form;
        QVERIFY(showAndFill(form));
        QVERIFY(refreshUntil(form, [&] { return form.controller()->rowOfId(192) >= 0; }));
        form.controller()->selectIds({192});
        OrvTerWriteFeedback::noteActiveForm(&form);
        std::optional<OrvFAlarm> alarm = OrvFAlarmListMgr::instance()->find(192);
        QVERIFY(alarm);

        QCOMPARE(OrvFAlarmListMgr::instance()->writeName(*alarm), 0);
        QCOMPARE(OrvTerWriteFeedback::lastTip(), QStringLiteral("Saved: ") + name);
        auto *group = form.window()->findChild<MsgTipsGroup *>(QStringLiteral("writeTips"));
        QVERIFY(group);
        MsgTips *tip = group->findTipByText(QStringLiteral("Saved: ") + name);
        QVERIFY(tip);
        QVERIFY(tip->isInUse());
        QCOMPARE(tip->kind(), int(MsgTips::Success));

        m_server->setSilent(true);
        QVERIFY(OrvFAlarmListMgr::instance()->writeName(*alarm) != 0);
        m_server->setSilent(false);
        const QString told = OrvTerWriteFeedback::withReason(QStringLiteral("Setting Error!"));
        QVERIFY2(told.startsWith(QLatin1String("Setting Error!\n")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("did not reply in time")), qPrintable(told));
        QCOMPARE(OrvTerWriteFeedback::withReason(QStringLiteral("Setting Error!")),
                 QStringLiteral("Setting Error!"));
    }

    void successText_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList() << "Saved";
        QTest::newRow("one") << QStringList{"Lobby"} << "Saved: Lobby";
        QTest::newRow("three") << QStringList{"A", "B", "C"} << "Saved: A, B, C";
        QTest::newRow("five") << QStringList{"A", "B", "C", "D", "E"}
                              << "Saved: A, B, C and 2 more";
    }

    void successText()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        QCOMPARE(OrvTerWriteFeedback::successText(names), text);
    }

    // The last column does not take the rest of the width; a cut name has its whole text as a
    // tooltip, a name that fits none; the operator's widths come back with the next form.
    void columnsFitAndRemembered()
    {
        const QString longName = QStringLiteral(
            "Very long fire panel name in the north wing of the third building, floor two");
        exec("update firealarm set name = '" + longName.toStdString() + "' where terminalId = 191");
        exec("update firealarm set name = 'Lobby' where terminalId = 193");
        int savedWidth = 0;
        {
            OrvFAlarmInfoForm form;
            QVERIFY(showAndFill(form));
            QVERIFY(refreshUntil(form,
                                 [&] { return form.controller()->model()->rowAt(0) != nullptr; }));
            QHeaderView *header = form.tableView()->horizontalHeader();
            QVERIFY(!header->stretchLastSection());
            const int last = header->count() - 1;
            QVERIFY(header->sectionSize(last) < form.tableView()->width() / 3);

            const int nameColumn = columnOfHead(form, QStringLiteral("Name"));
            const QAbstractItemModel *model = form.controller()->model();
            const QModelIndex cut =
                model->index(form.controller()->model()->rowOfId(191), nameColumn);
            const QModelIndex fits =
                model->index(form.controller()->model()->rowOfId(193), nameColumn);
            QVERIFY(OrvTerCellDelegate::isCut(form.tableView(), cut));
            QCOMPARE(cut.data(Qt::ToolTipRole).toString(), longName);
            QVERIFY(!OrvTerCellDelegate::isCut(form.tableView(), fits));
            // The status column shows its text and icon whole.
            const int statusColumn = columnOfHead(form, QStringLiteral("Status"));
            QVERIFY(!OrvTerCellDelegate::isCut(form.tableView(),
                                               model->index(fits.row(), statusColumn)));

            savedWidth = header->sectionSize(nameColumn) + 57;
            header->resizeSection(nameColumn, savedWidth);
        } // the form goes: its widths are written
        QSettings settings(QStringLiteral("config.ini"), QSettings::IniFormat);
        QVERIFY(settings.contains(QStringLiteral("Columns/OrvFAlarmInfoForm")));

        OrvFAlarmInfoForm again;
        QVERIFY(showAndFill(again));
        const int nameColumn = columnOfHead(again, QStringLiteral("Name"));
        QCOMPARE(again.tableView()->horizontalHeader()->sectionSize(nameColumn), savedWidth);
        // Another form keeps its own widths.
        QVERIFY(!settings.contains(QStringLiteral("Columns/OrvPlayerInfoForm")));
    }

    // The sort comes back with the next form of the kind, once it is shown; restoring it while
    // the form is still being built must not reach the form's own selection handling.
    void sortRemembered()
    {
        int ipColumn = -1;
        {
            OrvPlayerInfoForm form;
            QVERIFY(showAndFill(form));
            ipColumn = columnOfHead(form, QStringLiteral("IP"));
            clickHead(form, ipColumn);
            clickHead(form, ipColumn); // descending
        }
        OrvPlayerInfoForm again; // the amplifier form reads its selection on every change
        const QHeaderView *header = again.tableView()->horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), ipColumn);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(showAndFill(again));
        const QStringList ips = viewTexts(again, ipColumn);
        QVERIFY(ips.size() > 2);
        for (int i = 1; i < ips.size(); ++i)
            QVERIFY2(OrvTerTableKit::compareCells(ips[i - 1], ips[i]) >= 0,
                     qPrintable(ips[i - 1] + " before " + ips[i]));
    }

    // A row painted as in alarm says why, on every cell's tooltip.
    void alarmCause_data()
    {
        QTest::addColumn<QString>("broadcast");
        QTest::addColumn<int>("shortCircuit");
        QTest::addColumn<QString>("cause");
        QTest::newRow("two named") << "Lobby#$%2!!!East Wing#$%2!!!West Wing#$%1" << 5
                                   << "Short circuit: Lobby, West Wing";
        QTest::newRow("unnamed channel") << "Lobby#$%2!!!#$%2" << 2 << "Short circuit: Channel 2";
        QTest::newRow("channel beyond the list") << "Lobby#$%2" << 8 << "Short circuit: Channel 4";
        QTest::newRow("none") << "Lobby#$%2" << 0 << "";
    }

    void alarmCause()
    {
        QFETCH(QString, broadcast);
        QFETCH(int, shortCircuit);
        QFETCH(QString, cause);
        OrvFAlarm alarm;
        alarm.terminalId = 5;
        alarm.status = 1;
        alarm.broadcast = broadcast.toStdString();
        alarm.shortCircuit = shortCircuit;
        QCOMPARE(OrvFAlarmInfoForm::alarmCause(alarm), cause);
        const OrvTerRow row = OrvFAlarmInfoForm::rowOf(alarm);
        QCOMPARE(row.tone == OrvTerRow::Alert, !cause.isEmpty());
        QCOMPARE(row.alarm, cause);
    }

    // Through the table: the alarmed interface and amplifiers carry their causes.
    void alarmRowsInTable()
    {
        exec("update firealarm set shortCircuit = 5, broadcast = "
             "'Lobby#$%2!!!East Wing#$%2!!!West Wing#$%1' where terminalId = 192");
        OrvFAlarmInfoForm alarms;
        QVERIFY(showAndFill(alarms));
        QVERIFY(refreshUntil(alarms, [&] { return alarms.controller()->rowOfId(192) >= 0; }));
        const OrvTerTableModel *model = alarms.controller()->model();
        const int row = model->rowOfId(192);
        QCOMPARE(model->index(row, 0).data(OrvTerTableModel::kAlarmRole).toString(),
                 QStringLiteral("Short circuit: Lobby, West Wing"));
        QVERIFY(model->index(row, 2)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .endsWith(QLatin1String("\nShort circuit: Lobby, West Wing")));

        exec("update ipamp set status = 1, ampTemp = 75, warnTempThreshold = 70 "
             "where terminalId = 5");
        exec("update ipamp set status = 4, ampTemp = 40, warnTempThreshold = 70 "
             "where terminalId = 6");
        exec("update ipamp set status = 1, ampTemp = 40, warnTempThreshold = 70 "
             "where terminalId = 7");
        OrvPlayerInfoForm amps;
        QVERIFY(showAndFill(amps));
        const OrvTerTableModel *ampModel = amps.controller()->model();
        QVERIFY(refreshUntil(amps, [&] { return ampModel->rowOfId(7) >= 0; }));
        const auto cause = [&](int id) {
            return ampModel->index(ampModel->rowOfId(id), 0)
                .data(OrvTerTableModel::kAlarmRole)
                .toString();
        };
        QCOMPARE(cause(5),
                 QStringLiteral("Temperature 75 °C is above the warning limit of 70 °C."));
        QCOMPARE(cause(6), QStringLiteral("The amplifier reports a warning."));
        QCOMPARE(cause(7), QString());
        QVERIFY(
            !ampModel->index(ampModel->rowOfId(7), 0).data(OrvTerTableModel::kAlarmRole).isValid());
    }
};

QTEST_MAIN(TstTerminalTables)
#include "tst_terminal_tables.moc"
