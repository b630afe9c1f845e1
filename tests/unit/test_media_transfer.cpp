// The transfer list against a fake runner: queue, progress, finish, failures, cancel, rate, note.
#include "MediaTransferMgr.h"

#include "../common/QtTestEnv.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records every start and cancel request in call order. Both start methods return accept as it
// stands at the moment of the call, and cancel returns cancelResult, so a test can make the runner
// refuse or pick a cancel outcome.
class FakeRunner : public OrvTransferRunner
{
public:
    // from and to follow each call's own argument order. For a download, from is the server path;
    // for an upload, from is the local file.
    struct Start
    {
        bool upload;
        qint32 id;
        QString from;
        QString to;
    };
    bool startDownload(qint32 id, const QString &serverPath, const QString &localPath) override
    {
        starts.append({false, id, serverPath, localPath});
        return accept;
    }
    bool startUpload(qint32 id, const QString &localPath, const QString &serverPath) override
    {
        starts.append({true, id, localPath, serverPath});
        return accept;
    }
    CancelResult cancel(qint32 id) override
    {
        cancels.append(id);
        return cancelResult;
    }
    bool accept = true;
    CancelResult cancelResult = CancelStopped;
    QVector<Start> starts;
    QVector<qint32> cancels;
};

// An ASSERT inside a void helper returns only from this helper. The calling test carries on with a
// missing or empty file, and that shows up in its later checks.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The script gets an interpreter line and owner read, write and execute permission, so its path
// can be given to the manager as a program.
void writeScript(const QString &path, const QByteArray &body)
{
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class MediaTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runner, folders, note path and clock are all set before prepareTempDir and before
        // any test adds a transfer. The clock closure reads now through this, so a test moves time
        // by changing now between ticks.
        mgr.setRunner(&runner);
        mgr.setTempDir(dir.filePath("temp_mp3"));
        mgr.setNotePath(dir.filePath("UploadAndDownloadNote"));
        mgr.setClock([this] { return now; });
        // Stand-ins for the encoder and tag tool keep these tests quick; the real tools are
        // exercised by the transcoding tests. The encoder appends a byte so sizes differ.
        writeScript(dir.filePath("enc"), "cp \"$8\" \"$9\" && printf x >> \"$9\"");
        writeScript(dir.filePath("tag"), "exit 0");
        mgr.setTranscoderPrograms(dir.filePath("enc"), dir.filePath("tag"));
        // The transcoded files of uploads are written into this folder.
        ASSERT_TRUE(mgr.prepareTempDir());
    }

    // Uses EXPECT and not ASSERT: a missing row records a failure, returns a default row and lets
    // the test continue.
    TransferRow rowOf(qint32 id)
    {
        TransferRow r;
        EXPECT_TRUE(mgr.row(id, &r)) << "no row " << id;
        return r;
    }
    // Records no failure, so tests can check that a row has left the list.
    bool hasRow(qint32 id)
    {
        TransferRow r;
        return mgr.row(id, &r);
    }
    // Creates parent folders first, so names such as "in/one.wav" work. Returns the full path
    // under the temporary directory.
    QString localFile(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, bytes);
        return path;
    }
    // Upload steps that follow transcoding only advance while events are processed, so the tests
    // poll the event loop until the row exists with this status. It returns false if that never
    // happens within processUntil's limit.
    bool waitStatus(qint32 id, qint32 status)
    {
        return orvtest::processUntil([&] {
            TransferRow r;
            return mgr.row(id, &r) && r.status == status;
        });
    }

    // Declared first, so it is destroyed last: every path the manager writes to is still there
    // while mgr is torn down.
    QTemporaryDir dir;
    // Destroyed after mgr, which was given its address in SetUp.
    FakeRunner runner;
    MediaTransferMgr mgr;
    // The rate test adds 200 and then 800 to reach what it calls a full second, so the clock
    // counts in milliseconds.
    qint64 now = 1000;
};

