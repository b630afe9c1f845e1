/*
 * Runs media-server commands one at a time on a worker thread, each over a new TCP connection that
 * carries one JSON request ended by a blank line and reads one reply up to the same terminator.
 * Other threads add commands through the queue methods; run takes them in order under
 * m_queueMutex, and cancelTransfer either drops a queued transfer or raises m_cancelRunning, which
 * the transfer loops check. Configuration, the stored listings and the queue each have their own
 * mutex. Results leave through signals, the listing callbacks and ftpError codes, and downloads
 * and uploads stream file data in bounded pieces while reporting progress.
 */
#include "TcpSocketClient.h"

#include "OrvMediaReply.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpSocket>

#include <algorithm>
#include <thread>

Q_LOGGING_CATEGORY(lcMediaProto, "orv.media.protocol", QtWarningMsg)

namespace {

// Every request ends with this blank line and every reply is read up to it; these 4 bytes are
// dropped before the JSON is parsed.
const QByteArray kEnd("\r\n\r\n");
// A reply header or a short command's reply larger than this is no reply of this protocol.
constexpr qint64 kMaxShortReply = 64 * 1024;
// A listing of tens of thousands of files still fits; more is refused rather than buffered.
constexpr qint64 kMaxListing = 32 * 1024 * 1024;
// Received file data waits in the socket's buffer at most this long before it is on disk.
constexpr qint64 kSocketBuffer = 1024 * 1024;
// Uploads read and send the file this many bytes at a time, each chunk handed to the system before
// the next is read.
constexpr qint64 kUploadChunk = 8192;

QByteArray num(qint64 n)
{
    return QByteArray::number(n);
}

using OrvMediaReply::parseObject;
using OrvMediaReply::stringMember;

// The server's answer to a refused command (see docs/media-protocol.md); no other reply
// content means failure.
bool isErrorReply(const QJsonObject &o)
{
    return OrvMediaReply::isError(o);
}

} // namespace

// Creating the client does not start the worker; queued commands wait until its thread is started.
TcpSocketClient *TcpSocketClient::instance()
{
    // Never destroyed: the worker may still run while static destructors do.
    static TcpSocketClient *client = new TcpSocketClient;
    return client;
}

TcpSocketClient::TcpSocketClient(QObject *parent) : QThread(parent)
{
    // Registered so these types can cross threads in queued signal connections.
    qRegisterMetaType<OrvMediaFile_t>("OrvMediaFile_t");
    qRegisterMetaType<QList<OrvMediaFile_t>>("QList<OrvMediaFile_t>");
}

TcpSocketClient::~TcpSocketClient()
{
    shutdown();
}

void TcpSocketClient::shutdown()
{
    {
        // m_stop is set under the queue lock so the worker's wait predicate cannot miss it.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stop = true;
    }
    // A running download or upload sees this at its next check and stops; a short command finishes
    // its exchange, bounded by its time-outs, and commands still queued are never run.
    m_cancelRunning = true;
    m_queueCond.notify_all();
    if (isRunning())
        wait();
}

// ---- configuration ------------------------------------------------------------------------

void TcpSocketClient::setHost(const QString &host, int port)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_host = host;
    m_port = port;
}

QString TcpSocketClient::host() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_host;
}

int TcpSocketClient::port() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_port;
}

void TcpSocketClient::setRecordEndpoint(const QString &host, int port)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_recordHost = host;
    // A port of zero or below falls back to 8906.
    m_recordPort = port > 0 ? port : 8906;
}

QString TcpSocketClient::recordHost() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_recordHost;
}

int TcpSocketClient::recordPort() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_recordPort;
}

void TcpSocketClient::setTimeouts(const Timeouts &timeouts)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_timeouts = timeouts;
}

TcpSocketClient::Timeouts TcpSocketClient::timeouts() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_timeouts;
}

QString TcpSocketClient::mediaRoot() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_mediaRoot;
}

void TcpSocketClient::setViewRoot(const QString &root)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_viewRoot = root;
}

QString TcpSocketClient::viewRoot() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_viewRoot;
}

void TcpSocketClient::setMediaListDone(ListDone done)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_mediaListDone = std::move(done);
}

