// libFuzzer target: the transfer note file read back at start-up (any bytes on disk).

#include "OrvFileNote.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

bool sameRecord(const TransferRecord &a, const TransferRecord &b)
{
    return a.id == b.id && a.status == b.status && a.name == b.name && a.failTicks == b.failTicks &&
           a.total == b.total && a.done == b.done && a.lastDone == b.lastDone &&
           a.sourcePath == b.sourcePath && a.targetPath == b.targetPath;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);

    // One record: whatever decodes must encode to a record that decodes the same.
    TransferRecord record;
    if (OrvFileNote::decodeRecord(bytes, static_cast<int>(size), &record)) {
        const QByteArray again = OrvFileNote::encodeRecord(record);
        if (again.size() != OrvFileNote::kRecordSize)
            __builtin_trap();
        TransferRecord back;
        if (!OrvFileNote::decodeRecord(again.constData(), again.size(), &back) ||
            !sameRecord(record, back))
            __builtin_trap();
    }

    // The whole file, as start-up reads it.
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/UploadAndDownloadNote");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes, static_cast<qint64>(size));
    file.close();
    const OrvFileNote::ReadResult result = OrvFileNote(path).read();
    if (result.records.size() > OrvFileNote::kMaxEntries ||
        static_cast<size_t>(result.records.size()) * OrvFileNote::kEntrySize > size)
        __builtin_trap();
    return 0;
}
