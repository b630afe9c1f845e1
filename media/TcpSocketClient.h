#pragma once

// Client of the server's media file protocol: one JSON command per TCP connection, run one at a
// time on a worker thread of its own, in the order they were queued.

#include "OrvMediaTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class QTcpSocket;

class TcpSocketClient : public QThread
{
    Q_OBJECT

public:
    using ListDone = std::function<void(const QList<OrvMediaFile_t> &)>;

    // Waits of one exchange, in milliseconds. Tests shorten them.
    struct Timeouts
    {
        int connect = 3000;     // GetRoot, Upload, Delete, Rename, CreateDir
        int connectList = 5000; // ListDir and the subfolder check
        int connectDownload = 10000;
        int reply = 5000;      // the one reply of the short commands
        int replyLong = 30000; // each read of a listing or a download
        int uploadPaceMs = 10; // pause after each upload chunk
    };

    // The process-wide client, created on first use and never destroyed.
    static TcpSocketClient *instance();

    explicit TcpSocketClient(QObject *parent = nullptr);
    ~TcpSocketClient() override; // ends the worker (after the command it runs)

    void setHost(const QString &host, int port);
    QString host() const;
    int port() const;
    // Where recordings download from when it is another machine than the media server.
    void setRecordEndpoint(const QString &host, int port);
    QString recordHost() const;
    int recordPort() const;
    void setTimeouts(const Timeouts &timeouts);
    Timeouts timeouts() const;

    // The last "FileRoot" the server gave ("" until then).
    QString mediaRoot() const;
    // The root as the views clean it (initially "/"); CreateDir and folder deletes send their
    // path relative to it.
    void setViewRoot(const QString &root);
    QString viewRoot() const;

    // Called at the end of every listing with the list it filled, on the thread that ran it
    // (the worker for queued listings, the caller for listTaskDirNow).
    void setMediaListDone(ListDone done);
    void setTaskListDone(ListDone done);
    QList<OrvMediaFile_t> mediaList() const;
    QList<OrvMediaFile_t> taskMediaList() const;

    int nextCSeq() const; // the CSeq the next request takes

    // Queue operations: they return at once; the worker runs the command later.
    void queueGetRoot();
    void queueListDir(const QString &dir);
    void queueDownload(const QString &remote, const QString &local, int id);
    // Also queues a listing of the remote folder, so that the media list shows the new file.
    void queueUpload(const QString &local, const QString &remote, int id);
    void queueDelete(const QString &path, int isDir);
    void queueRename(const QString &oldPath, const QString &newPath, int isDir);
    void queueCreateDir(const QString &path);
    void enqueue(const MediaCommand &command); // a command of an unknown kind is dropped
    int pendingCount() const;
    int finishedCount() const; // commands the worker has run to their end (or dropped)
    // Drops the queued transfers with this id and stops the running one (its connection is
    // closed and its partial download removed). No progress signal follows for it.
    void cancelTransfer(int id);

    // A task-media listing (flag 1) run outside the queue, so that it does not wait behind a long
    // transfer. The caller's thread keeps handling events other than user input (so windows stay
    // painted) until it ends; then taskListDone runs on the caller's thread.
    void listTaskDirNow(const QString &dir);
    // 1: the listing of dir holds a folder; 0: it holds none; -1: no complete reply came.
    int hasSubdirectories(const QString &dir);

    // Ends the worker after its current command; queued commands stay unrun.
    void shutdown();

    // ---- wire format, exposed for tests ----
    // JSON string content: '"', '\\' and control characters escaped; nothing else changes.
    static QByteArray jsonEscape(const QString &text);
    static QByteArray buildGetRoot(int cseq);
    static QByteArray buildListDir(const QString &dir, int cseq);
    static QByteArray buildGetFile(int cseq, const QString &remote);
    static QByteArray buildPostFile(const QString &remote, int cseq, const QString &fileName,
                                    qint64 fileLen);
    static QByteArray buildDelFile(const QString &path, int cseq);
    static QByteArray buildDeleteDir(const QString &relDir, int cseq);
    static QByteArray buildRenameDir(int cseq, const QString &oldName, const QString &newName);
    static QByteArray buildRenameFile(int cseq, const QString &relDir, const QString &oldName,
                                      const QString &newName);
    static QByteArray buildCreateDir(const QString &relDir, int cseq);
    // path minus the view root and the "/" after it.
    static QString relativeToRoot(const QString &path, const QString &viewRoot);
    // The folder part of a rename, relative to the server's root ("" at the top level).
    static QString renameRel(const QString &newPath, const QString &mediaRoot);
    static bool isRecordingPath(const QString &remote);
    // Fills out from a listing reply; false (out untouched) without a "FileList" array.
    static bool parseListing(const QByteArray &json, QList<OrvMediaFile_t> *out);
    // Folders first, then files, each part in Chinese collation order, stable.
    static void sortListing(QList<OrvMediaFile_t> *list);

signals:
    void socketGetMediaPath(const QString &path);
    void socketUpdateMedia();
    // status 0: in progress (size = bytes so far; a download's last report has size = its
    // length), -1: failed. An upload has no report of its own for the server's answer: a
    // failure after the last chunk still comes as -1.
    void updateProgressIndicator(int id, qint64 size, int status);
    // percent 0..100; status 0 in progress, 1 finished, -1 failed.
    void updateRecordDownloadMsgTip(const QString &fileName, int percent, int status);
    // code: MediaErrorCode; path: base name of the path concerned.
    void ftpError(int code, const QString &path, int status);

protected:
    void run() override;

private:
    enum class Reply { Complete, TimedOut, Refused };
    enum class ListOutcome { NoReply, NoList, List };

    bool connectTo(QTcpSocket &socket, const QString &host, int port, int waitMs);
    Reply exchange(const QString &host, int port, int connectMs, int replyMs,
                   const QByteArray &request, QByteArray *replyJson, qint64 maxBytes);
    void runCommand(const MediaCommand &command);
    void doGetRoot();
    // Runs one listing and finishes it, or with result hands the parsed entries back instead.
    ListOutcome doListDir(const QString &dir, int flag, QList<OrvMediaFile_t> *result);
    void finishListing(int flag, QList<OrvMediaFile_t> parsed, bool hasArray);
    void doDownload(const MediaCommand &command);
    void doUpload(const MediaCommand &command);
    void doDelete(const MediaCommand &command);
    void doRename(const MediaCommand &command);
    void doCreateDir(const MediaCommand &command);
    int takeCSeq();

    std::atomic<int> m_cseq{1};
    mutable std::mutex m_configMutex;
    QString m_host = QStringLiteral("127.0.0.1");
    int m_port = 8906;
    QString m_recordHost;
    int m_recordPort = 8906;
    QString m_mediaRoot;
    QString m_viewRoot = QStringLiteral("/");
    Timeouts m_timeouts;

    mutable std::mutex m_listMutex;
    ListDone m_mediaListDone;
    ListDone m_taskListDone;
    QList<OrvMediaFile_t> m_mediaList;
    QList<OrvMediaFile_t> m_taskMediaList;

    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueCond;
    QList<MediaCommand> m_queue;
    bool m_stop = false;
    bool m_transferRunning = false; // guarded by m_queueMutex, with its id
    int m_runningTransfer = 0;
    std::atomic<bool> m_cancelRunning{false};
    std::atomic<int> m_finished{0};
};