void TcpSocketClient::setTaskListDone(ListDone done)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_taskListDone = std::move(done);
}

QList<OrvMediaFile_t> TcpSocketClient::mediaList() const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_mediaList;
}

QList<OrvMediaFile_t> TcpSocketClient::taskMediaList() const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_taskMediaList;
}

int TcpSocketClient::nextCSeq() const
{
    return m_cseq.load();
}

int TcpSocketClient::takeCSeq()
{
    // Returns the current number and advances it atomically, so the worker and listTaskDirNow's
    // helper thread never send the same CSeq: with 5 stored, this request gets 5 and the next one
    // 6.
    return m_cseq.fetch_add(1);
}

// ---- queue ------------------------------------------------------------------------------------

void TcpSocketClient::enqueue(const MediaCommand &command)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.append(command);
    }
    // Notified after the lock is released so the woken worker can take it at once.
    m_queueCond.notify_one();
}

int TcpSocketClient::finishedCount() const
{
    return m_finished.load();
}

int TcpSocketClient::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}

void TcpSocketClient::queueGetRoot()
{
    enqueue({0, MediaGetRoot, 3, QString(), QString()});
}

void TcpSocketClient::queueListDir(const QString &dir)
{
    enqueue({0, MediaListDir, 0, QString(), dir});
}

void TcpSocketClient::queueDownload(const QString &remote, const QString &local, int id)
{
    enqueue({id, MediaDownload, 4, remote, local});
}

void TcpSocketClient::queueUpload(const QString &local, const QString &remote, int id)
{
    enqueue({id, MediaUpload, 5, local, remote});
    // The upload is followed by a listing of the target's folder, run after it because the queue
    // is first in, first out: "/media/a/b.mp3" queues a listing of "/media/a". A remote whose only
    // "/" is its first character queues none; one without any "/" lists the remote text itself.
    const int slash = remote.lastIndexOf(QLatin1Char('/'));
    if (slash != 0)
        queueListDir(slash < 0 ? remote : remote.left(slash));
}

void TcpSocketClient::queueDelete(const QString &path, int isDir)
{
    enqueue({0, MediaDelete, isDir, QString(), path});
}

void TcpSocketClient::queueRename(const QString &oldPath, const QString &newPath, int isDir)
{
    enqueue({0, MediaRename, isDir, oldPath, newPath});
}

void TcpSocketClient::queueCreateDir(const QString &path)
{
    enqueue({0, MediaCreateDir, 3, QString(), path});
}

void TcpSocketClient::cancelTransfer(int id)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Walks backwards so removeAt does not skip the entry after a removed one; only downloads and
    // uploads match, so other commands queued with id 0 stay.
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        const MediaCommand &c = m_queue.at(i);
        if ((c.kind == MediaDownload || c.kind == MediaUpload) && c.id == id)
            m_queue.removeAt(i);
    }
    // The running transfer is only flagged; it stops at its next check of m_cancelRunning.
    if (m_transferRunning && m_runningTransfer == id)
        m_cancelRunning = true;
}

void TcpSocketClient::run()
{
    qCDebug(lcMediaProto) << "media worker on" << QThread::currentThread();
    for (;;) {
        MediaCommand command;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            // The predicate covers spurious wake-ups, and m_stop is tested before the queue, so
            // shutdown drops whatever is still queued.
            m_queueCond.wait(lock, [this] { return m_stop || !m_queue.isEmpty(); });
            if (m_stop)
                return;
            command = m_queue.takeFirst();
            // Written under the lock cancelTransfer takes, so a cancel sees the command either
            // still queued or running. m_cancelRunning is reset for each command, so a flag left
            // from an earlier transfer cannot end this one.
            m_transferRunning = command.kind == MediaDownload || command.kind == MediaUpload;
            m_runningTransfer = command.id;
            m_cancelRunning = false;
        }
        runCommand(command);
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_transferRunning = false;
        }
        // Counts every command taken, whether it succeeded or not.
        ++m_finished;
    }
}

