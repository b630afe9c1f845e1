#include "OrvJson.h"

#include <exception>
#include <memory>

namespace orv {

std::string writeJson(const Json::Value &value)
{
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return Json::writeString(builder, value) + "\n";
}

bool parseJson(const std::string &text, Json::Value *value)
{
    Json::CharReaderBuilder builder;
    // jsoncpp throws past this depth ("[[[[..." from a peer); no body the console reads comes
    // near it.
    builder["stackLimit"] = kMaxJsonDepth;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value parsed;
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    } catch (const std::exception &) {
        ok = false; // too deep, or too big to hold: the text does not parse for us
    }
    if (value)
        *value = ok ? std::move(parsed) : Json::Value();
    return ok;
}

std::string jsonString(const Json::Value &object, const char *member)
{
    if (!object.isObject())
        return std::string();
    const Json::Value &v = object[member];
    if (v.isString())
        return v.asString();
    if (v.isIntegral() || v.isDouble() || v.isBool())
        return v.asString();
    return std::string();
}

} // namespace orv
