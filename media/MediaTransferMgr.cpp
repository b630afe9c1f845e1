/*
 * Keeps a mutex-guarded list of media transfers and moves each one through its states: a download
 * goes straight to the runner, while an upload first waits in a queue where only one file at a
 * time is transcoded, and then goes to the runner. Progress arrives through
 * slot_progressIndicator, and tick() runs periodically to finish completed transfers, update their
 * rates and drop failed rows after a grace period. Every method changes entries under m_mutex and
 * emits its signals only after releasing it, so slots can call back in. saveNote negates ids so
 * that loadNote marks the rows it reads as restored.
 */
#include "MediaTransferMgr.h"

#include "OrvTranscodeProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <memory>

// With QtWarningMsg as the default, debug and info messages from this category are off unless
// logging rules enable them.
Q_LOGGING_CATEGORY(lcOrvTransfer, "orv.media.transfer", QtWarningMsg)

namespace {

// This fixed text is both stored as the row's error and sent in transferFailed when the runner
// reports status -1.
QString networkErrorText()
{
    return QString::fromUtf8("网络传输错误！");
}

// Only these two statuses are with the runner, so progress, rate and completion apply to them
// alone.
bool isRunningStatus(qint32 status)
{
    return status == TransferDownloading || status == TransferUploading;
}

} // namespace

// Created on the first call and never deleted, with no parent; C++ makes the initialisation of a
// function-local static thread-safe.
MediaTransferMgr *MediaTransferMgr::instance()
{
    static MediaTransferMgr *mgr = new MediaTransferMgr;
    return mgr;
}

MediaTransferMgr::MediaTransferMgr(QObject *parent) : QObject(parent)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // The timer is held by a shared_ptr inside the lambda, so it lives as long as the stored
    // function; m_clock gives milliseconds since construction.
    m_clock = [timer] { return timer->elapsed(); };
}

MediaTransferMgr::~MediaTransferMgr()
{
    // Stops a running transcode; the transcoder is a QObject child of this, so Qt deletes it
    // afterwards.
    if (m_transcoder)
        m_transcoder->cancel();
}

void MediaTransferMgr::setTranscoderPrograms(const QString &encoder, const QString &tagger)
{
    // These are applied in startNextTranscoding before each start, so a transcode that is already
    // running keeps its old programs.
    m_encoder = encoder;
    m_tagger = tagger;
}

void MediaTransferMgr::setTranscoderTimeouts(int encoderMs, int tagMs)
{
    m_encoderTimeoutMs = encoderMs;
    m_tagTimeoutMs = tagMs;
}

bool MediaTransferMgr::prepareTempDir()
{
    if (m_tempDir.isEmpty())
        return false;
    QDir dir(m_tempDir);
    if (!dir.exists())
        return QDir().mkpath(m_tempDir);
    // Each call comes before "&& ok", so every entry is still attempted after one fails, and the
    // result is false if any removal failed.
    bool ok = true;
    // Entries only, without following links: a link to elsewhere is removed, not its target.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : entries) {
        // A symlink to a directory counts as a file here, so only the link is removed.
        if (info.isDir() && !info.isSymLink())
            ok = QDir(info.absoluteFilePath()).removeRecursively() && ok;
        else
            ok = QFile::remove(info.absoluteFilePath()) && ok;
    }
    return ok;
}

int MediaTransferMgr::loadNote()
{
    // The file is read before the lock is taken; the records are appended to any existing entries,
    // and each is treated as an upload unless it is still marked as downloading.
    const OrvFileNote::ReadResult result = OrvFileNote(m_notePath).read();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const TransferRecord &record : result.records) {
        Entry entry;
        entry.rec = record;
        entry.upload = record.status != TransferDownloading;
        m_entries.append(entry);
    }
    return result.records.size();
}

bool MediaTransferMgr::saveNote(QString *error) const
{
    // The records are copied under the lock and the file is written after it is released, so file
    // I/O does not hold m_mutex.
    QVector<TransferRecord> records;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        records.reserve(m_entries.size());
        for (const Entry &entry : m_entries) {
            TransferRecord record = entry.rec;
            // A positive id is negated so that, after the next loadNote, toRow reports the row as
            // restored; an id that is already negative stays as it is.
            if (record.id > 0)
                record.id = -record.id;
            records.append(record);
        }
    }
    return OrvFileNote(m_notePath).write(records, error);
}