void TcpSocketClient::runCommand(const MediaCommand &command)
{
    switch (command.kind) {
    case MediaGetRoot: doGetRoot(); break;
    // Queued listings always fill the media-manager list; the task list is filled through
    // listTaskDirNow.
    case MediaListDir: doListDir(command.target, 0, nullptr); break;
    case MediaDownload: doDownload(command); break;
    case MediaUpload: doUpload(command); break;
    case MediaDelete: doDelete(command); break;
    case MediaRename: doRename(command); break;
    case MediaCreateDir: doCreateDir(command); break;
    default: qCWarning(lcMediaProto) << "media command of unknown kind dropped:" << command.kind;
    }
}

// ---- wire format ------------------------------------------------------------------------------

QByteArray TcpSocketClient::jsonEscape(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

QByteArray TcpSocketClient::buildGetRoot(int cseq)
{
    // CSeq goes out as a JSON string, and every builder ends its request with kEnd.
    return "{\"Command\":\"GetFileRoot\",\"CSeq\":\"" + num(cseq) + "\"}" + kEnd;
}

QByteArray TcpSocketClient::buildListDir(const QString &dir, int cseq)
{
    return "{\"Command\":\"GetFileList\",\"DirName\":\"" + jsonEscape(dir) + "\",\"CSeq\":\"" +
           num(cseq) + "\"}" + kEnd;
}

QByteArray TcpSocketClient::buildGetFile(int cseq, const QString &remote)
{
    // The remote path is split at its last "/": "/media/a/x.wav" gives DirName "/media/a/" and
    // FileName "x.wav".
    return "{\"Command\": \"GetFile\", \"CSeq\": \"" + num(cseq) + "\", \"DirName\": \"" +
           jsonEscape(OrvMedia::dirPart(remote)) + "\", \"FileName\": \"" +
           jsonEscape(OrvMedia::baseName(remote)) + "\"}" + kEnd;
}

QByteArray TcpSocketClient::buildPostFile(const QString &remote, int cseq, const QString &fileName,
                                          qint64 fileLen)
{
    // The folder comes from the remote path but the name from the local file, so the remote's last
    // segment is not sent: "/media/a/b.mp3" uploaded from "c.mp3" names "/media/a/" and "c.mp3".
    return "{\"Command\":\"PostFile\",\"DirName\":\"" + jsonEscape(OrvMedia::dirPart(remote)) +
           "\",\"CSeq\":\"" + num(cseq) + "\",\"FileName\":\"" + jsonEscape(fileName) +
           "\", \"FileLen\":\"" + num(fileLen) + "\"}" + kEnd;
}

QByteArray TcpSocketClient::buildDelFile(const QString &path, int cseq)
{
    return "{\"Command\":\"DelFile\",\"DirName\":\"" + jsonEscape(OrvMedia::dirPart(path)) +
           "\",\"FileName\":\"" + jsonEscape(OrvMedia::baseName(path)) + "\",\"CSeq\":\"" +
           num(cseq) + "\"}" + kEnd;
}

QByteArray TcpSocketClient::buildDeleteDir(const QString &relDir, int cseq)
{
    return "{\"Command\":\"DeleteDIR\",\"DirName\":\"" + jsonEscape(relDir) + "\",\"CSeq\":\"" +
           num(cseq) + "\"}" + kEnd;
}

QByteArray TcpSocketClient::buildRenameDir(int cseq, const QString &oldName, const QString &newName)
{
    return "{\"Command\":\"RenameDIR\",\"CSeq\":\"" + num(cseq) +
           "\",\"DirName\":\"\",\"OldDirName\":\"" + jsonEscape(oldName) + "\",\"NewDirName\":\"" +
           jsonEscape(newName) + "\"}" + kEnd;
}

QByteArray TcpSocketClient::buildRenameFile(int cseq, const QString &relDir, const QString &oldName,
                                            const QString &newName)
{
    return "{\"Command\":\"RenameFile\",\"CSeq\":\"" + num(cseq) + "\",\"DirName\":\"" +
           jsonEscape(relDir) + "\",\"OldFileName\":\"" + jsonEscape(oldName) +
           "\",\"NewFileName\":\"" + jsonEscape(newName) + "\"}" + kEnd;
}

QByteArray TcpSocketClient::buildCreateDir(const QString &relDir, int cseq)
{
    return "{\"Command\":\"CreatDIR\",\"DirName\":\"" + jsonEscape(relDir) + "\",\"CSeq\":\"" +
           num(cseq) + "\"}" + kEnd;
}

QString TcpSocketClient::relativeToRoot(const QString &path, const QString &viewRoot)
{
    // A root given with its trailing "/" (the top root is "/") loses no character of the name.
    QString root = viewRoot;
    // The path is taken to begin with the root, and only the root's length is used: "/media/x/new"
    // under "/media/x" or "/media/x/" gives "new", and under "/" gives "media/x/new".
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return path.mid(root.size() + 1);
}

QString TcpSocketClient::renameRel(const QString &newPath, const QString &mediaRoot)
{
    const int slash = newPath.lastIndexOf(QLatin1Char('/'));
    // A "/" at index 0, or none at all, gives an empty folder part. Only lengths are compared with
    // mediaRoot: "/data/media/a/b.mp3" under "/data/media/" gives "a", and a file directly in the
    // root gives "".
    const QString part = slash > 0 ? newPath.left(slash + 1) : QString();
    if (mediaRoot.size() >= part.size())
        return QString();
    QString rel = part.mid(mediaRoot.size());
    if (rel.endsWith(QLatin1Char('/')))
        rel.chop(1);
    return rel;
}

bool TcpSocketClient::isRecordingPath(const QString &remote)
{
    // Either marker may appear anywhere in the path.
    return remote.contains(QLatin1String("media/talk_record_file/")) ||
           remote.contains(QLatin1String("TalkServerData/record"));
}

bool TcpSocketClient::parseListing(const QByteArray &json, QList<OrvMediaFile_t> *out)
{
    return OrvMediaReply::parseListing(json, out);
}

void TcpSocketClient::sortListing(QList<OrvMediaFile_t> *list)
{
    OrvMediaReply::sortListing(list);
}

// ---- exchanges --------------------------------------------------------------------------------

bool TcpSocketClient::connectTo(QTcpSocket &socket, const QString &host, int port, int waitMs)
{
    socket.connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite);
    if (socket.waitForConnected(waitMs))
        return true;
    qCWarning(lcMediaProto).noquote()
        << "media server" << host + QLatin1Char(':') + QString::number(port)
        << "not reached:" << socket.errorString();
    return false;
}

