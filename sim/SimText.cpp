/*
 * Checks received numbers against the exact text "%d" prints and quotes received text for
 * violation reports. The signed check adds only the leading '-' to the unsigned digit rule.
 */
#include "SimText.h"

#include <climits>
#include <cstdio>

namespace sim {

bool isDecimal(const std::string &s)
{
    // The ten-digit cap keeps stoll within range. "0" alone passes, but "007" does not.
    if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0'))
        return false;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return std::stoll(s) <= INT_MAX;
}

bool isSignedDecimal(const std::string &s)
{
    if (s.empty() || s[0] != '-')
        return isDecimal(s);
    const std::string digits = s.substr(1);
    if (digits.empty() || digits.size() > 10 || digits[0] == '0')
        return false;
    for (char ch : digits) {
        if (ch < '0' || ch > '9')
            return false;
    }
    // "-2147483648" has a magnitude one above INT_MAX, so the bound is taken from the negated
    // INT_MIN in long long.
    return std::stoll(digits) <= -static_cast<long long>(INT_MIN); // INT_MIN prints too
}

std::string shown(const std::string &s)
{
    std::string out = "\"";
    for (unsigned char ch : s) {
        // The length is checked before each byte, so output stops a little past 80 characters; one
        // escape adds four.
        if (out.size() > 80) {
            out += "...";
            break;
        }
        if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

} // namespace sim
