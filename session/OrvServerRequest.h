#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A received message taken apart: the header values and the body.
class OrvServerRequest
{
public:
    int32_t cseq = -1;
    int32_t id = -1;
    int32_t contentLength = 0;
    std::string packetType;
    std::string packetSubtype;
    std::string body;
    std::string data;   // "Data:" lines are recognised but never fill it
    std::string extra1; // held for other message families, never filled
    std::string extra2;

    // Clears every field; a big body's memory is given back rather than kept for the next one.
    void reset();

    // Every line of the message, body lines included, is scanned for the known names; the first
    // name found in a line wins and a later line overwrites an earlier value. Packet-Type and
    // Packet-Subtype values are kept verbatim (a blank after the colon stays in the value).
    void parse(std::string_view message);
    // The same, with the body cut out of message in place instead of copied from it.
    void parseTaking(std::string &&message);

    // Reads a decimal integer the way the header values are read: leading blanks skipped,
    // an optional sign, digits up to the first other character; 0 when there are none.
    // Out-of-range values are clamped.
    static int32_t toInt(const char *begin, const char *end);

private:
    void parseHeaders(std::string_view message);
};