TcpSocketClient::Reply TcpSocketClient::exchange(const QString &host, int port, int connectMs,
                                                 int replyMs, const QByteArray &request,
                                                 QByteArray *replyJson, qint64 maxBytes)
{
    // Each exchange uses a socket of its own, closed when it goes out of scope on return. Refused
    // means no connection; TimedOut covers both a silent server and an overlong reply.
    QTcpSocket socket;
    if (!connectTo(socket, host, port, connectMs))
        return Reply::Refused;
    qCDebug(lcMediaProto).noquote() << "request:" << request.left(request.size() - 4);
    socket.write(request);
    socket.flush();
    QByteArray text;
    // Each wait starts again when bytes come, so a long listing arriving slowly still counts.
    while (!text.endsWith(kEnd)) {
        if (text.size() > maxBytes) {
            qCWarning(lcMediaProto) << "media reply longer than" << maxBytes << "bytes dropped";
            return Reply::TimedOut;
        }
        // Bytes already buffered are read before any wait.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(replyMs))
            return Reply::TimedOut;
        // Caps the buffer at maxBytes + 5 bytes, which is room for the longest allowed reply, its
        // terminator and one more byte, so an overlong reply is caught by the size check instead
        // of being read without end.
        text += socket.read(maxBytes + 4 - text.size() + 1);
    }
    text.chop(4);
    *replyJson = text;
    return Reply::Complete;
}

