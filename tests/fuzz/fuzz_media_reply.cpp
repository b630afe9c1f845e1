// libFuzzer target: the media server's replies (listings, download headers, any reply object).

#include "OrvMediaReply.h"

#include <cstddef>
#include <cstdint>

// Every input goes through three parsers: listing, download length and generic reply object. The
// only failures are the traps below and crashes inside the parsers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QList<OrvMediaFile_t> list;
    if (OrvMediaReply::parseListing(bytes, &list)) {
        OrvMediaReply::sortListing(&list);
        // A directory must always come out of parsing and sorting with size "-1". Any other size
        // traps, so the fuzzer records it as a crash.
        for (const OrvMediaFile_t &f : list)
            if (f.isDir && f.size != QLatin1String("-1"))
                __builtin_trap();
    }
    const qint64 length = OrvMediaReply::downloadLength(bytes);
    if (length < -1)
        __builtin_trap();
    bool ok = false;
    OrvMediaReply::isError(OrvMediaReply::parseObject(bytes, &ok));
    return 0;
}