qint32 MediaTransferMgr::allocateIdLocked(const QByteArray &name)
{
    // Same hash as ever, so the ids in the note file keep their meaning; a clash takes the next
    // free value instead of sharing a row's progress. 0 stays unused: it cannot be negated.
    qint32 id = orvNameHash(name);
    // Probing example: if the hash is 5 and ids 5 and 6 are issued, the loop returns 7; after
    // 0x7fffffff it wraps to 1, never to 0.
    if (id == 0)
        id = 1;
    while (m_issued.contains(id))
        id = id == 0x7fffffff ? 1 : id + 1;
    m_issued.insert(id);
    return id;
}

MediaTransferMgr::Entry *MediaTransferMgr::findLocked(qint32 id)
{
    // A linear scan; callers hold m_mutex, and the returned pointer stays valid only until
    // m_entries changes.
    for (Entry &entry : m_entries)
        if (entry.rec.id == id)
            return &entry;
    return nullptr;
}

const MediaTransferMgr::Entry *MediaTransferMgr::findLocked(qint32 id) const
{
    for (const Entry &entry : m_entries)
        if (entry.rec.id == id)
            return &entry;
    return nullptr;
}

void MediaTransferMgr::failLocked(Entry *entry, const QString &message)
{
    entry->rec.status = TransferFailed;
    // Resetting failTicks makes tick() count the grace period from this failure.
    entry->rec.failTicks = 0;
    entry->error = message;
    entry->rate = 0;
}

void MediaTransferMgr::markFailed(qint32 id, const QString &message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry *entry = findLocked(id);
        if (!entry)
            return;
        // The lock is released before logging and emitting, so slots that call rows() or
        // removeTransfer do not deadlock on the non-recursive mutex; an unknown id is ignored.
        failLocked(entry, message);
    }
    qCWarning(lcOrvTransfer) << "transfer" << id << "failed:" << message;
    emit transferFailed(id, message);
    emit transfersChanged();
}

qint32 MediaTransferMgr::addDownload(const QString &name, const QString &serverPath,
                                     const QString &localPath, qint64 size)
{
    qint32 id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry entry;
        entry.rec.name = name.toLocal8Bit();
        entry.rec.id = id = allocateIdLocked(entry.rec.name);
        entry.rec.status = TransferDownloading;
        // A negative size is stored as 0, and a download with total 0 finishes on the next tick.
        entry.rec.total = qMax<qint64>(size, 0);
        entry.rec.sourcePath = serverPath.toLocal8Bit();
        entry.rec.targetPath = localPath.toLocal8Bit();
        entry.active = true;
        entry.rateMarkMs = m_clock();
        m_entries.append(entry);
    }
    // The runner may report at once, so the row exists before it is asked.
    if (!m_runner || !m_runner->startDownload(id, serverPath, localPath))
        markFailed(id, tr("The download could not be started."));
    else
        emit transfersChanged();
    return id;
}

qint32 MediaTransferMgr::addUpload(const QString &name, const QString &localPath,
                                   const QString &serverPath, qint64 size)
{
    qint32 id;
    bool startNow;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry entry;
        entry.rec.name = name.toLocal8Bit();
        entry.rec.id = id = allocateIdLocked(entry.rec.name);
        // The queue holds the upload being transcoded until it finishes, so an empty queue means
        // the transcoder is idle; with [7] queued, a new upload 9 gets WaitTranscode.
        startNow = m_queue.isEmpty();
        entry.rec.status = startNow ? TransferTranscoding : TransferWaitTranscode;
        entry.rec.total = qMax<qint64>(size, 0);
        entry.rec.sourcePath = localPath.toLocal8Bit();
        entry.rec.targetPath = serverPath.toLocal8Bit();
        entry.upload = true;
        m_entries.append(entry);
        m_queue.append(id);
    }
    // The entry stays inactive until transcoding succeeds, so tick() and progress reports skip it.
    if (startNow)
        startNextTranscoding();
    emit transfersChanged();
    return id;
}

// Called under m_mutex, since it reads m_entries; if tempDir/song.mp3 is taken it tries
// tempDir/1_song.mp3, then 2_song.mp3.
QString MediaTransferMgr::uniqueTempPath(const QString &sourcePath) const
{
    // Two uploads of equally named files from different folders must not share the MP3.
    const QString plain = OrvTranscodeProcess::outputPathFor(m_tempDir, sourcePath);
    QString path = plain;
    const QFileInfo info(plain);
    for (int n = 1;; ++n) {
        bool used = false;
        for (const Entry &entry : m_entries)
            used = used || entry.tempFile == path;
        if (!used)
            return path;
        path = info.path() + QLatin1Char('/') + QString::number(n) + QLatin1Char('_') +
               info.fileName();
    }
}

