// The talk-family settings dialogs against the in-process simulator: what each confirm sends
// (and in which order), what it refuses, and that a refused write keeps the dialog open with
// its message.
#include <BaseMessageDialog.h>
#include <OrvButtonCallRow.h>
#include <OrvCandidateTable.h>
#include <OrvM02ListMgr.h>
#include <OrvM02SettingDialog.h>
#include <OrvM04ListMgr.h>
#include <OrvM04SettingDialog.h>
#include <OrvM11SettingDialog.h>
#include <OrvM12ListMgr.h>
#include <OrvM12SettingDialog.h>
#include <OrvManageCenter.h>
#include <OrvMicGroupListMgr.h>
#include <OrvMicListMgr.h>
#include <OrvOrderedBookEditor.h>
#include <OrvTaskInstall.h>
#include <OrvTerminalInstall.h>
#include <OrvVolumeRow.h>
#include <SimServer.h>
#include <SimStore.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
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

// One message the console sent, as the simulator received it.
struct Sent
{
    std::string type; // Packet-Type, empty for other shapes
    std::string body; // without the final line feed
};

// Splits a raw message at its first blank line (CRLF CRLF). The header part before it is searched
// for a Packet-Type line, and the rest becomes the body. The search needs a CRLF in front of the
// header name, so a Packet-Type on the very first line is not found and type stays empty.
Sent parseSent(const std::string &raw)
{
    Sent s;
    // With no blank line, end is npos. Head is then the whole message and the body stays empty.
    const size_t end = raw.find("\r\n\r\n");
    const std::string head = raw.substr(0, end);
    const size_t at = head.find("\r\nPacket-Type:");
    if (at != std::string::npos) {
        // 14 is the length of "\r\nPacket-Type:", so from points just past the colon. A space
        // after the colon would stay part of the type.
        const size_t from = at + 14;
        const size_t to = head.find("\r\n", from);
        // A Packet-Type that is the last header line has no CRLF after it; npos then takes the
        // rest of head.
        s.type = head.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    // The +4 skips the CRLF CRLF separator itself, so the body starts at its first byte.
    if (end != std::string::npos)
        s.body = raw.substr(end + 4);
    // Strips every trailing CR and LF, so a body sent as "{...}\r\n" compares equal to "{...}".
    while (!s.body.empty() && (s.body.back() == '\n' || s.body.back() == '\r'))
        s.body.pop_back();
    return s;
}

// "[A, B]" for the packet types of the messages.
QString types(const std::vector<Sent> &sent)
{
    // Joins with comma-space inside brackets. ModTalkTerminal then M12CallBook gives
    // "[ModTalkTerminal, M12CallBook]", and no messages give "[]". A failed comparison therefore
    // prints the whole order.
    QStringList out;
    for (const Sent &s : sent)
        out << QString::fromStdString(s.type);
    return "[" + out.join(", ") + "]";
}

// A message the dialog showed: its title and text.
struct Tip
{
    QString title;
    QString text;
};

} // namespace

// A Qt Test fixture. One simulator and one logged-in management center serve every test function.
// Store edits and registry updates made by one test therefore remain visible to the tests that run
// after it.
class TstTerminalTalkDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // init and cleanup wrap every test function and every data row. cleanup fails the current test
    // if the simulator recorded a protocol violation during it.
    void init();
    void cleanup();

    // Each _data function fills the rows that its same-named test runs once per row.
    void unchangedSaveSendsNothing_data();
    void unchangedSaveSendsNothing();
    void emptyNameIsRefused_data();
    void emptyNameIsRefused();
    void volumeChangeSendsOneSettingsWrite_data();
    void volumeChangeSendsOneSettingsWrite();
    void volumeSliderAndSpinBoxAreBound();
    void monitorBookIsWrittenInShownOrder();
    void soundSourceBookKeepsTheOperatorsOrder();
    void m12RenameAndCallBook();
    void m02UntickedCallConfigSendsOnlySettings();
    void m02ButtonCalls_data();
    void m02ButtonCalls();
    void panelAcceptSendsSettingsFirst_data();
    void panelAcceptSendsSettingsFirst();
    void m04WritesSettingsButtonCallAndLedInOrder();
    void refusedSettingsWriteKeepsDialogOpen();
    void refusedBookWriteStillWritesTheNextBook();

private:
    // Runs action; every message dialog that shows meanwhile is recorded and confirmed.
    std::vector<Tip> closingTips(const std::function<void()> &action);
    // The messages the simulator received since the last mark(), keep-alives left out.
    std::vector<Sent> sentSinceMark() const;
    // Remembers the simulator's running message count. sentSinceMark later takes the difference to
    // find the messages sent after this point.
    void mark() { m_mark = m_server->messageCount(); }
    // Runs sql against the simulator's store. A failing query only logs a warning and yields no
    // rows.
    std::vector<sim::SimStore::Row> rows(const std::string &sql);
    // Collects the named column from each returned row, in row order.
    std::vector<std::string> column(const std::string &sql, const char *name);
    // Returns the first value of the column, or an empty string when the query returns no rows.
    std::string one(const std::string &sql, const char *name);
    // The monitor token of a playable terminal, from the store's own type text.
    std::string monitorToken(int id);

    // Owned here and destroyed in cleanupTestCase, after the center's worker has stopped.
    std::unique_ptr<sim::SimServer> m_server;
    OrvManageCenter *m_center = nullptr; // the list managers' singletons keep using it
    // The messageCount() recorded at the last mark(); it is 0 until the first mark.
    int m_mark = 0;
};

void TstTerminalTalkDialogs::initTestCase()
{
    sim::SimOptions options;
    // Port 0 is passed, and the server's port() is read back for setServer below.
    options.port = 0;
    options.verbose = false;
    m_server = std::make_unique<sim::SimServer>(options);
    QVERIFY(m_server->start());
    m_center = new OrvManageCenter();
    orvInstallTerminalManagers(m_center);
    orvInstallTaskManagers(m_center);
    m_center->setServer("127.0.0.1", m_server->port());
    QCOMPARE(m_center->setUser("admin", "admin123"), 0);
    m_center->startWorker();
    // Waits up to 5 s for either outcome of the login, then requires the logged-in one. A refused
    // login therefore fails here as soon as the center closes, without waiting out the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_center->state() == StateLoggedIn || m_center->state() == StateClosed, 5000);
    QCOMPARE(m_center->state(), StateLoggedIn);

    // Loads each registry from the simulator. The tests read records through find() and open
    // dialogs on copies of them, so every load must succeed before any test runs.
    QCOMPARE(OrvMicListMgr::instance()->requestList(), 0);
    QCOMPARE(OrvM12ListMgr::instance()->requestList(), 0);
    QCOMPARE(OrvM02ListMgr::instance()->requestList(), 0);
    QCOMPARE(OrvM04ListMgr::instance()->requestList(), 0);
    QCOMPARE(OrvMicGroupListMgr::instance()->requestList(), 0);
}

