/*
 * Reads and writes the note file as a flat run of fixed entries, each made of the magic text
 * followed by one little-endian 688-byte record. encodeRecord lays out the fields at the header's
 * offsets and leaves the rest zero. write stores one entry per record through a QSaveFile, so the
 * old file survives a failed write. read walks the file entry by entry, stopping where the framing
 * is lost and skipping records that decodeRecord rejects. The status text and the name hash used
 * for ids live here too.
 */
#include "OrvFileNote.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

Q_LOGGING_CATEGORY(lcOrvNote, "orv.media.note", QtWarningMsg)

namespace {

// The array is eight bytes with its terminating NUL, but only the first kMagicSize (7) are written
// and compared. No NUL therefore stands between the magic and the record.
const char kMagic[] = "classb:";

// Cuts UTF-8 text to at most maxBytes without leaving half a character behind.
QByteArray cutOnCharBoundary(const QByteArray &text, int maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    int end = maxBytes;
    // Walks back over UTF-8 continuation bytes (10xxxxxx). Example: maxBytes 127 with a three-byte
    // character at bytes 126 to 128. Byte 127 is a continuation, so end moves to 126; the lead
    // byte there stops the loop, and 126 bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

// The field's bytes up to its NUL; false when the field holds no NUL at all.
bool readCString(const char *field, int size, QByteArray *out)
{
    // Only the field's own bytes are searched. A field filled to its last byte without a NUL is
    // rejected instead of being read on into the next field.
    const void *nul = std::memchr(field, 0, size_t(size));
    if (!nul)
        return false;
    *out = QByteArray(field, int(static_cast<const char *>(nul) - field));
    return true;
}

} // namespace

QString transferStatusText(qint32 status)
{
    switch (status) {
    case TransferDownloading: return QString::fromUtf8("正在下载");
    case TransferUploading: return QString::fromUtf8("正在传输");
    case TransferPaused: return QString::fromUtf8("暂停");
    case TransferIdle: return QString::fromUtf8("空闲");
    case TransferWaitTranscode: return QString::fromUtf8("等待转码");
    case TransferTranscoding: return QString::fromUtf8("正在转码");
    case TransferFailed: return QString::fromUtf8("下载错误");
    }
    // Any value outside 0 to 6 gets an empty text.
    return QString();
}

qint32 orvNameHash(const QByteArray &name)
{
    // Example: the name "a" (byte 97) gives 5381*33+97 = 177670. The unsigned arithmetic wraps on
    // long names, and clearing the top bit keeps the result from ever being negative.
    quint32 h = 5381;
    for (char c : name)
        h = h * 33u + static_cast<unsigned char>(c);
    return qint32(h & 0x7fffffffu);
}

OrvFileNote::OrvFileNote(const QString &path) : m_path(path) {}

QByteArray OrvFileNote::encodeRecord(const TransferRecord &r)
{
    // The buffer starts zeroed, so unused bytes, the padding after short text and the transcoder
    // field are all 0. Cutting the name to kNameSize-1 bytes keeps at least one NUL in its field,
    // which decodeRecord requires.
    char p[kRecordSize] = {};
    qToLittleEndian<qint32>(r.id, p + kOffId);
    qToLittleEndian<qint32>(r.status, p + kOffStatus);
    const QByteArray name = cutOnCharBoundary(r.name, kNameSize - 1);
    std::memcpy(p + kOffName, name.constData(), size_t(name.size()));
    qToLittleEndian<qint32>(r.failTicks, p + kOffFailTicks);
    qToLittleEndian<qint64>(r.total, p + kOffTotal);
    qToLittleEndian<qint64>(r.done, p + kOffDone);
    qToLittleEndian<qint64>(r.lastDone, p + kOffLastDone);
    // A cut path would name another file, so a path that does not fit is not kept at all.
    if (r.sourcePath.size() < kPathSize)
        std::memcpy(p + kOffSource, r.sourcePath.constData(), size_t(r.sourcePath.size()));
    else
        qCWarning(lcOrvNote) << "source path too long for the note, not stored:" << r.name;
    // As for the source path, strict less-than keeps room for the NUL, so a path of exactly 256
    // bytes is dropped.
    if (r.targetPath.size() < kPathSize)
        std::memcpy(p + kOffTarget, r.targetPath.constData(), size_t(r.targetPath.size()));
    else
        qCWarning(lcOrvNote) << "target path too long for the note, not stored:" << r.name;
    // kOffTranscoder stays 0: a pointer of a past run means nothing when read back.
    return QByteArray(p, kRecordSize);
}

bool OrvFileNote::decodeRecord(const char *p, int size, TransferRecord *out, QString *why)
{
    auto fail = [why](const char *reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    if (size < kRecordSize)
        return fail("record truncated");
    TransferRecord r;
    r.id = qFromLittleEndian<qint32>(p + kOffId);
    r.status = qFromLittleEndian<qint32>(p + kOffStatus);
    r.failTicks = qFromLittleEndian<qint32>(p + kOffFailTicks);
    r.total = qFromLittleEndian<qint64>(p + kOffTotal);
    r.done = qFromLittleEndian<qint64>(p + kOffDone);
    r.lastDone = qFromLittleEndian<qint64>(p + kOffLastDone);
    // The checks run in this order, and the first failing one names the reason.
    if (r.status < TransferDownloading || r.status > TransferFailed)
        return fail("unknown status");
    // done and lastDone must each lie within 0..total.
    if (r.total < 0 || r.done < 0 || r.lastDone < 0 || r.done > r.total || r.lastDone > r.total)
        return fail("sizes out of range");
    if (r.failTicks < 0)
        return fail("negative fail count");
    if (!readCString(p + kOffName, kNameSize, &r.name))
        return fail("name field without NUL");
    if (!readCString(p + kOffSource, kPathSize, &r.sourcePath))
        return fail("source path field without NUL");
    if (!readCString(p + kOffTarget, kPathSize, &r.targetPath))
        return fail("target path field without NUL");
    *out = r;
    return true;
}

OrvFileNote::ReadResult OrvFileNote::read() const
{
    ReadResult result;
    QFile file(m_path);
    // A missing note is not counted as a problem: the result is empty and lists no problems.
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.problems << QStringLiteral("cannot open: %1").arg(file.errorString());
        return result;
    }
    char entry[kEntrySize];
    for (int index = 0;; ++index) {
        const qint64 got = file.read(entry, kEntrySize);
        if (got == 0)
            break;
        if (got < 0) {
            result.problems << QStringLiteral("read error: %1").arg(file.errorString());
            break;
        }
        if (index >= kMaxEntries) {
            result.problems
                << QStringLiteral("more than %1 entries, rest ignored").arg(kMaxEntries);
            break;
        }
        // Past a bad magic the entry boundaries are lost, so nothing after it can be trusted.
        if (got < kMagicSize || std::memcmp(entry, kMagic, kMagicSize) != 0) {
            // A short final read of fewer than seven bytes also ends the read here as bad magic.
            result.problems << QStringLiteral("entry %1: bad magic, rest ignored").arg(index);
            break;
        }
        if (got < kEntrySize) {
            result.problems << QStringLiteral("entry %1: record truncated").arg(index);
            break;
        }
        TransferRecord record;
        QString why;
        // A record that fails its checks still fills a whole entry, so the next entry's boundary
        // is known and reading goes on.
        if (!decodeRecord(entry + kMagicSize, kRecordSize, &record, &why)) {
            result.problems << QStringLiteral("entry %1: %2, skipped").arg(index).arg(why);
            continue;
        }
        result.records.append(record);
    }
    for (const QString &problem : qAsConst(result.problems))
        qCWarning(lcOrvNote) << m_path << problem;
    return result;
}

bool OrvFileNote::write(const QVector<TransferRecord> &records, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the note only on commit; cancelWriting
    // discards that partial file.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    for (const TransferRecord &record : records) {
        if (file.write(kMagic, kMagicSize) != kMagicSize ||
            file.write(encodeRecord(record)) != kRecordSize) {
            if (error)
                *error = file.errorString();
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
