#pragma once

#include <string>

// Builds every DBP/1.0 message the console sends. Each shape is the start line, the header lines
// in a fixed order (each ending CR LF), one empty line and the body.
class OrvCommandRequest
{
public:
    // Start lines (without CR LF). Only some of them begin a message the console sends; the
    // others are protocol vocabulary.
    static constexpr const char *Login = "LOGIN DBP/1.0";
    static constexpr const char *Online = "ONLINE DBP/1.0";
    static constexpr const char *Get = "GET DBP/1.0";
    static constexpr const char *Set = "SET DBP/1.0";
    static constexpr const char *Post = "POST DBP/1.0";
    static constexpr const char *Add = "ADD DBP/1.0";
    static constexpr const char *Run = "RUN DBP/1.0";
    static constexpr const char *End = "END DBP/1.0";
    static constexpr const char *Keep = "KEEP DBP/1.0";
    static constexpr const char *Delete = "DELETE DBP/1.0";
    static constexpr const char *Query = "QUERY DBP/1.0";
    static constexpr const char *ReplyOk = "DBP/1.0 200 OK";
    static constexpr const char *ReplyError = "DBP/1.0 400 Error";

    // Header names exactly as written (a value follows directly).
    static constexpr const char *CSeq = "CSeq: ";
    static constexpr const char *PacketType = "Packet-Type:";
    static constexpr const char *PacketSubtype = "Packet-Subtype: ";
    static constexpr const char *ContentLength = "Content-Length:";
    static constexpr const char *Data = "Data: ";
    static constexpr const char *Id = "Id: ";
    static constexpr const char *Type = "Type: ";
    static constexpr const char *Command = "Command: ";
    static constexpr const char *WarnTempThreshold = "WarnTempThreshold: ";
    static constexpr const char *FanTempThreshold = "FanTempThreshold: ";
    static constexpr const char *MaxVol = "MaxVol: ";

    static constexpr const char *XmlDeclaration =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

    static std::string login(int cseq, const std::string &jsonBody);
    static std::string keepAlive(int cseq);
    static std::string typedPost(int cseq, const std::string &type, const std::string &body);
    static std::string configQuery(int cseq, const std::string &subtype, const std::string &sql);
    static std::string typedQuery(int cseq, const std::string &type, const std::string &body);
    static std::string dataQuery(int cseq, const std::string &name, int id);
    static std::string playTermConfig(int cseq, int id, int warnTemp, int fanTemp, int maxVol);
    static std::string systemTimeQuery(int cseq);
};