void TcpSocketClient::doGetRoot()
{
    const Timeouts t = timeouts();
    QByteArray json;
    // A failed exchange, or any reply other than PostFileRoot, ends silently with no signal.
    if (exchange(host(), port(), t.connect, t.reply, buildGetRoot(takeCSeq()), &json,
                 kMaxShortReply) != Reply::Complete)
        return;
    bool ok = false;
    const QJsonObject o = parseObject(json, &ok);
    if (!ok || stringMember(o, "Command") != QLatin1String("PostFileRoot"))
        return;
    QString root;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        // A PostFileRoot without a string FileRoot keeps the previous root, and that root is still
        // emitted.
        if (o.value(QLatin1String("FileRoot")).isString())
            m_mediaRoot = o.value(QLatin1String("FileRoot")).toString();
        root = m_mediaRoot;
    }
    qCDebug(lcMediaProto) << "MediaRoot :" << root;
    emit socketGetMediaPath(root);
}

TcpSocketClient::ListOutcome TcpSocketClient::doListDir(const QString &dir, int flag,
                                                        QList<OrvMediaFile_t> *result)
{
    const Timeouts t = timeouts();
    QByteArray json;
    const Reply r = exchange(host(), port(), t.connectList, t.replyLong,
                             buildListDir(dir, takeCSeq()), &json, kMaxListing);
    if (r != Reply::Complete) {
        // With no reply the stored lists stay as they were and no callback runs.
        emit ftpError(MediaErrorList, OrvMedia::baseName(dir), -1);
        return ListOutcome::NoReply;
    }
    QList<OrvMediaFile_t> parsed;
    const bool hasArray = parseListing(json, &parsed);
    bool ok = false;
    // A reply without FileList reports an error only when it is a refusal; any other reply without
    // the array is silent.
    if (!hasArray && isErrorReply(parseObject(json, &ok)))
        emit ftpError(MediaErrorList, OrvMedia::baseName(dir), -1);
    // On the queued path the listing is finished here on the worker thread; through result the
    // caller gets the parsed entries unsorted.
    if (result)
        *result = parsed; // the caller finishes on its own thread
    else
        finishListing(flag, parsed, hasArray);
    // NoList still lets finishListing run, which keeps the previous list but sorts it again and
    // calls the callback.
    return hasArray ? ListOutcome::List : ListOutcome::NoList;
}

void TcpSocketClient::finishListing(int flag, QList<OrvMediaFile_t> parsed, bool hasArray)
{
    QList<OrvMediaFile_t> list;
    ListDone done;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // flag 0 selects the media-manager list, and any other value the task list.
        QList<OrvMediaFile_t> &target = flag == 0 ? m_mediaList : m_taskMediaList;
        if (hasArray)
            target = parsed;
        qCDebug(lcMediaProto) << (flag == 0 ? "mMediaMgrInfoList size:"
                                            : "mTaskMediaInfoList size:")
                              << target.size();
        sortListing(&target);
        list = target;
        // The callback and a copy of the list are taken under the lock and the callback runs after
        // it is released, so it may call mediaList() or taskMediaList() without locking the
        // non-recursive m_listMutex twice. It runs on whichever thread called finishListing.
        done = flag == 0 ? m_mediaListDone : m_taskListDone;
    }
    if (done)
        done(list);
}

