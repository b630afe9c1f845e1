// Every media command end to end against the simulator's media service over a real folder.

#include "MediaFixture.h"

#include "OrvCFtpClient.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

using namespace mediatest;

namespace {

// Folders are wrapped in square brackets, so a folder Bells becomes "[Bells]". This lets one
// string list tell folders from files and keep their order.
QStringList namesOf(const QList<OrvMediaFile_t> &list)
{
    QStringList names;
    for (const OrvMediaFile_t &f : list)
        names << (f.isDir ? QStringLiteral("[") + f.name + QStringLiteral("]") : f.name);
    return names;
}

TEST_F(MediaTest, RootIsTheServersFileRoot)
{
    fetchRoot();
    // Exactly one root was reported through socketGetMediaPath, and it matches what fetchRoot read
    // back through mediaRoot().
    EXPECT_EQ(recorder->rootList(), std::vector<QString>{QStringLiteral("/media")});
}

TEST_F(MediaTest, ListingShowsFoldersFirstWithSizesThroughTheFacade)
{
    // The facade wraps the fixture's client, so one listing lands in ftp.mediaList() and in
    // client->mediaList(); both are compared at the end.
    OrvCFtpClient ftp(client.get());
    QList<OrvMediaFile_t> got;
    bool done = false;
    QObject::connect(&ftp, &OrvCFtpClient::dirListFinished, &ftp,
                     [&](const QList<OrvMediaFile_t> &l) {
                         got = l;
                         done = true;
                     });
    ftp.listDir("/media/Music");
    ASSERT_TRUE(orvtest::processUntil([&] { return done; }));
    EXPECT_EQ(namesOf(got), QStringList{QStringLiteral("Light Music 03.mp3")});
    EXPECT_EQ(got[0].fullName, QStringLiteral("/media/Music/Light Music 03.mp3"));
    EXPECT_EQ(got[0].path, QStringLiteral("/media/Music/"));
    EXPECT_EQ(got[0].size.toLongLong(), QFileInfo(disk("Music/Light Music 03.mp3")).size());
    EXPECT_FALSE(got[0].createDate.isEmpty());

    // done is reset before the second listing; otherwise the wait would return at once on the
    // first result.
    done = false;
    ftp.listDir("/media");
    ASSERT_TRUE(orvtest::processUntil([&] { return done; }));
    const QStringList names = namesOf(got);
    ASSERT_GE(names.size(), 6);
    // Folders come first, in the order shown, and files such as the non-ASCII bell name follow
    // them.
    EXPECT_EQ(names.mid(0, 5),
              (QStringList{"[Bells]", "[Music]", "[Notices]", "[talk_record_file]", "[tmp]"}));
    EXPECT_TRUE(names.contains(QString::fromUtf8("上课铃.mp3")));
    EXPECT_EQ(namesOf(ftp.mediaList()), names);
    EXPECT_EQ(namesOf(client->mediaList()), names);
}

TEST_F(MediaTest, CreateFolderIncludingQuotesAndBackslashesInItsName)
{
    const QString names[] = {QStringLiteral("Music/New Folder"),
                             QString::fromUtf8("Say \"hi\" \\ 新建")};
    for (const QString &rel : names) {
        const int before = client->finishedCount();
        const int updates = recorder->updateCount();
        client->queueCreateDir(QStringLiteral("/media/") + rel);
        ASSERT_TRUE(runs(before));
        // Each successful creation emits socketUpdateMedia exactly once, and the folder exists on
        // disk even with quotes, a backslash and non-ASCII text in its name.
        EXPECT_EQ(recorder->updateCount(), updates + 1) << rel.toStdString();
        EXPECT_TRUE(QFileInfo(disk(rel)).isDir()) << rel.toStdString();
    }
    // Creating it twice is refused and said so.
    const int before = client->finishedCount();
    // Repeating the first name collides with the folder just made. The error carries only the last
    // path component, "New Folder", not the full path.
    client->queueCreateDir(QStringLiteral("/media/Music/New Folder"));
    ASSERT_TRUE(runs(before));
    ASSERT_EQ(recorder->errorList().size(), 1u);
    EXPECT_EQ(recorder->errorList()[0].code, MediaErrorCreateDir);
    EXPECT_EQ(recorder->errorList()[0].path, QStringLiteral("New Folder"));
}

TEST_F(MediaTest, RenameFilesAndFoldersAtTheTopAndBelow)
{
    fetchRoot();
    struct
    {
        const char *from, *to;
        // isDir is passed as the kind argument of queueRename: 1 for folders and 0 for files. It
        // also chooses whether the target is checked as a folder or as a file.
        int isDir;
    } cases[] = {
        {"Music/Light Music 03.mp3", "Music/Renamed.mp3", 0},
        {"Morning Bell.mp3", "Wake Bell.mp3", 0},
        {"Bells", "Chimes", 1},
        {"Notices/Exams", "Notices/Tests", 1},
    };
    for (const auto &c : cases) {
        const int before = client->finishedCount();
        client->queueRename(QStringLiteral("/media/") + c.from, QStringLiteral("/media/") + c.to,
                            c.isDir);
        ASSERT_TRUE(runs(before));
        EXPECT_FALSE(QFileInfo::exists(disk(c.from))) << c.from;
        EXPECT_TRUE(c.isDir ? QFileInfo(disk(c.to)).isDir() : QFileInfo(disk(c.to)).isFile())
            << c.to;
    }
    EXPECT_TRUE(recorder->errorList().empty());

    // A name that is taken: error 7 with the old name and the kind.
    const int before = client->finishedCount();
    // Chimes exists by now, from the Bells case above, so this rename is the one that collides.
    // Music must still be on disk afterwards.
    client->queueRename(QStringLiteral("/media/Music"), QStringLiteral("/media/Chimes"), 1);
    ASSERT_TRUE(runs(before));
    ASSERT_EQ(recorder->errorList().size(), 1u);
    EXPECT_EQ(recorder->errorList()[0].code, MediaErrorRename);
    EXPECT_EQ(recorder->errorList()[0].path, QStringLiteral("Music"));
    EXPECT_EQ(recorder->errorList()[0].status, 1);
    EXPECT_TRUE(QFileInfo(disk("Music")).isDir());
}

TEST_F(MediaTest, DeleteFileAndFoldersWithAndWithoutSubfolders)
{
    int before = client->finishedCount();
    client->queueDelete(QStringLiteral("/media/Music/Light Music 03.mp3"), 0);
    ASSERT_TRUE(runs(before));
    EXPECT_FALSE(QFileInfo::exists(disk("Music/Light Music 03.mp3")));

    // Files inside do not keep a folder.
    ASSERT_TRUE(QFileInfo(disk("Bells/Noon Bell.mp3")).isFile());
    before = client->finishedCount();
    // Noon Bell.mp3 was confirmed inside Bells just before, so this also checks that a folder
    // holding only files is removed along with them.
    client->queueDelete(QStringLiteral("/media/Bells"), 1);
    ASSERT_TRUE(runs(before));
    EXPECT_FALSE(QFileInfo::exists(disk("Bells")));
    EXPECT_TRUE(recorder->errorList().empty());

    // A subfolder does, and no DeleteDIR goes out.
    before = client->finishedCount();
    client->queueDelete(QStringLiteral("/media/Notices"), 1);
    ASSERT_TRUE(runs(before));
    EXPECT_TRUE(QFileInfo(disk("Notices/Exams")).isDir());
    ASSERT_EQ(recorder->errorList().size(), 1u);
    EXPECT_EQ(recorder->errorList()[0].code, MediaErrorDeleteDir);
    EXPECT_EQ(recorder->errorList()[0].path, QStringLiteral("Notices"));
    EXPECT_EQ(recorder->errorList()[0].status, 1);
    // Every request the server received is searched, so a DeleteDIR for Notices sent at any point
    // fails the test.
    for (const std::string &r : server->received())
        EXPECT_EQ(r.find("\"DeleteDIR\",\"DirName\":\"Notices\""), std::string::npos) << r;

    // A file that is not there: error 2.
    before = client->finishedCount();
    client->queueDelete(QStringLiteral("/media/Music/none.mp3"), 0);
    ASSERT_TRUE(runs(before));
    // errorList accumulates, so the new error sits at index 1 after the Notices one. Its status is
    // -1, unlike the 1 of the folder errors above.
    ASSERT_EQ(recorder->errorList().size(), 2u);
    EXPECT_EQ(recorder->errorList()[1].code, MediaErrorDeleteFile);
    EXPECT_EQ(recorder->errorList()[1].status, -1);
}

TEST_F(MediaTest, UploadThenDownloadIsByteIdentical)
{
    // 3*1024*1024+17 is 3,145,745 bytes, an odd count. It is therefore no multiple of any
    // power-of-two block size, and the last piece of the transfer is short.
    const QByteArray bytes = pseudoRandom(3 * 1024 * 1024 + 17, 7);
    const QString local = tmp.path() + QStringLiteral("/local/take one.wav");
    ASSERT_TRUE(writeFile(local, bytes));
    OrvCFtpClient ftp(client.get());
    const int queued = client->finishedCount();
    ASSERT_TRUE(ftp.upload(local.toUtf8(), "/media/Music/take one.wav", 41));
    // The upload queues a listing of its folder behind it.
    ASSERT_TRUE(runs(queued, 2, 20000));
    EXPECT_TRUE(namesOf(client->mediaList()).contains(QStringLiteral("take one.wav")));
    EXPECT_EQ(readAll(disk("Music/take one.wav")), bytes);
    // Upload progress for id 41 ends at the full size, and every report has status 0 and a size
    // above the one before, so no report repeats or goes back.
    std::vector<Recorder::Progress> up = recorder->progressOf(41);
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(up.back().size, bytes.size());
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_EQ(up[i].status, 0);
        if (i)
            EXPECT_GT(up[i].size, up[i - 1].size);
    }