void MediaTransferMgr::startNextTranscoding()
{
    // Each pass starts the front of the queue; if that start fails, the entry is failed and the
    // loop tries the next one.
    for (;;) {
        qint32 id;
        QString source;
        QString output;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Ids are never 0, so m_transcodingId 0 marks the transcoder as idle; the front id
            // stays queued until onTranscodeFinished removes it.
            if (m_queue.isEmpty() || m_transcodingId != 0)
                return;
            id = m_queue.first();
            Entry *entry = findLocked(id);
            // An id whose entry has been removed is dropped and the next one is tried.
            if (!entry) {
                m_queue.removeFirst();
                continue;
            }
            entry->rec.status = TransferTranscoding;
            source = QString::fromLocal8Bit(entry->rec.sourcePath);
            output = uniqueTempPath(source);
            entry->tempFile = output;
            m_transcodingId = id;
        }
        // The transcoder is created once, as a child of this, and reused for every later file.
        if (!m_transcoder) {
            m_transcoder = new OrvTranscodeProcess(this);
            // Queued: a program that fails to start may report inside start().
            connect(m_transcoder, &OrvTranscodeProcess::transcode_finished, this,
                    &MediaTransferMgr::onTranscodeFinished, Qt::QueuedConnection);
        }
        m_transcoder->setEncoderProgram(m_encoder);
        m_transcoder->setTagProgram(m_tagger);
        m_transcoder->setTimeouts(m_encoderTimeoutMs, m_tagTimeoutMs);
        // The temp directory is recreated before each start in case it has been removed.
        QDir().mkpath(m_tempDir);
        if (m_transcoder->start(source, output))
            return;
        const QString error = m_transcoder->errorString();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.removeAll(id);
            m_transcodingId = 0;
        }
        markFailed(id, error);
    }
}

void MediaTransferMgr::onTranscodeFinished(bool ok, const QString &fname)
{
    // The finished item is identified by m_transcodingId, not by fname; removeTransfer sets it to
    // 0, so a late report for a cancelled file is ignored.
    const qint32 id = m_transcodingId;
    if (id == 0)
        return; // cancelled before the queued report arrived
    QString target;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transcodingId = 0;
        m_queue.removeAll(id);
        Entry *entry = findLocked(id);
        if (entry && ok) {
            // The transcoded file becomes the upload's source, with its size as the total and the
            // counters and rate mark reset.
            entry->rec.sourcePath = fname.toLocal8Bit();
            entry->rec.total = QFileInfo(fname).size();
            entry->rec.done = 0;
            entry->rec.lastDone = 0;
            entry->rec.status = TransferUploading;
            entry->active = true;
            entry->rateMarkMs = m_clock();
            entry->rateMarkDone = 0;
            target = QString::fromLocal8Bit(entry->rec.targetPath);
        } else if (!entry) {
            // If the entry is gone, markFailed finds nothing and only the next queued item starts.
            ok = false;
        }
    }
    if (ok) {
        if (!m_runner || !m_runner->startUpload(id, fname, target))
            markFailed(id, tr("The upload could not be started."));
        else
            emit transfersChanged();
    } else {
        markFailed(id, tr("Transcoding failed: %1").arg(m_transcoder->errorString()));
    }
    // The next queued upload starts whether this one succeeded or failed.
    startNextTranscoding();
}

bool MediaTransferMgr::removeTransfer(qint32 id)
{
    Entry entry;
    bool wasTranscoding = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry *found = findLocked(id);
        if (!found)
            return false;
        // The entry is copied out before it is erased, so the cleanup after unlocking still has
        // its paths and flags.
        entry = *found;
        m_queue.removeAll(id);
        if (m_transcodingId == id) {
            m_transcodingId = 0;
            wasTranscoding = true;
        }
        // Gone from the list first, so that no late report finds it.
        m_entries.erase(m_entries.begin() + (found - m_entries.data()));
    }
    // The transcoder is cancelled outside the lock; the queue restarts further down, once the temp
    // file is gone.
    if (wasTranscoding)
        m_transcoder->cancel();
    // Only active transfers in a running status are with the runner; a restored or failed row has
    // nothing to cancel.
    if (entry.active && isRunningStatus(entry.rec.status) && m_runner) {
        const OrvTransferRunner::CancelResult result = m_runner->cancel(id);
        // Only a download that had opened its file leaves a partial one; a queued one has
        // not touched whatever the target path holds.
        if (!entry.upload && result == OrvTransferRunner::CancelStopped)
            QFile::remove(QString::fromLocal8Bit(entry.rec.targetPath));
    }
    if (!entry.tempFile.isEmpty())
        QFile::remove(entry.tempFile);
    if (wasTranscoding)
        startNextTranscoding();
    emit transfersChanged();
    return true;
}