void TcpSocketClient::listTaskDirNow(const QString &dir)
{
    QList<OrvMediaFile_t> parsed;
    ListOutcome outcome = ListOutcome::NoReply;
    QEventLoop loop;
    // The loop is run only where an application exists and this thread has an event dispatcher;
    // otherwise the call simply blocks in join.
    const bool pump = QCoreApplication::instance() && QThread::currentThread()->eventDispatcher();
    // The exchange runs on a thread of its own; the caller keeps its windows painted meanwhile
    // and finishes the listing itself, so no list is written from two threads at once.
    std::thread helper([&] {
        outcome = doListDir(dir, 1, &parsed);
        if (pump)
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    if (pump)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    helper.join();
    // When no reply came, the lists and callbacks are left alone.
    if (outcome != ListOutcome::NoReply)
        finishListing(1, parsed, outcome == ListOutcome::List);
}

int TcpSocketClient::hasSubdirectories(const QString &dir)
{
    const Timeouts t = timeouts();
    QByteArray json;
    if (exchange(host(), port(), t.connectList, t.replyLong, buildListDir(dir, takeCSeq()), &json,
                 kMaxListing) != Reply::Complete)
        return -1;
    bool ok = false;
    const QJsonObject o = parseObject(json, &ok);
    // A reply that is no object, or that has no FileList array, counts as having no subdirectory;
    // the first entry whose Size is "-1" returns 1 at once.
    for (const QJsonValue &v : o.value(QLatin1String("FileList")).toArray()) {
        const QString size = stringMember(v.toObject(), "Size");
        qCDebug(lcMediaProto) << "Size :" << size;
        if (size == QLatin1String("-1"))
            return 1;
    }
    return 0;
}

void TcpSocketClient::doDelete(const MediaCommand &command)
{
    const QString &path = command.target;
    const QString name = OrvMedia::baseName(path);
    const Timeouts t = timeouts();
    QByteArray request;
    int code = MediaErrorDeleteFile;
    if (command.flag == 1) {
        code = MediaErrorDeleteDir;
        // A directory is sent for deletion only when it has no subfolder: with one, ftpError
        // carries 1, and with no listing reply, -1. Plain files inside do not stop it.
        const int sub = hasSubdirectories(path);
        if (sub != 0) {
            emit ftpError(code, name, sub == 1 ? 1 : -1);
            return;
        }
        // A directory is named relative to the view root, a file by its full path split into
        // folder and name.
        request = buildDeleteDir(relativeToRoot(path, viewRoot()), takeCSeq());
    } else {
        request = buildDelFile(path, takeCSeq());
    }
    QByteArray json;
    bool ok = false;
    // There is no success signal; only a failed exchange or a refusal is reported.
    if (exchange(host(), port(), t.connect, t.reply, request, &json, kMaxShortReply) !=
            Reply::Complete ||
        isErrorReply(parseObject(json, &ok)))
        emit ftpError(code, name, -1);
}

void TcpSocketClient::doRename(const MediaCommand &command)
{
    const bool isDir = command.flag == 1;
    // Only the target's folder is sent, so the old and new names are both taken to live there.
    // With root "/data/media/", target ".../a/new.mp3" and source ".../a/old.mp3", a file rename
    // sends DirName "a", and a directory rename sends "a/old" to "a/new"; directly in the root the
    // names become "/old" and "/new".
    const QString rel = renameRel(command.target, mediaRoot());
    const QString oldName = OrvMedia::baseName(command.source);
    const QString newName = OrvMedia::baseName(command.target);
    const int cseq = takeCSeq();
    const QByteArray request = isDir ? buildRenameDir(cseq, rel + QLatin1Char('/') + oldName,
                                                      rel + QLatin1Char('/') + newName)
                                     : buildRenameFile(cseq, rel, oldName, newName);
    const Timeouts t = timeouts();
    QByteArray json;
    bool ok = false;
    if (exchange(host(), port(), t.connect, t.reply, request, &json, kMaxShortReply) !=
            Reply::Complete ||
        isErrorReply(parseObject(json, &ok)))
        emit ftpError(MediaErrorRename, oldName, isDir ? 1 : 0);
}

void TcpSocketClient::doCreateDir(const MediaCommand &command)
{
    const Timeouts t = timeouts();
    QByteArray json;
    const QString name = OrvMedia::baseName(command.target);
    if (exchange(host(), port(), t.connect, t.reply,
                 buildCreateDir(relativeToRoot(command.target, viewRoot()), takeCSeq()), &json,
                 kMaxShortReply) != Reply::Complete) {
        emit ftpError(MediaErrorCreateDir, name, -1);
        return;
    }
    bool ok = false;
    const QJsonObject o = parseObject(json, &ok);
    const QString reply = stringMember(o, "Command");
    // Success is the echoed CreatDIR, which tells the views to reload; a reply that is neither
    // CreatDIR nor Error is ignored.
    if (reply == QLatin1String("CreatDIR"))
        emit socketUpdateMedia();
    else if (reply == QLatin1String("Error"))
        emit ftpError(MediaErrorCreateDir, name, -1);
}

void TcpSocketClient::doDownload(const MediaCommand &command)
{
    const QString &remote = command.source;
    const QString &local = command.target;
    const bool recording = isRecordingPath(remote);
    const QString name = OrvMedia::baseName(remote);
    qint64 fileLen = 0;
    qint64 remaining = 0;
    int lastPercent = 0;
    // After a cancel nothing is reported. Recording downloads report percentages through
    // updateRecordDownloadMsgTip (-1 failed, 0 progress, 1 done); the others report bytes through
    // updateProgressIndicator, with -1 marking failure.
    auto fail = [&](qint64 size, int percent) {
        if (m_cancelRunning)
            return; // the caller dropped the row already
        if (recording)
            emit updateRecordDownloadMsgTip(name, percent, -1);
        else
            emit updateProgressIndicator(command.id, size, -1);
    };
    // The local name must be one the folder can hold, whatever the server named the file.
    if (OrvMedia::safeLocalName(remote).isEmpty() ||
        OrvMedia::safeLocalName(QFileInfo(local).fileName()).isEmpty()) {
        qCWarning(lcMediaProto) << "download refused, unusable file name:" << remote << local;
        fail(0, 0);
        return;
    }

    QString host, recordHost;
    int port, recordPort;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        host = m_host;
        port = m_port;
        recordHost = m_recordHost;
        recordPort = m_recordPort;
    }
    // Recordings go to the record endpoint only when one is set that differs from the main host
    // and is not the literal loopback address; otherwise the main host serves them.
    if (recording && !recordHost.isEmpty() && recordHost != host &&
        recordHost != QLatin1String("127.0.0.1")) {
        host = recordHost;
        port = recordPort;
    }
    const Timeouts t = timeouts();
    QTcpSocket socket;
    // With Qt's buffer capped, data the disk has not taken yet stays with the system's socket, so
    // memory does not grow while the disk lags.
    socket.setReadBufferSize(kSocketBuffer);
    if (!connectTo(socket, host, port, t.connectDownload)) {
        fail(0, 0);
        return;
    }
    const QByteArray request = buildGetFile(takeCSeq(), remote);
    qCDebug(lcMediaProto).noquote() << "request:" << request.left(request.size() - 4);
    socket.write(request);
    socket.flush();

    QByteArray head;
    int end = -1;
    // The header is read up to its terminator; any bytes after it already belong to the file.
    while ((end = head.indexOf(kEnd)) < 0) {
        if (head.size() > kMaxShortReply || m_cancelRunning ||
            (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(t.replyLong))) {
            fail(0, 0);
            return;
        }
        head += socket.read(kMaxShortReply);
    }
    fileLen = OrvMediaReply::downloadLength(head.left(end));
    // -1 covers a refusal, a header that is no object and a FileLen that is not a 64-bit decimal.
    if (fileLen < 0) {
        qCWarning(lcMediaProto).noquote()
            << "download refused, header:" << head.left(end).left(200);
        fail(0, 0);
        return;
    }
    QByteArray first = head.mid(end + 4);
    // With a known length, bytes past it are dropped; with length 0, every byte that came with the
    // header is kept.
    if (first.size() > fileLen && fileLen > 0)
        first.truncate(static_cast<int>(fileLen));

    QFile file(local);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(0, 0);
        return;
    }
    auto failAndRemove = [&](qint64 size, int percent) {
        file.close();
        file.remove();
        fail(size, percent);
    };
    if (file.write(first) != first.size() || !file.flush()) {
        failAndRemove(0, 0);
        return;
    }
    // Without a FileLen the download ends at once with just the bytes that came with the header,
    // reported as the final size.
    if (fileLen == 0) {
        file.close();
        if (recording)
            emit updateRecordDownloadMsgTip(name, 100, 1);
        else
            emit updateProgressIndicator(command.id, first.size(), 0);
        return;
    }
    remaining = fileLen - first.size();
    // E.g. a fileLen of 1000 with 250 bytes in the header gives remaining 750 and 25 %.
    lastPercent = static_cast<int>((fileLen - remaining) * 100 / fileLen);
    QByteArray block;
    while (remaining >= 1) {
        if (m_cancelRunning) {
            failAndRemove(fileLen - remaining, lastPercent);
            return;
        }
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(t.replyLong)) {
            qCWarning(lcMediaProto)
                << "download of" << remote << "cut off," << remaining << "bytes missing";
            failAndRemove(fileLen - remaining, lastPercent);
            return;
        }
        // Reading no more than remaining keeps bytes beyond the announced length out of the file.
        block = socket.read(std::min(remaining, kSocketBuffer));
        if (file.write(block) != block.size() || !file.flush()) {
            failAndRemove(fileLen - remaining, lastPercent);
            return;
        }
        remaining -= block.size();
        const int percent = static_cast<int>((fileLen - remaining) * 100 / fileLen);
        // Progress goes out only when the whole percentage rises, so a file gives at most 100
        // progress signals: 300 more bytes move the example above from 25 % to 55 % with one
        // signal.
        if (percent > lastPercent) {
            if (recording)
                emit updateRecordDownloadMsgTip(name, percent, 0);
            else
                emit updateProgressIndicator(command.id, fileLen - remaining, 0);
            lastPercent = percent;
        }
    }
    file.close();
    // Recordings end with status 1 at 100 %, and other downloads with the full length and status
    // 0.
    if (recording)
        emit updateRecordDownloadMsgTip(name, 100, 1);
    else
        emit updateProgressIndicator(command.id, fileLen, 0);
}