TEST_F(MediaTransfer, DownloadRunsShowsProgressAndLeavesWhenDone)
{
    QVector<qint32> finished;
    QObject::connect(&mgr, &MediaTransferMgr::transferFinished,
                     [&](qint32 id, bool) { finished.append(id); });
    // 6 × 1024³ = 6,442,450,944 bytes, above 2^32. A total or done value truncated to 32 bits
    // would make the checks below fail.
    const qint64 big = 6LL * 1024 * 1024 * 1024;
    // The download goes to the runner at once, with no tick needed, and the row starts in the
    // downloading status.
    const qint32 id = mgr.addDownload("big.wav", "/media/big.wav", dir.filePath("big.wav"), big);
    ASSERT_EQ(runner.starts.size(), 1);
    EXPECT_FALSE(runner.starts[0].upload);
    EXPECT_EQ(runner.starts[0].id, id);
    EXPECT_EQ(runner.starts[0].from, "/media/big.wav");
    EXPECT_EQ(runner.starts[0].to, dir.filePath("big.wav"));
    EXPECT_EQ(rowOf(id).status, TransferDownloading);
    EXPECT_EQ(rowOf(id).statusText, QString::fromUtf8("正在下载"));

    mgr.slot_progressIndicator(id, big - 1, 0); // past 4 GiB: no 32-bit wrap
    mgr.tick();
    EXPECT_EQ(rowOf(id).done, big - 1);
    // Progress one byte short of the total is not a finish.
    EXPECT_TRUE(finished.isEmpty());

    // Reaching the total exactly finishes the row at the next tick: the row leaves the list and
    // transferFinished is emitted once with its id.
    mgr.slot_progressIndicator(id, big, 0);
    mgr.tick();
    EXPECT_FALSE(hasRow(id));
    EXPECT_EQ(finished, QVector<qint32>{id});
}

TEST_F(MediaTransfer, EmptyDownloadLeavesAtTheFirstRefresh)
{
    // With a total of 0, done equals total from the start. The row still appears first and only
    // goes at the next tick.
    const qint32 id = mgr.addDownload("e.mp3", "/e.mp3", dir.filePath("e.mp3"), 0);
    EXPECT_TRUE(hasRow(id));
    mgr.tick();
    EXPECT_FALSE(hasRow(id));
}