void MediaTransferMgr::slot_progressIndicator(qint32 id, qint64 done, int status)
{
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry *entry = findLocked(id);
        if (!entry || !entry->active || !isRunningStatus(entry->rec.status))
            return;
        // done is clamped to [0, total]: with total 1000, a report of 1200 stores 1000, and tick()
        // then treats the transfer as finished.
        entry->rec.done = qBound<qint64>(0, done, entry->rec.total);
        if (status == -1) {
            failLocked(entry, networkErrorText());
            failed = true;
        }
    }
    // No transfersChanged is emitted here; the next tick() emits it for the failed row.
    if (failed) {
        qCWarning(lcOrvTransfer) << "transfer" << id << "failed in the client";
        emit transferFailed(id, networkErrorText());
    }
}

void MediaTransferMgr::tick()
{
    const qint64 now = m_clock();
    QVector<Entry> finished;
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The list is walked backwards so that removing index i does not skip the entry after it.
        for (int i = m_entries.size() - 1; i >= 0; --i) {
            Entry &entry = m_entries[i];
            TransferRecord &rec = entry.rec;
            if (entry.active && isRunningStatus(rec.status)) {
                // Finished entries are copied out, and their temp files and signals are handled
                // after the lock is released.
                if (rec.done >= rec.total) {
                    finished.append(entry);
                    m_entries.remove(i);
                    changed = true;
                    continue;
                }
                rec.lastDone = rec.done;
                const qint64 elapsed = now - entry.rateMarkMs;
                if (elapsed >= kRateWindowMs) {
                    // Rate example: 500000 bytes over a window of 1000 ms gives 500000 bytes per
                    // second; the window must reach kRateWindowMs before the rate is updated.
                    entry.rate = (rec.done - entry.rateMarkDone) * 1000 / elapsed;
                    entry.rateMarkMs = now;
                    entry.rateMarkDone = rec.done;
                }
            } else if (rec.status == TransferFailed) {
                // failTicks rises once per tick and the row is removed once it exceeds
                // kFailedTicks; if kFailedTicks were 3, the fifth tick after the failure removes
                // it.
                if (rec.failTicks > kFailedTicks) {
                    if (!entry.tempFile.isEmpty())
                        QFile::remove(entry.tempFile);
                    m_entries.remove(i);
                } else {
                    ++rec.failTicks;
                }
                // changed is set on every tick while a row has failed, so views refresh its
                // countdown.
                changed = true;
            }
        }
    }
    for (const Entry &entry : finished) {
        if (!entry.tempFile.isEmpty())
            QFile::remove(entry.tempFile);
        emit transferFinished(entry.rec.id, entry.upload);
    }
    if (changed)
        emit transfersChanged();
}

TransferRow MediaTransferMgr::toRow(const Entry &entry)
{
    TransferRow row;
    row.id = entry.rec.id;
    row.status = entry.rec.status;
    row.statusText = transferStatusText(entry.rec.status);
    row.name = QString::fromLocal8Bit(entry.rec.name);
    row.total = entry.rec.total;
    row.done = entry.rec.done;
    row.bytesPerSecond = isRunningStatus(entry.rec.status) ? entry.rate : 0;
    row.failTicks = entry.rec.failTicks;
    row.upload = entry.upload;
    // A negative id comes only from a saved note, so it marks a row restored by loadNote.
    row.restored = entry.rec.id < 0;
    row.error = entry.error;
    return row;
}

QVector<TransferRow> MediaTransferMgr::rows() const
{
    // The rows are copied under the lock, so callers can use them without holding m_mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<TransferRow> out;
    out.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        out.append(toRow(entry));
    return out;
}

bool MediaTransferMgr::row(qint32 id, TransferRow *out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry *entry = findLocked(id);
    if (!entry)
        return false;
    *out = toRow(*entry);
    return true;
}

bool MediaTransferMgr::hasActiveTransfer(const QString &serverPath) const
{
    const QByteArray path = serverPath.toLocal8Bit();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry &entry : m_entries) {
        // Restored and failed rows do not count; the server path is an upload's target or a
        // download's source, compared byte for byte after conversion to the local encoding.
        if (entry.rec.id < 0 || entry.rec.status == TransferFailed)
            continue;
        if ((entry.upload ? entry.rec.targetPath : entry.rec.sourcePath) == path)
            return true;
    }
    return false;
}