void TcpSocketClient::doUpload(const MediaCommand &command)
{
    const QString &local = command.source;
    const QString &remote = command.target;
    qint64 sent = 0;
    // Failures report the bytes sent so far with status -1, and nothing after a cancel.
    auto fail = [&] {
        if (!m_cancelRunning)
            emit updateProgressIndicator(command.id, sent, -1);
    };
    QFile file(local);
    const QString fileName = QFileInfo(local).fileName();
    // An empty file name would leave the server no name to store the file under.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcMediaProto) << "upload of" << local << "failed: cannot read it";
        fail();
        return;
    }
    // The length announced in the header is taken now, and the loop sends exactly that many bytes,
    // so any bytes a file gains meanwhile are not sent.
    const qint64 fileLen = file.size();
    const Timeouts t = timeouts();
    QTcpSocket socket;
    if (!connectTo(socket, host(), port(), t.connect)) {
        fail();
        return;
    }
    const QByteArray request = buildPostFile(remote, takeCSeq(), fileName, fileLen);
    qCDebug(lcMediaProto).noquote() << "request:" << request.left(request.size() - 4);
    // The header is not waited on here; it leaves with the first chunk's wait, or with the flush
    // below for an empty file.
    socket.write(request);
    QByteArray chunk;
    while (sent < fileLen) {
        if (m_cancelRunning) {
            fail();
            return;
        }
        chunk = file.read(std::min(kUploadChunk, fileLen - sent));
        if (chunk.isEmpty()) {
            fail(); // the file shrank under us
            return;
        }
        socket.write(chunk);
        // Hand the bytes to the system before reading more, so memory stays at one chunk.
        while (socket.bytesToWrite() > 0)
            if (!socket.waitForBytesWritten(t.replyLong)) {
                fail();
                return;
            }
        sent += chunk.size();
        // Progress goes out once per chunk, that is every 8192 bytes until the last chunk.
        emit updateProgressIndicator(command.id, sent, 0);
        // A positive uploadPaceMs sleeps between chunks: at 20 ms the rate stays below 8192 bytes
        // per 20 ms, about 409600 bytes/s.
        if (t.uploadPaceMs > 0)
            QThread::msleep(static_cast<unsigned long>(t.uploadPaceMs));
    }
    socket.flush();
    QByteArray text;
    // After all bytes are sent, the server's single reply is awaited under the short-reply
    // time-out and size limit.
    while (!text.endsWith(kEnd)) {
        if (text.size() > kMaxShortReply ||
            (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(t.reply))) {
            qCWarning(lcMediaProto) << "upload of" << local << "got no answer";
            fail();
            return;
        }
        text += socket.read(kMaxShortReply);
    }
    bool ok = false;
    const QJsonObject reply = parseObject(text.left(text.size() - 4), &ok);
    // A reply that is no object counts as a refusal; success sends no signal beyond the last
    // progress.
    if (!ok || isErrorReply(reply)) {
        qCWarning(lcMediaProto) << "upload of" << local << "refused by the server";
        fail();
    }
}
