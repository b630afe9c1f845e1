#pragma once

#include <string>

namespace sim {

// Decimal as "%d" prints a non-negative int: "0" or digits without a leading zero, int32 range.
bool isDecimal(const std::string &s);
// The same with an optional '-' ("-0" is not a form "%d" prints).
bool isSignedDecimal(const std::string &s);
// A received text quoted for a violation report: control bytes made visible, long texts cut.
std::string shown(const std::string &s);

} // namespace sim
