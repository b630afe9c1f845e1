// Feeds arbitrary bytes, cut into blocks at positions taken from the input itself, through the
// framer, and every delivered message through header extraction and the dispatcher's classifier.
#include <MessageFramer.h>
#include <OrvMsgCheck.h>
#include <OrvServerRequest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t cut = data[0] % 64 + 1;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t n = size - 1;
    MessageFramer framer;
    size_t delivered = 0;
    for (size_t off = 0; off < n; off += cut) {
        framer.feed(bytes + off, std::min(cut, n - off), [&](std::string_view m) {
            delivered += m.size();
            // Every delivered message holds a complete header block.
            if (m.find("\r\n\r\n") == std::string_view::npos)
                std::abort();
            OrvServerRequest r;
            r.parse(m);
            if (r.body.size() > m.size())
                std::abort();
            OrvMsgCheck::classify(r.body);
        });
    }
    // Nothing is delivered that was not received.
    if (delivered > n)
        std::abort();
    return 0;
}