    const QString back = tmp.path() + QStringLiteral("/local/back.wav");
    int before = client->finishedCount();
    ASSERT_TRUE(ftp.download("/media/Music/take one.wav", back.toUtf8(), 42));
    ASSERT_TRUE(runs(before));
    EXPECT_EQ(readAll(back), bytes);
    std::vector<Recorder::Progress> down = recorder->progressOf(42);
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.back().size, bytes.size());
    EXPECT_EQ(down.back().status, 0);
    // Each report is further than the one before; the closing one may repeat the last size.
    for (size_t i = 1; i + 1 < down.size(); ++i)
        EXPECT_GT(down[i].size, down[i - 1].size);
}

TEST_F(MediaTest, EmptyFileAndBackupFolderRoundTrip)
{
    // "/tmp/databackup/" is the server's backup folder; it lives inside the media root.
    const QString local = tmp.path() + QStringLiteral("/empty.bak");
    // An empty array gives a zero-length file, which writeFile still reports as written.
    ASSERT_TRUE(writeFile(local, QByteArray()));
    int before = client->finishedCount();
    client->queueUpload(local, QStringLiteral("/tmp/databackup/empty.bak"), 5);
    // Waits for two finished commands: the upload and the one queued behind it.
    ASSERT_TRUE(runs(before, 2));
    EXPECT_TRUE(QFileInfo(disk("tmp/databackup/empty.bak")).isFile());
    // An empty upload may report no progress at all. If it reports any, the last report must have
    // status 0.
    EXPECT_TRUE(recorder->progressOf(5).empty() || recorder->progressOf(5).back().status == 0);
    const QString back = tmp.path() + QStringLiteral("/back.bak");
    before = client->finishedCount();
    client->queueDownload(QStringLiteral("/tmp/databackup/empty.bak"), back, 6);
    ASSERT_TRUE(runs(before));
    EXPECT_TRUE(QFileInfo(back).isFile());
    EXPECT_EQ(QFileInfo(back).size(), 0);
    ASSERT_FALSE(recorder->progressOf(6).empty());
    EXPECT_EQ(recorder->progressOf(6).back().status, 0);
}

