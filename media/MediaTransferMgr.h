#pragma once

#include "OrvFileNote.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <mutex>

class OrvTranscodeProcess;

// What the transfer list needs from the media protocol client. Implementations may run the
// transfers on their own thread; they report through MediaTransferMgr::slot_progressIndicator.
class OrvTransferRunner
{
public:
    enum CancelResult {
        CancelNotFound, // unknown id or already over
        CancelDequeued, // had not started: no local file was touched
        CancelStopped,  // was running: its connection is closed and its local file released
    };

    virtual ~OrvTransferRunner() = default;
    // false when the transfer cannot even be queued (no client, queue closed).
    virtual bool startDownload(qint32 id, const QString &serverPath, const QString &localPath) = 0;
    virtual bool startUpload(qint32 id, const QString &localPath, const QString &serverPath) = 0;
    // Returns once the transfer no longer reads or writes its local file; no report for this id
    // follows. A runner removes the partial file of a download that fails on its own.
    virtual CancelResult cancel(qint32 id) = 0;
};

// A copy of one transfer for display.
struct TransferRow
{
    qint32 id = 0;
    qint32 status = TransferIdle;
    QString statusText;
    QString name;
    qint64 total = 0;
    qint64 done = 0;
    qint64 bytesPerSecond = 0; // measured over the last second of a running transfer
    qint32 failTicks = 0;
    bool upload = false;
    bool restored = false; // read back from the note file, not started in this run
    QString error;
};

// The transfer list of the media manager: ids, states, progress, rates, the upload transcoding
// queue and the note file that keeps the list between runs. Everything except
// slot_progressIndicator runs on the GUI thread; the list has its own mutex for the reports that
// arrive from the protocol client's thread.
class MediaTransferMgr : public QObject
{
    Q_OBJECT
public:
    // Refreshes a failed row stays visible before it goes (about two seconds at 200 ms).
    static constexpr int kFailedTicks = 10;
    static constexpr int kRateWindowMs = 1000;

    // The process-wide list, created on first use and never destroyed.
    static MediaTransferMgr *instance();

    explicit MediaTransferMgr(QObject *parent = nullptr);
    ~MediaTransferMgr() override;

    void setRunner(OrvTransferRunner *runner) { m_runner = runner; }
    void setTempDir(const QString &dir) { m_tempDir = dir; }
    QString tempDir() const { return m_tempDir; }
    void setNotePath(const QString &path) { m_notePath = path; }
    void setTranscoderPrograms(const QString &encoder, const QString &tagger);
    void setTranscoderTimeouts(int encoderMs, int tagMs);
    // Milliseconds from any fixed start; the rates are measured with it.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Creates the temporary directory or empties it of what an earlier run left.
    bool prepareTempDir();
    // Appends the note file's records (negative ids); returns how many were read.
    int loadNote();
    // Writes every record, ids negated, replacing the note file as a whole.
    bool saveNote(QString *error = nullptr) const;

    // Both return the new id; a transfer that cannot start is kept as a failed row.
    qint32 addDownload(const QString &name, const QString &serverPath, const QString &localPath,
                       qint64 size);
    qint32 addUpload(const QString &name, const QString &localPath, const QString &serverPath,
                     qint64 size);
    // Delete on a row: a waiting upload leaves the queue, a transcoding is stopped, a running
    // transfer is cancelled through the runner and a partial download removed.
    bool removeTransfer(qint32 id);
    // The protocol cannot resume, so pausing a transfer is the same as removing it.
    bool pauseTransfer(qint32 id) { return removeTransfer(id); }

    // The 200 ms refresh: finished rows go, failed rows count down, rates are measured.
    void tick();

    QVector<TransferRow> rows() const;
    bool row(qint32 id, TransferRow *out) const;
    // True while a transfer from or to this server path is waiting or running.
    bool hasActiveTransfer(const QString &serverPath) const;

public slots:
    // From the protocol client: done bytes so far, status -1 when the transfer failed.
    void slot_progressIndicator(qint32 id, qint64 done, int status);

signals:
    void transfersChanged();
    void transferFinished(qint32 id, bool upload);
    void transferFailed(qint32 id, const QString &message);

private:
    struct Entry
    {
        TransferRecord rec;
        bool upload = false;
        bool active = false; // handed to the runner in this run
        QString error;
        QString tempFile; // transcoded MP3 of an upload, removed with the row
        qint64 rate = 0;
        qint64 rateMarkMs = 0;
        qint64 rateMarkDone = 0;
    };

    qint32 allocateIdLocked(const QByteArray &name);
    Entry *findLocked(qint32 id);
    const Entry *findLocked(qint32 id) const;
    void failLocked(Entry *entry, const QString &message);
    void markFailed(qint32 id, const QString &message);
    void startNextTranscoding();
    void onTranscodeFinished(bool ok, const QString &fname);
    QString uniqueTempPath(const QString &sourcePath) const;
    static TransferRow toRow(const Entry &entry);

    mutable std::mutex m_mutex; // guards m_entries, m_issued, m_queue
    QVector<Entry> m_entries;
    QSet<qint32> m_issued;
    QVector<qint32> m_queue; // uploads waiting for or in transcoding, in the order added

    OrvTransferRunner *m_runner = nullptr;
    OrvTranscodeProcess *m_transcoder = nullptr;
    qint32 m_transcodingId = 0;
    QString m_tempDir = QStringLiteral("./temp_mp3/");
    QString m_notePath = QStringLiteral("UploadAndDownloadNote");
    QString m_encoder = QStringLiteral("lame");
    QString m_tagger = QStringLiteral("id3");
    int m_encoderTimeoutMs = 10 * 60 * 1000;
    int m_tagTimeoutMs = 15 * 1000;
    std::function<qint64()> m_clock;
};