void TstTerminalTalkDialogs::cleanupTestCase()
{
    m_center->stopWorker();
    m_server.reset();
}

void TstTerminalTalkDialogs::init()
{
    // Clearing the violations per test makes cleanup() report only those raised by the current
    // test.
    m_server->clearViolations();
}

void TstTerminalTalkDialogs::cleanup()
{
    // Only the first violation text appears in the failure message. QVERIFY2 needs a C string even
    // when the check passes, hence the empty text.
    const std::vector<std::string> v = m_server->violations();
    QVERIFY2(v.empty(), v.empty() ? "" : v.front().c_str());
}

// A 5 ms timer polls for the active modal widget while action runs. Each BaseMessageDialog it
// finds is recorded and dismissed with its confirm button, so a message raised inside a click
// cannot block the test. The timer only fires while action lets the event loop run, for example
// inside a modal exec().
std::vector<Tip> TstTerminalTalkDialogs::closingTips(const std::function<void()> &action)
{
    std::vector<Tip> tips;
    QTimer watcher;
    watcher.setInterval(5);
    // tips is captured by reference. The lambda can only run while watcher exists, which is inside
    // this function.
    connect(&watcher, &QTimer::timeout, this, [&tips] {
        if (auto *m = qobject_cast<BaseMessageDialog *>(QApplication::activeModalWidget())) {
            tips.push_back({m->title(), m->message()});
            // Clicking confirm dismisses the message, so the next tick looks for the next modal
            // message.
            m->confirmButton()->click();
        }
    });
    watcher.start();
    action();
    // Stopped before returning so that no tick touches tips after the function ends.
    watcher.stop();
    return tips;
}

// received() holds the whole log, and the last messageCount() - m_mark entries are the new ones.
// min keeps the start index at 0 if the log holds fewer entries than that: with 10 entries, a
// count of 12 and a mark of 0, fresh is 12 and the loop starts at index 0.
std::vector<Sent> TstTerminalTalkDialogs::sentSinceMark() const
{
    const std::vector<std::string> all = m_server->received();
    const int fresh = m_server->messageCount() - m_mark;
    std::vector<Sent> sent;
    for (size_t i = all.size() - std::min(all.size(), static_cast<size_t>(fresh)); i < all.size();
         ++i) {
        // Keep-alive messages begin with ONLINE and are dropped, so the tests see only the
        // dialogs' writes.
        if (all[i].compare(0, 6, "ONLINE") == 0)
            continue;
        sent.push_back(parseSent(all[i]));
    }
    return sent;
}

std::vector<sim::SimStore::Row> TstTerminalTalkDialogs::rows(const std::string &sql)
{
    std::vector<sim::SimStore::Row> out;
    if (!m_server->store().query(sql, &out))
        qWarning("store query failed: %s", sql.c_str());
    return out;
}

std::vector<std::string> TstTerminalTalkDialogs::column(const std::string &sql, const char *name)
{
    std::vector<std::string> values;
    // A row is a list of name/value pairs. A row with several cells of the same name contributes
    // each of them.
    for (const auto &row : rows(sql)) {
        for (const auto &cell : row) {
            if (cell.first == name)
                values.push_back(cell.second);
        }
    }
    return values;
}

std::string TstTerminalTalkDialogs::one(const std::string &sql, const char *name)
{
    const std::vector<std::string> values = column(sql, name);
    return values.empty() ? std::string() : values.front();
}

// Looks the id up in mic02, mic04 and ipamp. A type containing "Mic" is used as it is; anything
// else, including no match at all, becomes IpAmp. For id 7 without a Mic type, the token is
// "IpAmp_7".
std::string TstTerminalTalkDialogs::monitorToken(int id)
{
    const std::string type =
        one("select type from mic02 where terminalId = " + std::to_string(id) +
                " union select type from mic04 where terminalId = " + std::to_string(id) +
                " union select type from ipamp where terminalId = " + std::to_string(id),
            "type");
    return (type.find("Mic") != std::string::npos ? type : std::string("IpAmp")) + "_" +
           std::to_string(id);
}

// ---- every dialog: nothing changed, empty name ---------------------------------------------

namespace {

// Selects the setting dialog that openDialog builds. It is stored as an int in the data rows,
// whose columns are declared int.
enum Family { M11, M12, M02, M04 };

// Opens the family's dialog on a copy of the registry's record.
std::unique_ptr<OrvTalkDialogBase> openDialog(Family family, int id)
{
    switch (family) {
    case M11: return std::make_unique<OrvM11SettingDialog>(*OrvMicListMgr::instance()->find(id));
    case M12: return std::make_unique<OrvM12SettingDialog>(*OrvM12ListMgr::instance()->find(id));
    case M02: return std::make_unique<OrvM02SettingDialog>(*OrvM02ListMgr::instance()->find(id));
    case M04: return std::make_unique<OrvM04SettingDialog>(*OrvM04ListMgr::instance()->find(id));
    }
    // Reached only for a value outside the enum, in which case callers get null.
    return nullptr;
}

} // namespace

// Rows for dialogs whose confirm sends nothing when nothing changed. mic02 and mic04 are not
// listed because their accept sends the settings regardless, as panelAcceptSendsSettingsFirst
// checks.
void TstTerminalTalkDialogs::unchangedSaveSendsNothing_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("id");
    QTest::newRow("talk station") << int(M11) << 101;
    QTest::newRow("talk station without books") << int(M11) << 110;
    QTest::newRow("m12") << int(M12) << 121;
}