TEST_F(MediaTest, RecordingComesFromTheRecordEndpoint)
{
    // A second service on another loopback address stands for the record server.
    QTemporaryDir recordDir;
    ASSERT_TRUE(writeFile(recordDir.path() + QStringLiteral("/talk_record_file/call.mp3"),
                          pseudoRandom(200000, 3)));
    sim::SimMediaOptions o;
    o.root = recordDir.path().toStdString();
    // Any 127.x address is loopback on Linux, so the record service runs beside the main one and
    // is told apart by its address alone.
    o.bindAddress = "127.0.0.2";
    o.port = 0;
    o.verbose = false;
    sim::SimMedia recordServer(o);
    std::string why;
    ASSERT_TRUE(recordServer.start(&why)) << why;
    client->setRecordEndpoint(QStringLiteral("127.0.0.2"), recordServer.port());

    const QString local = tmp.path() + QStringLiteral("/call.mp3");
    int before = client->finishedCount();
    // The request counts show which service answered. The record server should gain exactly one
    // request, and the main server none.
    const int mainRequests = server->requestCount();
    client->queueDownload(QStringLiteral("/media/talk_record_file/call.mp3"), local, 0);
    ASSERT_TRUE(runs(before));
    EXPECT_EQ(readAll(local), readAll(recordDir.path() + "/talk_record_file/call.mp3"));
    EXPECT_EQ(recordServer.requestCount(), 1);
    EXPECT_EQ(server->requestCount(), mainRequests);
    // A recording download reports through updateRecordDownloadMsgTip, ending at 100 percent with
    // status 1. It sends no transfer progress for id 0.
    std::vector<Recorder::Tip> tips = recorder->tipList();
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back().name, QStringLiteral("call.mp3"));
    EXPECT_EQ(tips.back().percent, 100);
    EXPECT_EQ(tips.back().status, 1);
    EXPECT_TRUE(recorder->progressOf(0).empty());
    EXPECT_TRUE(recordServer.violations().empty());

    // A record endpoint on the loopback name means the media server itself.
    client->setRecordEndpoint(QStringLiteral("127.0.0.1"), recordServer.port());
    before = client->finishedCount();
    client->queueDownload(QStringLiteral("/media/talk_record_file/20260105-081502_8101_8102.mp3"),
                          local, 0);
    ASSERT_TRUE(runs(before));
    EXPECT_EQ(readAll(local), readAll(disk("talk_record_file/20260105-081502_8101_8102.mp3")));
    EXPECT_EQ(recordServer.requestCount(), 1);
    EXPECT_EQ(server->requestCount(), mainRequests + 1);
    recordServer.stop();
}

