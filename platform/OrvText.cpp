/*
 * Converts text between GBK and UTF-8 with iconv into a caller's fixed buffer, and checks file
 * names for forbidden characters.
 */
#include "OrvText.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace orv {

static int convert(const char *from, const char *to, const char *in, size_t inLen, char *out,
                   size_t outSize)
{
    if (!out || outSize == 0)
        return -1;
    // Zeroing first leaves the output NUL-terminated on success and empty on every failure.
    std::memset(out, 0, outSize);
    if (!in)
        return -1;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -1;
    char *src = const_cast<char *>(in);
    size_t srcLeft = inLen;
    char *dst = out;
    // Keep one byte for the terminating NUL callers expect.
    size_t dstLeft = outSize - 1;
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv fails on invalid input or a full output; the partial result is wiped.
    if (rc == static_cast<size_t>(-1)) {
        std::memset(out, 0, outSize);
        return -1;
    }
    return static_cast<int>(dst - out);
}

int gbkToUtf8(const char *in, size_t inLen, char *out, size_t outSize)
{
    return convert("GBK", "UTF-8", in, inLen, out, outSize);
}

int utf8ToGbk(const char *in, size_t inLen, char *out, size_t outSize)
{
    return convert("UTF-8", "GBK", in, inLen, out, outSize);
}

bool isValidFileName(const std::string &name, bool forbidAmpersand)
{
    static const char kBad[] = "/\\:*?\"<>|'";
    for (char c : name) {
        // strchr also matches kBad's terminating NUL, so a NUL byte inside name is not counted as
        // bad.
        if (std::strchr(kBad, c) && c != '\0')
            return false;
        if (forbidAmpersand && c == '&')
            return false;
    }
    return true;
}

} // namespace orv
