#pragma once

#include <cstddef>
#include <string>

namespace orv {

// Converts between GBK and UTF-8 into the caller's buffer. The buffer is zeroed first; the
// result is the number of bytes written, or -1 when the input does not convert or does not fit.
int gbkToUtf8(const char *in, size_t inLen, char *out, size_t outSize);
int utf8ToGbk(const char *in, size_t inLen, char *out, size_t outSize);

// A file name is valid when it holds none of / \ : * ? " < > | ' (and, for names passed as
// byte strings to the server, no &).
bool isValidFileName(const std::string &name, bool forbidAmpersand = false);

} // namespace orv
