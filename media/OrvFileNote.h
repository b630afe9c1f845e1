#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// One row of the transfer list. The note file stores it as a fixed 688-byte record (see
// OrvFileNote); in memory the text fields are plain byte strings in the local 8-bit code page.
struct TransferRecord
{
    qint32 id = 0;
    qint32 status = 3; // TransferStatus
    QByteArray name;
    qint32 failTicks = 0;
    qint64 total = 0;
    qint64 done = 0;
    qint64 lastDone = 0;
    QByteArray sourcePath;
    QByteArray targetPath;
};

enum TransferStatus : qint32 {
    TransferDownloading = 0,
    TransferUploading = 1,
    TransferPaused = 2,
    TransferIdle = 3,
    TransferWaitTranscode = 4,
    TransferTranscoding = 5,
    TransferFailed = 6,
};

// The text of the status column.
QString transferStatusText(qint32 status);

// DJB2 over the name's bytes, kept to 31 bits so that the note file can mark restored records by
// negating the id.
qint32 orvNameHash(const QByteArray &name);

// The "UploadAndDownloadNote" file: entries of "classb:" followed by one record, no header.
// The file is read back from disk at start-up, so every entry is checked before it is used.
class OrvFileNote
{
public:
    static constexpr int kRecordSize = 688;
    static constexpr int kMagicSize = 7;
    static constexpr int kEntrySize = kMagicSize + kRecordSize;
    // More rows than any operator keeps; bounds what a corrupt or planted file can cost.
    static constexpr int kMaxEntries = 10000;

    // Field offsets and sizes of the record.
    static constexpr int kOffId = 0;
    static constexpr int kOffStatus = 8;
    static constexpr int kOffName = 12;
    static constexpr int kNameSize = 128;
    static constexpr int kOffFailTicks = 140;
    static constexpr int kOffTotal = 144;
    static constexpr int kOffDone = 152;
    static constexpr int kOffLastDone = 160;
    static constexpr int kOffSource = 168;
    static constexpr int kOffTarget = 424;
    static constexpr int kPathSize = 256;
    static constexpr int kOffTranscoder = 680;

    struct ReadResult
    {
        QVector<TransferRecord> records;
        QStringList problems; // one line per skipped entry or stop reason
    };

    explicit OrvFileNote(const QString &path);

    QString path() const { return m_path; }

    // A missing file is an empty list; bad entries are skipped or end the read (see problems).
    ReadResult read() const;
    // Replaces the file as a whole: on failure the previous note stays untouched.
    bool write(const QVector<TransferRecord> &records, QString *error = nullptr) const;

    // A path that does not fit its field is left empty (the transfer itself is not affected); a
    // name that does not fit is cut on a character boundary. The transcoder handle is always 0.
    static QByteArray encodeRecord(const TransferRecord &record);
    static bool decodeRecord(const char *data, int size, TransferRecord *out,
                             QString *why = nullptr);

private:
    QString m_path;
};