void TstTerminalTalkDialogs::unchangedSaveSendsNothing()
{
    QFETCH(int, family);
    QFETCH(int, id);
    std::unique_ptr<OrvTalkDialogBase> dialog = openDialog(Family(family), id);
    dialog->show();
    // Marked after show(), so only messages sent by the confirm are counted.
    mark();
    const std::vector<Tip> tips = closingTips([&] { dialog->confirmButton()->click(); });
    // No message may pop up and nothing may be sent, yet the dialog must still close as accepted.
    QVERIFY(tips.empty());
    QCOMPARE(types(sentSinceMark()), QStringLiteral("[]"));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
}

void TstTerminalTalkDialogs::emptyNameIsRefused_data()
{
    // Reuses the columns and three rows above, then adds the mic02 and mic04 families.
    unchangedSaveSendsNothing_data();
    QTest::newRow("mic02") << int(M02) << 141;
    QTest::newRow("mic04") << int(M04) << 161;
}

void TstTerminalTalkDialogs::emptyNameIsRefused()
{
    QFETCH(int, family);
    QFETCH(int, id);
    std::unique_ptr<OrvTalkDialogBase> dialog = openDialog(Family(family), id);
    dialog->show();
    // fEditName is looked up by object name, so the same code works for all four dialog families.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fEditName"));
    QVERIFY(name);
    // The record must have a name, so that clearing it is a real change.
    QVERIFY(!name->text().isEmpty());
    // Clears the name; the confirm below must refuse the empty name.
    name->clear();
    // Something else changed too, so only the name check stands between the edit and a write.
    if (auto *volume = dialog->findChild<OrvVolumeRow *>())
        volume->setValue(volume->value() == 0 ? 1 : 0);
    // Marked after the edits, so only the confirm's traffic is counted.
    mark();
    const std::vector<Tip> tips = closingTips([&] { dialog->confirmButton()->click(); });
    // Exactly one message, the name refusal, and no write at all. The dialog stays open and
    // unaccepted, still holding the edits.
    QCOMPARE(int(tips.size()), 1);
    QCOMPARE(tips[0].title, QStringLiteral("Tips"));
    QCOMPARE(tips[0].text, QStringLiteral("The name cannot be empty!"));
    QVERIFY(sentSinceMark().empty());
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->result() != QDialog::Accepted);
}

// ---- talk station settings -------------------------------------------------------------------

void TstTerminalTalkDialogs::volumeChangeSendsOneSettingsWrite_data()
{
    // pttReported chooses whether the copy keeps its push-to-talk mode or gets -1 before the
    // dialog opens.
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("pttReported");
    QTest::newRow("push-to-talk reported") << 102 << true;
    // A row without the member leaves the mode unreported; the write then leaves it out too.
    QTest::newRow("push-to-talk not reported") << 103 << false;
}

