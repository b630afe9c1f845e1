// Feeds arbitrary bytes, cut into blocks at positions taken from the input itself, through the
// framer, and every delivered message through header extraction and the dispatcher's classifier.
#include <MessageFramer.h>
#include <OrvMsgCheck.h>
#include <OrvServerRequest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t cut = data[0] % 64 + 1;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t n = size - 1;
    MessageFramer framer;
    MessageFramer taking; // the session's way: big messages leave with the buffer
    std::vector<std::string> viewed;
    std::vector<std::string> taken;
    size_t delivered = 0;
    for (size_t off = 0; off < n; off += cut) {
        taking.feedTaking(bytes + off, std::min(cut, n - off),
                          [&](std::string &&m) { taken.push_back(std::move(m)); });
        framer.feed(bytes + off, std::min(cut, n - off), [&](std::string_view m) {
            viewed.emplace_back(m);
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
    // Nothing is delivered that was not received, and both ways deliver the same messages.
    if (delivered > n || viewed != taken)
        std::abort();
    return 0;
}