TEST_F(MediaTest, CSeqRisesByOneForEveryRequestIncludingTheDirectOnes)
{
    fetchRoot();
    OrvCFtpClient ftp(client.get());
    int before = client->finishedCount();
    client->queueListDir(QStringLiteral("/media"));
    client->queueCreateDir(QStringLiteral("/media/Seq"));
    ASSERT_TRUE(runs(before, 2));
    ftp.listTaskDir("/media/Music");
    EXPECT_EQ(client->hasSubdirectories(QStringLiteral("/media/Notices")), 1);
    EXPECT_EQ(client->hasSubdirectories(QStringLiteral("/media/Music")), 0);
    before = client->finishedCount();
    client->queueDelete(QStringLiteral("/media/Seq"), 1); // a listing, then DeleteDIR
    ASSERT_TRUE(runs(before));
    const std::vector<std::string> got = server->received();
    // Eight requests make up the sequence: GetRoot, the listing, the creation, the task listing,
    // the two subdirectory probes, and a listing plus DeleteDIR for the delete. The i-th request
    // must carry CSeq i+1.
    ASSERT_EQ(got.size(), 8u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NE(got[i].find("\"CSeq\":\"" + std::to_string(i + 1) + "\""), std::string::npos)
            << got[i];
    // The next CSeq follows the last one sent, 8 + 1.
    EXPECT_EQ(client->nextCSeq(), 9);
}

TEST_F(MediaTest, TaskListingWaitsWithoutFreezingAndFillsTheTaskList)
{
    OrvCFtpClient ftp(client.get());
    QList<OrvMediaFile_t> viaSignal;
    QObject::connect(&ftp, &OrvCFtpClient::taskDirListFinished, &ftp,
                     [&](const QList<OrvMediaFile_t> &l) { viaSignal = l; });
    // listTaskDir returns only after its reply has been handled, so the lists and the signal's
    // copy can be read straight after the call without waiting.
    ftp.listTaskDir("/media/Notices");
    EXPECT_EQ(namesOf(ftp.taskMediaList()), QStringList{QStringLiteral("[Exams]")});
    EXPECT_EQ(namesOf(client->taskMediaList()), QStringList{QStringLiteral("[Exams]")});
    EXPECT_EQ(namesOf(viaSignal), QStringList{QStringLiteral("[Exams]")});
    EXPECT_TRUE(client->mediaList().isEmpty()); // the media-manager list is another one

    // A server that never answers: timers keep firing while the caller waits.
    server->setSilent(true);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    ftp.listTaskDir("/media/Music");
    // With a silent server the call lasts about the 1500 reply limit from quickTimeouts; 1400
    // leaves some slack. At least 10 ticks of a 50 ms timer show that events were processed during
    // the wait.
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_GE(ticks, 10);
    ASSERT_EQ(recorder->errorList().size(), 1u);
    EXPECT_EQ(recorder->errorList()[0].code, MediaErrorList);
    EXPECT_EQ(recorder->errorList()[0].path, QStringLiteral("Music"));
    EXPECT_EQ(namesOf(ftp.taskMediaList()), QStringList{}); // emptied at the call, not refilled
    EXPECT_EQ(namesOf(client->taskMediaList()), QStringList{QStringLiteral("[Exams]")});
}

TEST_F(MediaTest, CancelledDownloadLeavesNoPartialFile)
{
    // A big file and a slow worker: the cancel lands while the bytes flow or before they do.
    ASSERT_TRUE(writeFile(disk("Music/big.bin"), pseudoRandom(8 * 1024 * 1024, 1)));
    const QString local = tmp.path() + QStringLiteral("/big.bin");
    const int before = client->finishedCount();
    client->queueDownload(QStringLiteral("/media/Music/big.bin"), local, 9);
    // Both downloads share id 9, so the single cancelTransfer(9) reaches the queued second one
    // too. No second file and no pending command may remain.
    client->queueDownload(QStringLiteral("/media/Music/big.bin"), local + "2", 9);
    ASSERT_TRUE(orvtest::processUntil([&] { return !recorder->progressOf(9).empty(); }));
    client->cancelTransfer(9);
    // Only one finished command is awaited. pendingCount() of 0 afterwards shows the second
    // download was not left in the queue.
    ASSERT_TRUE(runs(before));
    // Pumps events for 200 ms with a predicate that never holds, so late signals and file removals
    // land before the checks.
    orvtest::processUntil([&] { return false; }, 200);
    EXPECT_EQ(client->pendingCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(local + "2"));
    if (QFileInfo::exists(local)) // finished before the cancel came
        EXPECT_EQ(QFileInfo(local).size(), 8 * 1024 * 1024);
    for (const Recorder::Progress &p : recorder->progressOf(9))
        EXPECT_EQ(p.status, 0);
}

} // namespace
