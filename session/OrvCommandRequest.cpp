/*
 * Composes DBP/1.0 message text through a small builder that appends CR LF-terminated lines, then
 * an empty line and the body. Each public function fixes the start line and the order of its
 * headers. Where a body is sent, Content-Length is taken from the body's byte count, so it always
 * matches what is appended.
 */
#include "OrvCommandRequest.h"

namespace {

// Holds one message; the start line goes in at construction, so every header follows it.
class MessageText
{
public:
    explicit MessageText(const char *startLine) { line(startLine); }
    MessageText &line(const std::string &text)
    {
        m_text += text;
        m_text += "\r\n";
        return *this;
    }
    // Header names already end in their separator, so name and value are joined with nothing
    // between; Id with 7 gives "Id: 7".
    MessageText &header(const char *name, const std::string &value)
    {
        return line(std::string(name) + value);
    }
    MessageText &header(const char *name, long long value)
    {
        return header(name, std::to_string(value));
    }
    // Closes the header block with an empty line, appends the body unchanged and moves the text
    // out of the builder, so the builder is used once.
    std::string finish(const std::string &body = std::string())
    {
        m_text += "\r\n";
        m_text += body;
        return std::move(m_text);
    }

private:
    std::string m_text;
};

} // namespace

using R = OrvCommandRequest;

// With a 40-byte body and CSeq 5 this yields "LOGIN DBP/1.0", "CSeq: 5",
// "Packet-Type:TalkManagerLogin", "Content-Length:40", an empty line and the body.
std::string OrvCommandRequest::login(int cseq, const std::string &jsonBody)
{
    return MessageText(R::Login)
        .header(R::CSeq, cseq)
        .header(R::PacketType, "TalkManagerLogin")
        .header(R::ContentLength, static_cast<long long>(jsonBody.size()))
        .finish(jsonBody);
}

// A keep-alive carries only the sequence number, with no body and no Content-Length.
std::string OrvCommandRequest::keepAlive(int cseq)
{
    return MessageText(R::Online).header(R::CSeq, cseq).finish();
}

std::string OrvCommandRequest::typedPost(int cseq, const std::string &type, const std::string &body)
{
    return MessageText(R::Post)
        .header(R::CSeq, cseq)
        .header(R::PacketType, type)
        .header(R::ContentLength, static_cast<long long>(body.size()))
        .finish(body);
}

std::string OrvCommandRequest::configQuery(int cseq, const std::string &subtype,
                                           const std::string &sql)
{
    return MessageText(R::Get)
        .header(R::CSeq, cseq)
        .header(R::PacketType, "SqlConfig")
        .header(R::PacketSubtype, subtype)
        .header(R::ContentLength, static_cast<long long>(sql.size()))
        .finish(sql);
}

// The type is written as both Packet-Type and Packet-Subtype.
std::string OrvCommandRequest::typedQuery(int cseq, const std::string &type,
                                          const std::string &body)
{
    return MessageText(R::Get)
        .header(R::CSeq, cseq)
        .header(R::PacketType, type)
        .header(R::PacketSubtype, type)
        .header(R::ContentLength, static_cast<long long>(body.size()))
        .finish(body);
}

// No body and no Content-Length; the Data and Id headers name the record asked for.
std::string OrvCommandRequest::dataQuery(int cseq, const std::string &name, int id)
{
    return MessageText(R::Get).header(R::CSeq, cseq).header(R::Data, name).header(R::Id, id).finish();
}

// Here Command comes before CSeq, and Type is always IP.
std::string OrvCommandRequest::playTermConfig(int cseq, int id, int warnTemp, int fanTemp,
                                              int maxVol)
{
    return MessageText(R::Set)
        .header(R::Command, "PlayTermConfig")
        .header(R::CSeq, cseq)
        .header(R::Id, id)
        .header(R::Type, "IP")
        .header(R::WarnTempThreshold, warnTemp)
        .header(R::FanTempThreshold, fanTemp)
        .header(R::MaxVol, maxVol)
        .finish();
}

std::string OrvCommandRequest::systemTimeQuery(int cseq)
{
    // The server expects this one query without the blank after "CSeq:".
    return MessageText(R::Get)
        .header("CSeq:", cseq)
        .header(R::PacketType, "GetSystemTime")
        .header(R::ContentLength, 0LL)
        .finish();
}