// Changes only the call volume and expects exactly one ModTalkTerminal message. Its body lists the
// members by sorted key with string values, and carries PttMode only when the mode is reported.
void TstTerminalTalkDialogs::volumeChangeSendsOneSettingsWrite()
{
    QFETCH(int, id);
    QFETCH(bool, pttReported);
    OrvMicListMgr *mgr = OrvMicListMgr::instance();
    OrvMic copy = *mgr->find(id);
    // -1 marks the mode as unreported; the expected body below then leaves PttMode out.
    if (!pttReported)
        copy.pttMode = -1;
    // Picks a value that surely differs: 17, or 18 when the call volume already is 17.
    const int newCall = copy.callVol == 17 ? 18 : 17;

    OrvM11SettingDialog dialog(copy);
    dialog.show();
    // volumeRow(1) is the call-volume row, matching the CallVol member of the body below.
    QCOMPARE(dialog.volumeRow(1)->value(), copy.callVol);
    // The dialog opens on its sound-source tab.
    QCOMPARE(dialog.tabs()->currentIndex(), int(OrvM11SettingDialog::SoundSourceTab));
    // The spy is attached before the accept so it catches the registry's change notification for
    // this id.
    QSignalSpy changed(mgr, &OrvMicListMgr::micChanged);
    dialog.volumeRow(1)->spinBox()->setValue(newCall);
    mark();
    const std::vector<Tip> tips = closingTips([&] { dialog.confirmButton()->click(); });
    QVERIFY(tips.empty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const std::vector<Sent> sent = sentSinceMark();
    QCOMPARE(int(sent.size()), 1);
    QCOMPARE(QString::fromStdString(sent[0].type), QStringLiteral("ModTalkTerminal"));
    // Keys are sorted (BellVol, BroVol, CallVol, CapVol, Id, Name, PttMode) and every value is a
    // quoted string, so the whole body compares as text. If callVol was 17, CallVol is "18" and
    // every other volume keeps its stored value.
    const std::string expected =
        "{\"BellVol\":\"" + std::to_string(copy.bellVol) + "\",\"BroVol\":\"" +
        std::to_string(copy.broVol) + "\",\"CallVol\":\"" + std::to_string(newCall) +
        "\",\"CapVol\":\"" + std::to_string(copy.capVol) + "\",\"Id\":\"" + std::to_string(id) +
        "\",\"Name\":\"" + copy.name + "\"" +
        (pttReported ? ",\"PttMode\":\"" + std::to_string(copy.pttMode) + "\"" : std::string()) +
        "}";
    QCOMPARE(QString::fromStdString(sent[0].body), QString::fromStdString(expected));

    // The registry updates asynchronously, so the spy is polled. Afterwards both the registry
    // record and the store's mic11 row must hold the new call volume.
    QTRY_VERIFY(changed.count() >= 1);
    QCOMPARE(changed.first().at(0).toInt(), id);
    QCOMPARE(mgr->find(id)->callVol, newCall);
    QCOMPARE(one("select callVol from mic11 where terminalId = " + std::to_string(id), "callVol"),
             std::to_string(newCall));
}

// Slider and spin box follow each other in both directions, and setValue clamps to 0..100: 150
// becomes 100 and -4 becomes 0.
void TstTerminalTalkDialogs::volumeSliderAndSpinBoxAreBound()
{
    OrvVolumeRow row(QStringLiteral("Volume"));
    row.slider()->setValue(35);
    QCOMPARE(row.spinBox()->value(), 35);
    row.spinBox()->setValue(80);
    QCOMPARE(row.slider()->value(), 80);
    row.setValue(150);
    QCOMPARE(row.value(), 100);
    QCOMPARE(row.slider()->value(), 100);
    row.setValue(-4);
    QCOMPARE(row.slider()->value(), 0);
}

// The stored monitor book is shown first, ticked and in orderId order, followed by unticked
// candidates. The test ticks one candidate, moves it to the top and swaps the first two stored
// entries. It then expects one M11MonitorBook write with type-prefixed tokens in the shown order,
// and the store rewritten to match.
void TstTerminalTalkDialogs::monitorBookIsWrittenInShownOrder()
{
    const int id = 104;
    const std::vector<std::string> stored = column(
        "select monitorId from m11monitor where terminalId = 104 order by orderId", "monitorId");
    // At least two stored entries are needed to swap the first two.
    QVERIFY(stored.size() >= 2);

    OrvM11SettingDialog dialog(*OrvMicListMgr::instance()->find(id));
    dialog.show();
    OrvCandidateTable *monitor = dialog.monitorTable();
    // The stored book comes first, ticked, in its order.
    for (size_t i = 0; i < stored.size(); ++i) {
        QCOMPARE(monitor->rowId(int(i)), std::stoi(stored[i]));
        QVERIFY(monitor->isTicked(int(i)));
    }
    const int added = int(stored.size());
    QVERIFY(monitor->rowCount() > added);
    // Row `added` is the first unticked candidate, directly after the stored book.
    QVERIFY(!monitor->isTicked(added));
    const int addedId = monitor->rowId(added);

    // Tick the first unticked candidate and bring it to the top with the up button; move the
    // first stored entry below the second one.
    monitor->setTicked(added, true);
    monitor->table()->setCurrentCell(added, 0);
    // One up click per stored row moves the new entry from row `added` to row 0; with 3 stored
    // rows it goes 3, 2, 1, 0.
    for (int i = 0; i < added; ++i)
        QTest::mouseClick(monitor->upButton(), Qt::LeftButton);
    QCOMPARE(monitor->rowId(0), addedId);
    // After that move, row 1 holds the first stored entry, and one down click puts it below the
    // second. With stored [A, B, C] and new N, the shown order becomes N, B, A, C.
    monitor->table()->setCurrentCell(1, 0);
    QTest::mouseClick(monitor->downButton(), Qt::LeftButton);

    // The expected tokens are built in that same order; entries after the second stay where they
    // were.
    std::vector<std::string> order = {monitorToken(addedId), monitorToken(std::stoi(stored[1])),
                                      monitorToken(std::stoi(stored[0]))};
    std::vector<std::string> expectedIds = {std::to_string(addedId), stored[1], stored[0]};
    for (size_t i = 2; i < stored.size(); ++i) {
        order.push_back(monitorToken(std::stoi(stored[i])));
        expectedIds.push_back(stored[i]);
    }
    // Tokens are separated by single spaces, with no leading space.
    std::string book;
    for (const std::string &t : order)
        book += (book.empty() ? "" : " ") + t;

    mark();
    const std::vector<Tip> tips = closingTips([&] { dialog.confirmButton()->click(); });
    QVERIFY(tips.empty());
    const std::vector<Sent> sent = sentSinceMark();
    QCOMPARE(int(sent.size()), 1);
    QCOMPARE(QString::fromStdString(sent[0].type), QStringLiteral("M11MonitorBook"));
    QCOMPARE(QString::fromStdString(sent[0].body),
             QString::fromStdString("{\"Action\":\"Mod\",\"Id\":\"104\",\"Monitor\":\"" + book +
                                    "\"}"));
    // The store's new order holds plain ids, not the type-prefixed tokens that were sent.
    QCOMPARE(column("select monitorId from m11monitor where terminalId = 104 order by orderId",
                    "monitorId"),
             expectedIds);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The editor lists the chosen sources in stored order and offers only the sources with
// sourceCategory = 1. The test appends a new one by double-click, moves it to the top and removes
// the last stored entry. It then expects one M11SoundSource write carrying plain ids in that
// order.
void TstTerminalTalkDialogs::soundSourceBookKeepsTheOperatorsOrder()
{
    const int id = 105;
    const std::vector<std::string> stored = column(
        "select sourceId from m11soundsource where terminalId = 105 order by orderId", "sourceId");
    QVERIFY(!stored.empty());

    OrvM11SettingDialog dialog(*OrvMicListMgr::instance()->find(id));
    dialog.show();
    // Waiting for exposure gives the offer table real geometry, so visualItemRect and the mouse
    // clicks below hit the cell.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    OrvOrderedBookEditor *editor = dialog.soundSourceEditor();
    QCOMPARE(editor->chosenCount(), int(stored.size()));
    for (size_t i = 0; i < stored.size(); ++i)
        QCOMPARE(editor->chosenId(int(i)), std::stoi(stored[i]));

    // Offered: the sound-source tasks only.
    const std::vector<std::string> offered = column(
        "select sourceId from soundsource where sourceCategory = 1 order by sourceId", "sourceId");
    QCOMPARE(editor->offerCount(), int(offered.size()));
    // Finds the first offered id that is not already chosen; fresh stays -1 if every offer is
    // chosen.
    int fresh = -1;
    for (int r = 0; r < editor->offerCount() && fresh < 0; ++r) {
        if (std::find(stored.begin(), stored.end(), std::to_string(editor->offerId(r))) ==
            stored.end())
            fresh = r;
    }
    QVERIFY(fresh >= 0);
    const int freshId = editor->offerId(fresh);
    // A double-click (the first press of a real one arrives as a click) appends; a task already
    // in the list is not added twice.
    const QRect cell = editor->offerTable()->visualItemRect(editor->offerTable()->item(fresh, 0));
    QTest::mouseClick(editor->offerTable()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      cell.center());
    QTest::mouseDClick(editor->offerTable()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       cell.center());
    // The chosen count grew by exactly one. appendOffer on the same row then returns false, so a
    // duplicate is refused.
    QCOMPARE(editor->chosenCount(), int(stored.size()) + 1);
    QVERIFY(!editor->appendOffer(fresh));
    QCOMPARE(editor->chosenId(int(stored.size())), freshId);
    // To the top, and the last stored entry out.
    QVERIFY(editor->moveRow(int(stored.size()), -int(stored.size())));
    QVERIFY(editor->removeRow(int(stored.size())));

    std::vector<std::string> expected = {std::to_string(freshId)};
    // Expected: the new id, followed by every stored id except the last.
    expected.insert(expected.end(), stored.begin(), stored.end() - 1);
    std::string book;
    for (const std::string &t : expected)
        book += (book.empty() ? "" : " ") + t;

    mark();
    QVERIFY(closingTips([&] { dialog.confirmButton()->click(); }).empty());
    const std::vector<Sent> sent = sentSinceMark();
    QCOMPARE(int(sent.size()), 1);
    QCOMPARE(QString::fromStdString(sent[0].body),
             QString::fromStdString("{\"Action\":\"Mod\",\"Id\":\"105\",\"SoundSource\":\"" +
                                    book + "\"}"));
    QCOMPARE(QString::fromStdString(sent[0].type), QStringLiteral("M11SoundSource"));
    QCOMPARE(column("select sourceId from m11soundsource where terminalId = 105 order by orderId",
                    "sourceId"),
             expected);
}

// ---- m12 -------------------------------------------------------------------------------------

void TstTerminalTalkDialogs::m12RenameAndCallBook()
{
    // Ticks the first unticked call candidate and renames the station. The accept must send a
    // settings write, then a call-book write, in that order.
    const int id = 122;
    OrvM12 copy = *OrvM12ListMgr::instance()->find(id);
    OrvM12SettingDialog dialog(copy);
    dialog.show();
    OrvCandidateTable *call = dialog.callTable();
    QVERIFY(call->rowOf(id) < 0); // a terminal does not call itself
    const std::vector<std::string> stored = column(
        "select contactId from m12call where terminalId = 122 order by orderId", "contactId");
    // Stored contacts fill the first rows, so row stored.size() is the first candidate after them.
    int fresh = int(stored.size());
    QVERIFY(call->rowCount() > fresh && !call->isTicked(fresh));
    const int freshId = call->rowId(fresh);
    call->setTicked(fresh, true);
    dialog.nameEdit()->setText(QStringLiteral("Gate 2"));

    // Returns the type of a contact from whichever terminal table holds it. Call-book tokens are
    // type_id, so type T with id 5 gives "T_5".
    auto typeOf = [this](const std::string &target) {
        return one("select type from mic02 where terminalId = " + target +
                       " union select type from mic04 where terminalId = " + target +
                       " union select type from mic11 where terminalId = " + target +
                       " union select type from m12 where terminalId = " + target,
                   "type");
    };
    std::string book;
    for (const std::string &s : stored)
        book += (book.empty() ? "" : " ") + typeOf(s) + "_" + s;
    // The new contact goes last, after the stored contacts in their stored order.
    book += " " + typeOf(std::to_string(freshId)) + "_" + std::to_string(freshId);

    mark();
    QVERIFY(closingTips([&] { dialog.confirmButton()->click(); }).empty());
    const std::vector<Sent> sent = sentSinceMark();
    QCOMPARE(types(sent), QStringLiteral("[ModTalkTerminal, M12CallBook]"));
    // This record's volumes are all 0, so the settings body carries zeros along with the new name.
    QCOMPARE(QString::fromStdString(sent[0].body),
             QStringLiteral("{\"BellVol\":\"0\",\"BroVol\":\"0\",\"CallVol\":\"0\",\"CapVol\":"
                            "\"0\",\"Id\":\"122\",\"Name\":\"Gate 2\"}"));
    QCOMPARE(QString::fromStdString(sent[1].body),
             QString::fromStdString("{\"Action\":\"Mod\",\"Contacts\":\"" + book +
                                    "\",\"Id\":\"122\"}"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // After the writes, the registry holds the new name.
    QCOMPARE(OrvM12ListMgr::instance()->find(id)->name, std::string("Gate 2"));
}

// ---- mic02 -----------------------------------------------------------------------------------

void TstTerminalTalkDialogs::m02UntickedCallConfigSendsOnlySettings()
{
    // With the call-config box unticked, button bindings are shown but not written. Only
    // ModTalkTerminal is sent, and the m02buttoncall rows stay as they were.
    const int id = 142;
    // Each stored binding is read as startCall:mic11Id:groupId in insertion order, for an exact
    // before/after comparison.
    const std::vector<std::string> callsBefore =
        column("select startCall || ':' || mic11Id || ':' || groupId as c from m02buttoncall "
               "where terminalId = 142 order by rowid",
               "c");
    OrvMic copy = *OrvM02ListMgr::instance()->find(id);
    OrvM02SettingDialog dialog(copy);
    dialog.show();
    QVERIFY(!dialog.callConfigBox()->isChecked());
    // The buttons show their stored bindings even while the box is unticked.
    for (int b = 0; b < 3; ++b) {
        // The start events of the three buttons, in buttonRow index order.
        const std::string starts[3] = {"ButtonPopUp", "AlarmShortPress", "Alarm2ShortPress"};
        const std::string mic11 = one("select mic11Id from m02buttoncall where terminalId = 142 "
                                      "and startCall = '" +
                                          starts[b] + "'",
                                      "mic11Id");
        // A button without a stored row is skipped. mic11Id "0" shows as an unticked station box;
        // any other id must be the combo's current station.
        if (!mic11.empty()) {
            QCOMPARE(dialog.buttonRow(b)->stationBox()->isChecked(), mic11 != "0");
            if (mic11 != "0")
                QCOMPARE(OrvButtonCallRow::currentId(dialog.buttonRow(b)->stationCombo()),
                         std::stoi(mic11));
        }
    }
    dialog.buttonRow(0)->stationBox()->setChecked(true); // not sent: the box is unticked
    // Changes the broadcast volume so the settings body differs from the stored record, as the
    // check on broVol below confirms.
    dialog.volumeRow(3)->setValue(copy.broVol == 44 ? 45 : 44);

    mark();
    QVERIFY(closingTips([&] { dialog.confirmButton()->click(); }).empty());
    const std::vector<Sent> sent = sentSinceMark();
    QCOMPARE(types(sent), QStringLiteral("[ModTalkTerminal]"));
    // panel() is read after the accept, so the expected body uses the dialog's final values.
    const OrvMic now = dialog.panel();
    QCOMPARE(QString::fromStdString(sent[0].body),
             QString::fromStdString("{\"BellVol\":\"" + std::to_string(now.bellVol) +
                                    "\",\"BroVol\":\"" + std::to_string(now.broVol) +
                                    "\",\"CallVol\":\"" + std::to_string(now.callVol) +
                                    "\",\"CapVol\":\"" + std::to_string(now.capVol) +
                                    "\",\"Id\":\"142\",\"Name\":\"" + copy.name + "\"}"));
    QVERIFY(now.broVol != copy.broVol);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(column("select startCall || ':' || mic11Id || ':' || groupId as c "
                    "from m02buttoncall where terminalId = 142 order by rowid",
                    "c"),
             callsBefore);
}

// backup ticks the backup-alarm box. choose picks station 101 and the lowest group; otherwise both
// combos are cleared to index -1.
void TstTerminalTalkDialogs::m02ButtonCalls_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("choose"); // pick a station and a group, or tick the boxes only
    QTest::newRow("stations, groups and the backup alarm") << 143 << true << true;
    QTest::newRow("no backup alarm") << 144 << false << true;
    QTest::newRow("boxes ticked, nothing chosen") << 145 << false << false;
}

void TstTerminalTalkDialogs::m02ButtonCalls()
{
    QFETCH(int, id);
    QFETCH(bool, backup);
    QFETCH(bool, choose);
    // min(groupId) picks a group that exists in the store.
    const int group = std::stoi(one("select min(groupId) as g from callservergroup", "g"));
    OrvM02SettingDialog dialog(*OrvM02ListMgr::instance()->find(id));
    dialog.show();
    // A ticked box makes the accept send M02ButtonCall after the settings.
    dialog.callConfigBox()->setChecked(true);
    OrvButtonCallRow *first = dialog.buttonRow(0);
    OrvButtonCallRow *second = dialog.buttonRow(1);
    OrvButtonCallRow *third = dialog.buttonRow(2);
    // Button 0 calls a station only, button 1 calls a group only, and button 2 calls nothing.
    first->stationBox()->setChecked(true);
    first->groupBox()->setChecked(false);
    second->stationBox()->setChecked(false);
    second->groupBox()->setChecked(true);
    third->stationBox()->setChecked(false);
    third->groupBox()->setChecked(false);
    if (choose) {
        QVERIFY(OrvButtonCallRow::selectId(first->stationCombo(), 101));
        QVERIFY(OrvButtonCallRow::selectId(second->groupCombo(), group));
    } else {
        // With nothing chosen, the ticked boxes send "0", the same as having no target.
        first->stationCombo()->setCurrentIndex(-1);
        second->groupCombo()->setCurrentIndex(-1);
    }
    dialog.backupAlarmBox()->setChecked(backup);

    mark();
    QVERIFY(closingTips([&] { dialog.confirmButton()->click(); }).empty());
    const std::vector<Sent> sent = sentSinceMark();
    QCOMPARE(types(sent), QStringLiteral("[ModTalkTerminal, M02ButtonCall]"));
    const std::string station = choose ? "101" : "0";
    const std::string groupText = choose ? std::to_string(group) : "0";
    // Every button appears with its start and stop event, and unused targets are "0". AlarmCall
    // lists the two backup events when the box is ticked, and a single space otherwise.
    const std::string expected =
        "{\"Action\":\"Mod\",\"AlarmCall\":\"" +
        std::string(backup ? "BackupShortPress BackupLongPress" : " ") +
        "\",\"ButtonCalls\":[{\"CallServiceGroup\":\"0\",\"Mic11\":\"" + station +
        "\",\"StartCall\":\"ButtonPopUp\",\"StopCall\":\"ButtonLongPress\"},"
        "{\"CallServiceGroup\":\"" +
        groupText +
        "\",\"Mic11\":\"0\",\"StartCall\":\"AlarmShortPress\",\"StopCall\":\"AlarmLongPress\"},"
        "{\"CallServiceGroup\":\"0\",\"Mic11\":\"0\",\"StartCall\":\"Alarm2ShortPress\","
        "\"StopCall\":\"Alarm2LongPress\"}],\"Id\":\"" +
        std::to_string(id) + "\"}";
    QCOMPARE(QString::fromStdString(sent[1].body), QString::fromStdString(expected));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The store holds the three button rows plus a fourth row for the alarm call:
    // BackupShortPress:0:0 with the backup alarm, or an empty start call (":0:0") without it.
    QCOMPARE(column("select startCall || ':' || mic11Id || ':' || groupId as c from "
                    "m02buttoncall where terminalId = " +
                        std::to_string(id) + " order by rowid",
                    "c"),
             (std::vector<std::string>{"ButtonPopUp:" + station + ":0",
                                       "AlarmShortPress:0:" + groupText, "Alarm2ShortPress:0:0",
                                       backup ? "BackupShortPress:0:0" : ":0:0"}));
}

// ---- mic02 and mic04: every accept -----------------------------------------------------------

void TstTerminalTalkDialogs::panelAcceptSendsSettingsFirst_data()
{
    // Each row gives the packet types the accept must send, in order, and optionally a fragment
    // that the last packet's body must contain.
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("setup");    // store change made before the dialog opens
    QTest::addColumn<bool>("callConfig");  // tick the call-config box
    QTest::addColumn<QString>("ledText");  // typed into the LED text; empty: left alone
    QTest::addColumn<QString>("expected"); // the packet types, in order
    QTest::addColumn<QString>("ledBody");  // members the LED write must carry, when sent
    // Helper so that each row is one call. Text fields are read as UTF-8; the packet-type list is
    // ASCII.
    auto row = [](const char *name, Family f, int id, const char *setup, bool tick,
                  const char *text, const char *types, const char *led) {
        QTest::newRow(name) << int(f) << id << QString::fromUtf8(setup) << tick
                            << QString::fromUtf8(text) << QString::fromLatin1(types)
                            << QString::fromUtf8(led);
    };
    // mic02 sends the settings even when nothing changed; ticking the box adds the button calls.
    row("mic02 unchanged, box unticked", M02, 141, "", false, "", "[ModTalkTerminal]", "");
    row("mic02 unchanged, box ticked", M02, 141, "", true, "", "[ModTalkTerminal, M02ButtonCall]",
        "");
    row("mic04 unchanged", M04, 163, "", false, "", "[ModTalkTerminal]", "");
    // Typed LED text adds the LED write, which comes after the button calls when the box is
    // ticked.
    row("mic04 LED text only, box ticked", M04, 163, "", true, "Exit Left",
        "[ModTalkTerminal, M04ButtonCall, ModM04Led]", "\"LedTxt\":\"Exit Left\"");
    row("mic04 LED text only, box unticked", M04, 163, "", false, "Exit Right",
        "[ModTalkTerminal, ModM04Led]", "\"LedTxt\":\"Exit Right\"");
    // The boxes show a stored value they do not offer as their first entry; accepted, that
    // entry differs from the stored record and is written.
    row("mic04 stored movement 7", M04, 164,
        "update mic04 set switchMode = 7, ledColor = 28 where terminalId = 164", false, "",
        "[ModTalkTerminal, ModM04Led]", "\"SwitchMode\":\"2\"}");
    // Same shape for the colour: the LED write must carry the colour the box shows, not the stored
    // 3.
    row("mic04 stored colour 3", M04, 165,
        "update mic04 set ledColor = 3, switchMode = 4 where terminalId = 165", false, "",
        "[ModTalkTerminal, ModM04Led]", "\"LedColor\":\"224\"");
}

// A mic02 or mic04 accept sends the settings whether or not they changed, then the button
// calls when the box is ticked, then (mic04) the LED display when it differs from the stored
// record.
void TstTerminalTalkDialogs::panelAcceptSendsSettingsFirst()
{
    QFETCH(int, family);
    QFETCH(int, id);
    QFETCH(QString, setup);
    QFETCH(bool, callConfig);
    QFETCH(QString, ledText);
    QFETCH(QString, expected);
    QFETCH(QString, ledBody);
    // A setup edits the store behind the registry, so the mic04 list is reloaded before the dialog
    // copies the record.
    if (!setup.isEmpty()) {
        QVERIFY(m_server->store().exec(setup.toStdString()));
        QCOMPARE(OrvM04ListMgr::instance()->requestList(), 0);
    }
    std::unique_ptr<OrvTalkDialogBase> dialog = openDialog(Family(family), id);
    // The record as registered, used to build the settings body that the first message must match.
    const OrvMic stored =
        family == M02 ? *OrvM02ListMgr::instance()->find(id) : *OrvM04ListMgr::instance()->find(id);
    dialog->show();
    // fGrpCallConfig is looked up by object name, so the same code works for both families.
    dialog->findChild<QGroupBox *>(QStringLiteral("fGrpCallConfig"))->setChecked(callConfig);
    if (!ledText.isEmpty())
        static_cast<OrvM04SettingDialog *>(dialog.get())->ledTextEdit()->setText(ledText);

    mark();
    QVERIFY(closingTips([&] { dialog->confirmButton()->click(); }).empty());
    const std::vector<Sent> sent = sentSinceMark();
    QCOMPARE(types(sent), expected);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Whatever else is sent, the first message carries the stored settings unchanged.
    QCOMPARE(QString::fromStdString(sent[0].body),
             QString::fromStdString("{\"BellVol\":\"" + std::to_string(stored.bellVol) +
                                    "\",\"BroVol\":\"" + std::to_string(stored.broVol) +
                                    "\",\"CallVol\":\"" + std::to_string(stored.callVol) +
                                    "\",\"CapVol\":\"" + std::to_string(stored.capVol) +
                                    "\",\"Id\":\"" + std::to_string(id) + "\",\"Name\":\"" +
                                    stored.name + "\"}"));
    if (ledBody.isEmpty())
        return;
    // In every row that has an ledBody, the LED write is the last message sent.
    QVERIFY2(QString::fromStdString(sent.back().body).contains(ledBody), sent.back().body.c_str());
    if (setup.isEmpty())
        return;
    // Now the record holds what the boxes show: the next accept leaves the LED alone.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Polls up to 3 s until the registry shows a switch mode from 2 to 5 and one of the
            // three listed colour values. A reopened dialog then has no LED difference to write.
            const OrvMic now = *OrvM04ListMgr::instance()->find(id);
            return now.switchMode >= 2 && now.switchMode <= 5 &&
                   (now.ledColor == 224 || now.ledColor == 28 || now.ledColor == 252);
        },
        3000));
    dialog = openDialog(Family(family), id);
    dialog->show();
    mark();
    QVERIFY(closingTips([&] { dialog->confirmButton()->click(); }).empty());
    // The second accept sends only the settings.
    QCOMPARE(types(sentSinceMark()), QStringLiteral("[ModTalkTerminal]"));
}