TEST_F(MediaTransfer, SameNamesGetTheirOwnIdsAndProgress)
{
    const qint32 a = mgr.addDownload("a.mp3", "/x/a.mp3", dir.filePath("1/a.mp3"), 100);
    const qint32 b = mgr.addDownload("a.mp3", "/y/a.mp3", dir.filePath("2/a.mp3"), 100);
    // The first id for a name is its hash. An equal name already in use moves to the next value,
    // so b is a + 1.
    EXPECT_EQ(a, orvNameHash("a.mp3"));
    EXPECT_EQ(b, a + 1);
    // A name whose own hash is the value just taken moves on as well.
    mgr.slot_progressIndicator(b, 70, 0);
    // Progress reported for b changes only b, so rows with the same name are kept apart by id
    // alone.
    EXPECT_EQ(rowOf(a).done, 0);
    EXPECT_EQ(rowOf(b).done, 70);

    // Finished ids are not handed out again in the same run: a late report cannot hit a new row.
    mgr.slot_progressIndicator(a, 100, 0);
    mgr.tick();
    // The third "a.mp3" must get an id different from both earlier ones, even though a has already
    // left the list.
    const qint32 c = mgr.addUpload("a.mp3", localFile("a.mp3", "abc"), "/a.mp3", 3);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

TEST_F(MediaTransfer, FailedTransferIsShownThenRemoved)
{
    QVector<QString> messages;
    QObject::connect(&mgr, &MediaTransferMgr::transferFailed,
                     [&](qint32, const QString &m) { messages.append(m); });
    const qint32 id = mgr.addDownload("f.mp3", "/f.mp3", dir.filePath("f.mp3"), 100);
    // A third argument of -1 fails the row at once, without a tick. It sets the failed status, its
    // fixed text and a message, and emits transferFailed once.
    mgr.slot_progressIndicator(id, 30, -1);
    TransferRow r = rowOf(id);
    EXPECT_EQ(r.status, TransferFailed);
    EXPECT_EQ(r.statusText, QString::fromUtf8("下载错误"));
    EXPECT_EQ(r.error, QString::fromUtf8("网络传输错误！"));
    EXPECT_EQ(messages.size(), 1);
    mgr.slot_progressIndicator(id, 60, 0); // reports after the failure change nothing
    // done keeps the value from before the failure.
    EXPECT_EQ(rowOf(id).done, 30);

    // A failed row survives kFailedTicks + 1 ticks, with failTicks counting 1 through kFailedTicks
    // + 1. The row goes at the tick after that.
    for (int t = 0; t <= MediaTransferMgr::kFailedTicks; ++t) {
        mgr.tick();
        ASSERT_TRUE(hasRow(id)) << "gone after " << t + 1 << " refreshes";
        EXPECT_EQ(rowOf(id).failTicks, t + 1);
    }
    mgr.tick();
    EXPECT_FALSE(hasRow(id));
}

TEST_F(MediaTransfer, TransferThatCannotStartIsAFailedRow)
{
    // Every start is refused from here on. The download fails inside addDownload, so it needs no
    // wait.
    runner.accept = false;
    const qint32 down = mgr.addDownload("d.mp3", "/d.mp3", dir.filePath("d.mp3"), 10);
    EXPECT_EQ(rowOf(down).status, TransferFailed);
    EXPECT_FALSE(rowOf(down).error.isEmpty());

    const qint32 up = mgr.addUpload("u.wav", localFile("u.wav", "RIFF...."), "/u.mp3", 8);
    // The upload reaches the runner only after transcoding, so its refusal shows up later and has
    // to be polled for.
    ASSERT_TRUE(waitStatus(up, TransferFailed)) << "a refused upload disappeared or hangs";
    // The test expects the same failed-status text for a refused upload as for a failed download.
    EXPECT_EQ(rowOf(up).statusText, QString::fromUtf8("下载错误"));
}

TEST_F(MediaTransfer, UploadsTranscodeOneAtATimeInOrderThenUpload)
{
    const QString s1 = localFile("in/one.wav", "11111");
    const QString s2 = localFile("in/two.mp3", "222");
    const qint32 u1 = mgr.addUpload("one.wav", s1, "/music/one.mp3", 5);
    const qint32 u2 = mgr.addUpload("two.mp3", s2, "/music/two.mp3", 3);
    // Only one transcoding runs at a time: u1 starts at once and u2 waits behind it.
    EXPECT_EQ(rowOf(u1).status, TransferTranscoding);
    EXPECT_EQ(rowOf(u2).status, TransferWaitTranscode);
    EXPECT_EQ(rowOf(u2).statusText, QString::fromUtf8("等待转码"));

    // Once u2 is uploading, u1 must already have been handed to the runner, so the recorded starts
    // are in queue order.
    ASSERT_TRUE(waitStatus(u2, TransferUploading));
    ASSERT_EQ(runner.starts.size(), 2);
    EXPECT_EQ(runner.starts[0].id, u1);
    EXPECT_TRUE(runner.starts[0].upload);
    // The transcoded file takes the source's base name with .mp3, inside the manager's temporary
    // folder.
    const QString mp3 = QDir(mgr.tempDir()).filePath("one.mp3");
    EXPECT_EQ(QFileInfo(runner.starts[0].from).absoluteFilePath(),
              QFileInfo(mp3).absoluteFilePath());
    EXPECT_EQ(runner.starts[0].to, "/music/one.mp3");
    EXPECT_TRUE(runner.starts[1].from.endsWith("/two.mp3"));
    EXPECT_EQ(rowOf(u1).total, 6); // the transcoded file's size, not the source's

    // Finished uploads leave the list and take their transcoded file with them.
    mgr.slot_progressIndicator(u1, 6, 1);
    // The tick removes the finished row and deletes its transcoded copy, but not the source file.
    mgr.tick();
    EXPECT_FALSE(hasRow(u1));
    EXPECT_FALSE(QFile::exists(mp3));
    EXPECT_TRUE(QFile::exists(s1)) << "the operator's own file is never removed";
}

TEST_F(MediaTransfer, EqualNamesFromTwoFoldersDoNotShareTheTranscodedFile)
{
    const qint32 u1 = mgr.addUpload("a.wav", localFile("x/a.wav", "xx"), "/x/a.mp3", 2);
    const qint32 u2 = mgr.addUpload("a.wav", localFile("y/a.wav", "yyyy"), "/y/a.mp3", 4);
    // u2 is awaited first. Once it uploads, u1 has passed through transcoding too.
    ASSERT_TRUE(waitStatus(u2, TransferUploading));
    ASSERT_TRUE(waitStatus(u1, TransferUploading));
    ASSERT_EQ(runner.starts.size(), 2);
    EXPECT_NE(runner.starts[0].from, runner.starts[1].from);
    QFile f(runner.starts[0].from);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two source bytes plus the appended byte give "xxx", which shows that the first start used
    // the file transcoded from x/a.wav.
    EXPECT_EQ(f.readAll(), QByteArray("xxx"));
}

TEST_F(MediaTransfer, FailedTranscodingIsAFailedRowAndTheQueueMovesOn)
{
    // The encoder path names no existing file, so every transcoding fails.
    mgr.setTranscoderPrograms(dir.filePath("no-such-encoder"), dir.filePath("tag"));
    const qint32 u1 = mgr.addUpload("a.wav", localFile("a.wav", "a"), "/a.mp3", 1);
    const qint32 u2 = mgr.addUpload("b.wav", localFile("b.wav", "b"), "/b.mp3", 1);
    ASSERT_TRUE(waitStatus(u1, TransferFailed));
    // The error text includes the program path, so the operator can see which tool could not be
    // run.
    EXPECT_TRUE(rowOf(u1).error.contains("no-such-encoder")) << rowOf(u1).error.toStdString();
    // The failure moves the queue on. u2 then fails the same way instead of staying in the waiting
    // status.
    ASSERT_TRUE(waitStatus(u2, TransferFailed)) << "the second upload was left waiting";
    EXPECT_TRUE(runner.starts.isEmpty()) << "nothing is sent after a failed transcoding";
}

TEST_F(MediaTransfer, UploadFailureInTheClientIsShownAsFailed)
{
    const qint32 id = mgr.addUpload("u.mp3", localFile("u.mp3", "data"), "/u.mp3", 4);
    ASSERT_TRUE(waitStatus(id, TransferUploading));
    // A failure reported by the client after the upload has started marks the row failed at once.
    mgr.slot_progressIndicator(id, 2, -1);
    EXPECT_EQ(rowOf(id).status, TransferFailed);
    mgr.tick();
    // One tick is not enough to remove a failed row; it stays for several refreshes.
    EXPECT_TRUE(hasRow(id));
}

// partialRemoved tells whether the download's target file must be gone after the transfer is
// removed.
struct CancelCase
{
    const char *label;
    OrvTransferRunner::CancelResult result;
    bool partialRemoved;
};

class MediaTransferCancel : public MediaTransfer, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(MediaTransferCancel, DeleteOfARunningDownload)
{
    runner.cancelResult = GetParam().result;
    // The target is created beforehand with content, so the test can see whether removal deletes
    // it.
    const QString target = localFile("dl/part.mp3", "partial bytes");
    const qint32 id = mgr.addDownload("part.mp3", "/part.mp3", target, 1000);
    mgr.slot_progressIndicator(id, 13, 0);
    ASSERT_TRUE(mgr.removeTransfer(id));
    EXPECT_EQ(runner.cancels, QVector<qint32>{id});
    EXPECT_FALSE(hasRow(id));
    // Only a cancel that stopped a running transfer removes the target file. Dequeued and
    // not-found leave it alone.
    EXPECT_EQ(!QFile::exists(target), GetParam().partialRemoved);
    // A report for an id that has already been removed must not bring a row back.
    mgr.slot_progressIndicator(id, 1000, 0); // late report of the cancelled transfer
    EXPECT_TRUE(mgr.rows().isEmpty());
}

// The labels become the test names, so each failure shows which cancel outcome it came from.
INSTANTIATE_TEST_SUITE_P(
    Table, MediaTransferCancel,
    ::testing::Values(CancelCase{"stopped", OrvTransferRunner::CancelStopped, true},
                      // Still queued in the client: whatever the target holds is not ours.
                      CancelCase{"dequeued", OrvTransferRunner::CancelDequeued, false},
                      CancelCase{"unknown", OrvTransferRunner::CancelNotFound, false}),
    [](const ::testing::TestParamInfo<CancelCase> &info) { return std::string(info.param.label); });

TEST_F(MediaTransfer, DeleteOfAWaitingUploadTakesItOutOfTheQueue)
{
    const qint32 u1 = mgr.addUpload("a.wav", localFile("a.wav", "a"), "/a.mp3", 1);
    const qint32 u2 = mgr.addUpload("b.wav", localFile("b.wav", "b"), "/b.mp3", 1);
    // u2 has not reached the runner, so removing it needs no cancel.
    ASSERT_EQ(rowOf(u2).status, TransferWaitTranscode);
    ASSERT_TRUE(mgr.removeTransfer(u2));
    ASSERT_TRUE(waitStatus(u1, TransferUploading));
    // The predicate is never true, so events run for the whole limit. A start for u2, if one had
    // been queued, would have time to appear.
    orvtest::processUntil([] { return false; }, 200);
    ASSERT_EQ(runner.starts.size(), 1);
    EXPECT_EQ(runner.starts[0].id, u1);
    EXPECT_TRUE(runner.cancels.isEmpty());
}

TEST_F(MediaTransfer, DeleteDuringTranscodingStopsItAndStartsTheNext)
{
    // exec replaces the shell with sleep, so stopping the transcoding process stops the sleep
    // itself. The copy happens first, so the output file exists while the process is still
    // running.
    writeScript(dir.filePath("slow"), "cp \"$8\" \"$9\"; exec sleep 30");
    mgr.setTranscoderPrograms(dir.filePath("slow"), dir.filePath("tag"));
    const qint32 u1 = mgr.addUpload("a.wav", localFile("a.wav", "a"), "/a.mp3", 1);
    const qint32 u2 = mgr.addUpload("b.wav", localFile("b.wav", "b"), "/b.mp3", 1);
    const QString mp3 = QDir(mgr.tempDir()).filePath("a.mp3");
    // Waiting for the output file makes sure removal hits a transcoding that is already running.
    ASSERT_TRUE(orvtest::processUntil([&] { return QFile::exists(mp3); }));
    // Switching back to the quick encoder lets u2's transcoding finish quickly once it starts.
    mgr.setTranscoderPrograms(dir.filePath("enc"), dir.filePath("tag"));
    ASSERT_TRUE(mgr.removeTransfer(u1));
    // The partly written transcoded file is already gone when removeTransfer returns.
    EXPECT_FALSE(QFile::exists(mp3));
    ASSERT_TRUE(waitStatus(u2, TransferUploading));
    ASSERT_EQ(runner.starts.size(), 1);
    EXPECT_EQ(runner.starts[0].id, u2);
}

TEST_F(MediaTransfer, DeleteOfARunningUploadCancelsItAndDropsTheMp3)
{
    const qint32 id = mgr.addUpload("r.wav", localFile("r.wav", "rr"), "/r.mp3", 2);
    ASSERT_TRUE(waitStatus(id, TransferUploading));
    const QString mp3 = runner.starts[0].from;
    ASSERT_TRUE(QFile::exists(mp3));
    // hasActiveTransfer is looked up by server path.
    EXPECT_TRUE(mgr.hasActiveTransfer("/r.mp3"));
    ASSERT_TRUE(mgr.pauseTransfer(id)); // pausing is deleting: the protocol cannot resume
    EXPECT_EQ(runner.cancels, QVector<qint32>{id});
    EXPECT_FALSE(QFile::exists(mp3));
    EXPECT_FALSE(mgr.hasActiveTransfer("/r.mp3"));
    // The row is already gone after the pause, so a second removal returns false.
    EXPECT_FALSE(mgr.removeTransfer(id));
}

TEST_F(MediaTransfer, RateIsMeasuredPerRunningTransferOverASecond)
{
    // Both rows are added at time 1000, which starts the one-second window.
    const qint32 a = mgr.addDownload("a.mp3", "/a.mp3", dir.filePath("a.mp3"), 100000000);
    const qint32 b = mgr.addDownload("b.mp3", "/b.mp3", dir.filePath("b.mp3"), 100000000);
    mgr.slot_progressIndicator(a, 300000, 0);
    now += 200;
    mgr.tick();
    // Only 200 ms have passed, so no rate is computed yet.
    EXPECT_EQ(rowOf(a).bytesPerSecond, 0) << "no figure before a full second";
    mgr.slot_progressIndicator(a, 2000000, 0);
    mgr.slot_progressIndicator(b, 500000, 0);
    now += 800;
    mgr.tick();
    // At 1000 ms, a has gone from 0 to 2,000,000 bytes, which gives 2,000,000 bytes per second. b
    // has gone from 0 to 500,000.
    EXPECT_EQ(rowOf(a).bytesPerSecond, 2000000);
    EXPECT_EQ(rowOf(b).bytesPerSecond, 500000);
    mgr.slot_progressIndicator(a, 2500000, 0);
    now += 2000;
    mgr.tick();
    // Over the next 2000 ms, a moved 2,500,000 − 2,000,000 = 500,000 bytes, which is 250,000 per
    // second.
    EXPECT_EQ(rowOf(a).bytesPerSecond, 250000);
    EXPECT_EQ(rowOf(b).bytesPerSecond, 0) << "a stalled transfer shows 0";
    mgr.slot_progressIndicator(a, 0, -1);
    // A failure clears the rate at once, without waiting for a tick.
    EXPECT_EQ(rowOf(a).bytesPerSecond, 0) << "a failed row has no rate";
}

TEST_F(MediaTransfer, NoteKeepsTheListWithNegatedIdsAndDropsPathsTooLong)
{
    const QString longLocal = dir.filePath(QString(300, 'l') + ".mp3");
    // The 3,000,000,000-byte total is above 2^31, so the note has to store it without 32-bit loss.
    const qint32 a = mgr.addDownload("a.mp3", "/srv/a.mp3", dir.filePath("a.mp3"), 3000000000LL);
    const qint32 b = mgr.addDownload("b.mp3", "/srv/b.mp3", longLocal, 10);
    // The long path is not a reason to refuse the transfer itself.
    ASSERT_EQ(runner.starts.size(), 2);
    EXPECT_EQ(runner.starts[1].to, longLocal);
    mgr.slot_progressIndicator(a, 1234, 0);
    ASSERT_TRUE(mgr.saveNote());

    MediaTransferMgr later;
    later.setNotePath(dir.filePath("UploadAndDownloadNote"));
    // loadNote returns the number of rows it restored.
    ASSERT_EQ(later.loadNote(), 2);
    const QVector<TransferRow> rows = later.rows();
    ASSERT_EQ(rows.size(), 2);
    // Restored rows come back in saved order, with ids negated so they cannot clash with ids
    // handed out by this run.
    EXPECT_EQ(rows[0].id, -a);
    EXPECT_EQ(rows[1].id, -b);
    EXPECT_TRUE(rows[0].restored);
    EXPECT_EQ(rows[0].done, 1234);
    EXPECT_EQ(rows[0].total, 3000000000LL);
    EXPECT_EQ(rows[0].name, "a.mp3");
    // Restored rows are not running: no finish, no rate, and reports for them are ignored.
    later.slot_progressIndicator(-a, 3000000000LL, 0);
    later.tick();
    EXPECT_EQ(later.rows().size(), 2);

    const OrvFileNote::ReadResult note = OrvFileNote(dir.filePath("UploadAndDownloadNote")).read();
    ASSERT_EQ(note.records.size(), 2);
    // The local path of 300+ characters is left out of the note, but the server path of that
    // record is kept.
    EXPECT_TRUE(note.records[1].targetPath.isEmpty());
    EXPECT_EQ(note.records[1].sourcePath, QByteArray("/srv/b.mp3"));
}

TEST_F(MediaTransfer, TempDirIsEmptiedWithoutFollowingLinks)
{
    QTemporaryDir outside;
    const QString keep = QDir(outside.path()).filePath("keep.txt");
    writeFile(keep, "mine");
    const QString temp = mgr.tempDir();
    writeFile(QDir(temp).filePath("old.mp3"), "x");
    QDir(temp).mkpath("sub/deeper");
    writeFile(QDir(temp).filePath("sub/deeper/f"), "x");
    // The link points outside the temporary folder, which must not be followed while emptying.
    ASSERT_TRUE(QFile::link(outside.path(), QDir(temp).filePath("link")));
    ASSERT_TRUE(mgr.prepareTempDir());
    EXPECT_TRUE(
        QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    // The link itself is removed, but the file it pointed to survives.
    EXPECT_TRUE(QFile::exists(keep));

    MediaTransferMgr fresh;
    fresh.setTempDir(dir.filePath("new/temp_mp3"));
    // prepareTempDir creates the folder together with its missing parent "new".
    ASSERT_TRUE(fresh.prepareTempDir());
    EXPECT_TRUE(QDir(dir.filePath("new/temp_mp3")).exists());
}

} // namespace
