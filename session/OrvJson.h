#pragma once

#include <json/json.h>

#include <string>

namespace orv {

// One compact line, members in ascending key order, UTF-8 kept as bytes, one final LF
// (counted in Content-Length).
std::string writeJson(const Json::Value &value);

// Nesting deeper than this does not parse.
constexpr int kMaxJsonDepth = 256;

// Parses text as JSON; false (and a null value) when it does not parse, nests deeper than
// kMaxJsonDepth or cannot be held. Never throws.
bool parseJson(const std::string &text, Json::Value *value);

// A member read the way every row is read: as text, missing or non-string members as "".
std::string jsonString(const Json::Value &object, const char *member);

} // namespace orv