// ---- mic04 -----------------------------------------------------------------------------------

void TstTerminalTalkDialogs::m04WritesSettingsButtonCallAndLedInOrder()
{
    // Renames the station, binds its single button to station 102 and types LED text. The accept
    // must send the settings, button-call and LED writes in that order. The LED write keeps the
    // stored colour, mode and display time.
    const int id = 162;
    OrvM04ListMgr *mgr = OrvM04ListMgr::instance();
    const OrvMic copy = *mgr->find(id);
    OrvM04SettingDialog dialog(copy);
    dialog.show();
    // The LED fields open on the stored values, which the expected LED body below reuses.
    QCOMPARE(dialog.ledTextEdit()->text(), QString::fromStdString(copy.ledTxt));
    QCOMPARE(dialog.colorBox()->currentData().toInt(), copy.ledColor);
    QCOMPARE(dialog.moveBox()->currentData().toInt(), copy.switchMode);
    QCOMPARE(dialog.displayTimeBox()->value(), copy.displayTime);

    dialog.nameEdit()->setText(QStringLiteral("Paging 2F"));
    dialog.callConfigBox()->setChecked(true);
    dialog.buttonRow()->stationBox()->setChecked(true);
    QVERIFY(OrvButtonCallRow::selectId(dialog.buttonRow()->stationCombo(), 102));
    dialog.buttonRow()->groupBox()->setChecked(false);
    dialog.ledTextEdit()->setText(QStringLiteral("请安静 Quiet"));
    // The spy is attached after the edits and before the accept. At least two notifications are
    // awaited before the registry is checked.
    QSignalSpy changed(mgr, &OrvM04ListMgr::m04Changed);

    mark();
    QVERIFY(closingTips([&] { dialog.confirmButton()->click(); }).empty());
    const std::vector<Sent> sent = sentSinceMark();
    QCOMPARE(types(sent), QStringLiteral("[ModTalkTerminal, M04ButtonCall, ModM04Led]"));
    // mic04 has one button, so its call body is flat rather than a list as for mic02, with
    // ButtonPushDown as its start event.
    QCOMPARE(QString::fromStdString(sent[1].body),
             QStringLiteral("{\"Action\":\"Mod\",\"CallServiceGroup\":\"0\",\"Id\":\"162\","
                            "\"Mic11\":\"102\",\"StartCall\":\"ButtonPushDown\","
                            "\"StopCall\":\"ButtonLongPress\"}"));
    // The mixed Chinese and English text must arrive unchanged, as UTF-8, in LedTxt.
    QCOMPARE(QString::fromStdString(sent[2].body),
             QString::fromStdString("{\"DisplayTime\":\"" + std::to_string(copy.displayTime) +
                                    "\",\"Id\":\"162\",\"LedColor\":\"" +
                                    std::to_string(copy.ledColor) + "\",\"LedTxt\":\"" +
                                    "请安静 Quiet" + "\",\"SwitchMode\":\"" +
                                    std::to_string(copy.switchMode) + "\"}"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QTRY_VERIFY(changed.count() >= 2);
    const OrvMic now = *mgr->find(id);
    QCOMPARE(now.name, std::string("Paging 2F"));
    QCOMPARE(now.ledTxt, std::string("请安静 Quiet"));
}

// ---- refusals --------------------------------------------------------------------------------

void TstTerminalTalkDialogs::refusedSettingsWriteKeepsDialogOpen()
{
    // Deleting the station's store row makes the simulator refuse the settings write. The dialog
    // must show "Setting Error!", stay open and send no book write after the refusal.
    const int id = 106;
    OrvMicListMgr *mgr = OrvMicListMgr::instance();
    const OrvMic copy = *mgr->find(id);
    OrvM11SettingDialog dialog(copy);
    dialog.show();
    // volumeRow(0) drives capVol, so the settings write carries a real change; the last line
    // checks that the registry kept the old value.
    dialog.volumeRow(0)->setValue(copy.capVol == 9 ? 8 : 9);
    // Ticked books are not written after a refused settings write.
    OrvCandidateTable *regions = dialog.broadcastTable();
    // Flips the last broadcast row, so a book write would follow if the settings write succeeded.
    regions->setTicked(regions->rowCount() - 1, !regions->isTicked(regions->rowCount() - 1));
    // The station disappears from the server while the dialog is open.
    QVERIFY(m_server->store().exec("delete from mic11 where terminalId = 106"));

    mark();
    const std::vector<Tip> tips = closingTips([&] { dialog.confirmButton()->click(); });
    QCOMPARE(int(tips.size()), 1);
    QCOMPARE(tips[0].title, QStringLiteral("Tips"));
    QCOMPARE(tips[0].text, QStringLiteral("Setting Error!"));
    // Only the refused settings write went out; the pending broadcast book was not sent.
    QCOMPARE(types(sentSinceMark()), QStringLiteral("[ModTalkTerminal]"));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(mgr->find(id)->capVol, copy.capVol); // the registry keeps what the server has
}

void TstTerminalTalkDialogs::refusedBookWriteStillWritesTheNextBook()
{
    // A refused book write does not stop the next book. The monitor write fails, the broadcast
    // write still goes out, and a second accept sends nothing once the monitor change is undone.
    const int id = 107;
    OrvM11SettingDialog dialog(*OrvMicListMgr::instance()->find(id));
    dialog.show();
    OrvCandidateTable *monitor = dialog.monitorTable();
    OrvCandidateTable *broadcast = dialog.broadcastTable();
    // The last amplifier that is not in the book (amplifiers have the ids below 100).
    int amp = monitor->rowCount() - 1;
    // Walks up from the last row to the last candidate that is unticked and has an id below 100.
    while (amp >= 0 && (monitor->isTicked(amp) || monitor->rowId(amp) >= 100))
        --amp;
    QVERIFY(amp >= 0);
    const int ampId = monitor->rowId(amp);
    monitor->setTicked(amp, true);
    const int region = broadcast->rowCount() - 1;
    QVERIFY(!broadcast->isTicked(region));
    broadcast->setTicked(region, true);
    // The broadcast table's book text after the tick, compared below with the stored regions
    // joined by spaces.
    const std::string regionBook = broadcast->book();
    const std::vector<std::string> monitorBefore = column(
        "select monitorId from m11monitor where terminalId = 107 order by orderId", "monitorId");
    // The amplifier disappears from the server while the dialog is open.
    QVERIFY(
        m_server->store().exec("delete from ipamp where terminalId = " + std::to_string(ampId)));

    mark();
    std::vector<Tip> tips = closingTips([&] { dialog.confirmButton()->click(); });
    QCOMPARE(int(tips.size()), 1);
    QCOMPARE(tips[0].text, QStringLiteral("Setting Monitor List Error!"));
    // Both book writes went out, monitor first, and no settings write, since no setting changed.
    QCOMPARE(types(sentSinceMark()), QStringLiteral("[M11MonitorBook, M11BroadBook]"));
    QVERIFY(dialog.isVisible());
    // The refused monitor book left the stored monitors untouched, while the broadcast book was
    // stored.
    QCOMPARE(column("select monitorId from m11monitor where terminalId = 107 order by orderId",
                    "monitorId"),
             monitorBefore);
    std::string storedRegions;
    for (const std::string &r :
         column("select regionId from m11broadcast where terminalId = 107 order by orderId",
                "regionId"))
        storedRegions += (storedRegions.empty() ? "" : " ") + r;
    QCOMPARE(storedRegions, regionBook);

    // The broadcast book was written and is not sent again; with the amplifier taken out the
    // monitor book is back to what the server holds, so nothing is left to send.
    monitor->setTicked(amp, false);
    mark();
    tips = closingTips([&] { dialog.confirmButton()->click(); });
    QVERIFY(tips.empty());
    // Nothing is sent and the dialog closes as accepted.
    QVERIFY(sentSinceMark().empty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Generates a main() that creates the application object the dialogs need and runs every private
// slot above.
QTEST_MAIN(TstTerminalTalkDialogs)
#include "tst_terminal_talk_dialogs.moc"
