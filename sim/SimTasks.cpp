/*
 * Serves the simulated server's task-related write packets and fixed list reads on top of
 * SimStore, and builds the XML documents and pushes that the simulator sends. Each POST handler
 * wraps the request in a Packet and checks the JSON body member by member. A malformed message is
 * recorded as a violation, and a request that the stored state forbids is refused. An accepted
 * change is applied inside one savepoint, and a push of the changed row, or a delete message, is
 * queued on the reply. installTaskHandlers writes the demo media files when the store or the media
 * directory is new, then registers one shared TaskHandlers object's methods and the list reads
 * with the server.
 */
#include "SimTasks.h"

#include "SimText.h"

#include "SimDemoData.h"
#include "SimServer.h"
#include "SimStore.h"

#include <json/value.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace sim {

namespace {

using Row = SimStore::Row;

// Half a second of an 880 Hz beep, MPEG-2 Layer III, 16 kHz mono, 16 kbit/s, 16 frames of 72
// bytes without a tag. Whole frames can be repeated: the first one takes nothing from a
// previous frame's reservoir.
const unsigned char kBeepMp3[] = {
    0xff, 0xf3, 0x28, 0xc4, 0x00, 0x0c, 0xf8, 0xbe, 0x54, 0x01, 0x4f, 0xc0, 0x01, 0xff, 0xff, 0xff,
    0xf4, 0xa5, 0x29, 0x4a, 0x52, 0x94, 0x7e, 0xfd, 0xfb, 0xf5, 0x7a, 0xbd, 0x5e, 0x3e, 0xc0, 0x37,
    0x34, 0x18, 0x14, 0x46, 0xba, 0x0d, 0x19, 0xad, 0xe7, 0x18, 0x9b, 0xd2, 0x0e, 0x3b, 0xfc, 0x5f,
    0xf2, 0xf1, 0xa9, 0xbb, 0x5f, 0x87, 0xe5, 0xf4, 0xf4, 0xf6, 0xec, 0x60, 0x00, 0x00, 0x00, 0x06,
    0x1e, 0xfe, 0x59, 0x90, 0x85, 0x42, 0x15, 0x59, 0xff, 0xf3, 0x28, 0xc4, 0x07, 0x0e, 0xc0, 0xd6,
    0x68, 0x01, 0x81, 0xe8, 0x00, 0x4b, 0x83, 0x4f, 0x2f, 0xfd, 0xdc, 0x4a, 0xa3, 0x07, 0x48, 0x23,
    0x66, 0x12, 0x63, 0x09, 0x02, 0x48, 0x68, 0xc1, 0xa1, 0xac, 0xf4, 0x51, 0xd8, 0xca, 0x00, 0x35,
    0x1f, 0x0c, 0x03, 0x0b, 0xcf, 0xd2, 0xd7, 0xcc, 0xa1, 0x06, 0xdc, 0x1b, 0x7f, 0xff, 0xee, 0xa5,
    0x8f, 0xd7, 0x21, 0xd8, 0xcd, 0x6c, 0x9f, 0x97, 0xea, 0xff, 0xff, 0xfe, 0x32, 0xc0, 0x2e, 0xa0,
    0xff, 0xf3, 0x28, 0xc4, 0x07, 0x0d, 0x60, 0xa6, 0x48, 0x01, 0xd3, 0xf0, 0x00, 0x3c, 0xc8, 0x05,
    0x24, 0x01, 0x01, 0xe3, 0x04, 0xf0, 0x9e, 0x30, 0xcf, 0x0b, 0x03, 0x0d, 0xb2, 0x02, 0x31, 0xa3,
    0xfc, 0x63, 0x2b, 0x41, 0xe4, 0x31, 0x59, 0x09, 0x83, 0x06, 0xd0, 0x70, 0x30, 0x31, 0x00, 0x90,
    0x28, 0x09, 0x98, 0x10, 0x00, 0x49, 0x80, 0x00, 0x02, 0xab, 0x05, 0xfa, 0xff, 0xff, 0xfd, 0x84,
    0x72, 0x02, 0xe0, 0x03, 0x14, 0x40, 0xef, 0x83, 0xff, 0xf3, 0x28, 0xc4, 0x0c, 0x0e, 0x38, 0xa6,
    0x3c, 0x00, 0x9f, 0xf8, 0xe0, 0x00, 0xc4, 0x03, 0x43, 0x01, 0x30, 0x05, 0x53, 0x02, 0x3c, 0x0a,
    0xc3, 0x05, 0x80, 0x25, 0x13, 0x2f, 0xbd, 0x16, 0xd3, 0x1a, 0xb0, 0x1c, 0xd3, 0x92, 0xa1, 0x8c,
    0xd8, 0x27, 0x28, 0x1f, 0x15, 0x01, 0x26, 0x01, 0x04, 0x00, 0x00, 0x25, 0xd6, 0xa4, 0xff, 0xff,
    0xff, 0xd7, 0xf5, 0x80, 0x10, 0x80, 0x28, 0x50, 0x03, 0x88, 0x40, 0x0c, 0x68, 0x09, 0x0c, 0x12,
    0xff, 0xf3, 0x28, 0xc4, 0x0e, 0x0d, 0x58, 0xa6, 0x38, 0x00, 0x07, 0xb8, 0xc4, 0x40, 0xac, 0xc2,
    0xa8, 0x23, 0x0c, 0x6e, 0x48, 0x54, 0xfb, 0x93, 0xf4, 0xce, 0x16, 0xc6, 0xac, 0xef, 0xc9, 0x03,
    0x53, 0x94, 0xcc, 0xb0, 0x42, 0x31, 0x20, 0xb0, 0xc2, 0x61, 0xb3, 0x00, 0x02, 0x02, 0xe0, 0x3a,
    0x5f, 0xff, 0xff, 0xfd, 0x6a, 0xeb, 0x1e, 0x1e, 0x00, 0x24, 0x0c, 0x01, 0x91, 0x80, 0x4c, 0x00,
    0xa9, 0x80, 0x54, 0x02, 0x79, 0x80, 0x3a, 0x05, 0xff, 0xf3, 0x28, 0xc4, 0x13, 0x10, 0x60, 0xa6,
    0x34, 0x00, 0x07, 0xf8, 0xc4, 0x01, 0x80, 0x24, 0x0a, 0x99, 0x80, 0x36, 0x23, 0x61, 0x82, 0x8d,
    0x05, 0x91, 0x81, 0x4a, 0x1c, 0x00, 0xe4, 0xac, 0xc1, 0x88, 0xc3, 0x11, 0x91, 0x4c, 0x4a, 0x0b,
    0x16, 0x2c, 0x15, 0x86, 0xca, 0x02, 0x32, 0x77, 0xff, 0xfe, 0x8f, 0xfd, 0x7f, 0xfd, 0x1f, 0xff,
    0xff, 0xff, 0xfe, 0xba, 0xff, 0x5f, 0xff, 0xe1, 0xec, 0x80, 0xf3, 0x01, 0x83, 0x60, 0x75, 0xf1,
    0xff, 0xf3, 0x28, 0xc4, 0x0c, 0x0e, 0x30, 0xa6, 0x38, 0x00, 0x9f, 0xb8, 0xe0, 0x81, 0xd8, 0x1a,
    0x18, 0x31, 0x02, 0x49, 0x85, 0xd8, 0x46, 0x18, 0xe3, 0x0f, 0x19, 0xf9, 0xdf, 0x27, 0x9c, 0x45,
    0x0b, 0xa9, 0xe0, 0x4c, 0x46, 0x98, 0x05, 0x98, 0xec, 0x0e, 0x09, 0x0d, 0x85, 0xc2, 0xc0, 0xc0,
    0x48, 0x84, 0x05, 0x49, 0xff, 0xff, 0xff, 0xaf, 0xff, 0xa2, 0xe2, 0xe4, 0x0a, 0x80, 0x02, 0x60,
    0x00, 0x00, 0x0c, 0x82, 0xe0, 0x40, 0x02, 0x8c, 0xff, 0xf3, 0x28, 0xc4, 0x0e, 0x0e, 0xb8, 0xa6,
    0x38, 0x00, 0x07, 0xf8, 0xc4, 0x03, 0x50, 0x13, 0x4c, 0x08, 0xe0, 0x32, 0x0c, 0x17, 0xf0, 0xb3,
    0x4c, 0xd1, 0x45, 0x41, 0xcc, 0x75, 0x50, 0x8f, 0x4e, 0xa0, 0xc2, 0x34, 0xa9, 0x9c, 0xca, 0x84,
    0x83, 0x14, 0x0a, 0x8c, 0x3a, 0x15, 0x30, 0x40, 0x10, 0xb3, 0xf2, 0xdf, 0xff, 0xff, 0xfd, 0x6e,
    0xff, 0xd1, 0xf8, 0xb2, 0xd5, 0x2d, 0xf1, 0x80, 0x10, 0x00, 0x19, 0x80, 0x20, 0x00, 0xf9, 0x80,
    0xff, 0xf3, 0x28, 0xc4, 0x0e, 0x0b, 0xc0, 0xa6, 0x48, 0x00, 0x07, 0xf6, 0xc4, 0x22, 0x02, 0x21,
    0x80, 0x3c, 0x04, 0xf9, 0x80, 0xba, 0x11, 0x71, 0x87, 0x3c, 0x84, 0x11, 0x83, 0xfa, 0x0d, 0xb1,
    0xa0, 0x43, 0x98, 0x09, 0xa0, 0x84, 0x35, 0x08, 0xc7, 0x83, 0x50, 0xb9, 0x5e, 0xdf, 0xf6, 0xc2,
    0x92, 0xc2, 0x80, 0x12, 0x01, 0x00, 0x83, 0x01, 0xb0, 0x0e, 0x30, 0x38, 0x01, 0x13, 0x07, 0xb0,
    0x20, 0x31, 0x3c, 0x09, 0x13, 0xad, 0xd4, 0xbf, 0xff, 0xf3, 0x28, 0xc4, 0x1a, 0x0c, 0x50, 0xa2,
    0x44, 0x00, 0x07, 0xb8, 0xc4, 0x36, 0x14, 0x06, 0x73, 0x86, 0x80, 0x83, 0x9a, 0x06, 0x29, 0x05,
    0x80, 0x41, 0xe3, 0x80, 0x84, 0x3d, 0x4d, 0xe3, 0x9f, 0xff, 0xff, 0xfa, 0x15, 0xf7, 0xf1, 0x77,
    0xa5, 0x62, 0xae, 0x21, 0x00, 0x63, 0x00, 0x50, 0x31, 0x30, 0x32, 0x08, 0x63, 0x0a, 0x71, 0xf1,
    0x36, 0x34, 0xec, 0x13, 0x37, 0x51, 0x89, 0x39, 0x27, 0xc3, 0x3d, 0x39, 0x32, 0x02, 0x03, 0x0c,
    0xff, 0xf3, 0x28, 0xc4, 0x23, 0x0b, 0x88, 0xa6, 0x48, 0x00, 0x07, 0xb6, 0xc4, 0x08, 0x03, 0x09,
    0xa0, 0x31, 0x4d, 0xec, 0xff, 0xff, 0xff, 0xf7, 0x2a, 0xf7, 0xf9, 0x52, 0x96, 0x98, 0xc0, 0x20,
    0x01, 0x4c, 0x05, 0x00, 0x7c, 0xc0, 0x7c, 0x10, 0x0c, 0x0e, 0x82, 0x44, 0xc2, 0x7c, 0x80, 0x0d,
    0x70, 0x3c, 0xd0, 0xcc, 0xc4, 0x64, 0x0f, 0xe7, 0x73, 0x3e, 0xa0, 0x44, 0x05, 0x5f, 0x06, 0x01,
    0x42, 0xa5, 0x73, 0x6f, 0xff, 0xff, 0xff, 0xba, 0xff, 0xf3, 0x28, 0xc4, 0x2f, 0x0b, 0xb0, 0xa6,
    0x48, 0x00, 0x07, 0xb4, 0xc4, 0xf6, 0xc6, 0x94, 0x84, 0x80, 0x0e, 0x17, 0x00, 0x23, 0x01, 0x30,
    0x00, 0x16, 0x06, 0x90, 0x30, 0x79, 0x98, 0x9f, 0x02, 0xb1, 0xd7, 0x79, 0x99, 0x1b, 0x0f, 0x02,
    0x31, 0xc3, 0xc2, 0xa6, 0x6c, 0x08, 0x18, 0xc4, 0x2e, 0x60, 0x70, 0x98, 0x50, 0x14, 0x87, 0x34,
    0xec, 0x67, 0xff, 0xff, 0xfe, 0x8a, 0xff, 0xff, 0xfd, 0x03, 0x51, 0x5e, 0x00, 0xa0, 0x2d, 0xc0,
    0xff, 0xf3, 0x28, 0xc4, 0x3b, 0x0c, 0x20, 0xa2, 0x44, 0x00, 0x07, 0xb8, 0xc4, 0x60, 0x09, 0x98,
    0x0b, 0x82, 0x69, 0x81, 0x88, 0x17, 0x18, 0x1b, 0x01, 0xf9, 0xa3, 0x75, 0xfa, 0x98, 0xf2, 0x92,
    0xa9, 0x8a, 0xd8, 0x5e, 0x98, 0x4b, 0x83, 0x88, 0xd0, 0x23, 0x92, 0x80, 0x49, 0x80, 0xf8, 0x0a,
    0x98, 0x03, 0x80, 0x2a, 0x41, 0x83, 0xd5, 0xf5, 0xff, 0xc8, 0x41, 0x9a, 0xd1, 0x07, 0x04, 0x7e,
    0x16, 0x00, 0x70, 0x9b, 0x53, 0x00, 0x90, 0x0b, 0xff, 0xf3, 0x28, 0xc4, 0x45, 0x0c, 0xc8, 0xa2,
    0x50, 0x01, 0x50, 0xf0, 0x01, 0xd4, 0xb9, 0x5b, 0x5d, 0xe6, 0x48, 0x5c, 0x71, 0x20, 0xf3, 0x34,
    0x06, 0xa8, 0xe3, 0x18, 0x30, 0x05, 0x03, 0x01, 0xa9, 0x83, 0x10, 0x21, 0x19, 0xc1, 0xa8, 0x29,
    0x8f, 0x20, 0x48, 0x33, 0xa0, 0xa8, 0x40, 0x98, 0x75, 0x04, 0x08, 0x24, 0x0f, 0x47, 0x80, 0xe8,
    0x98, 0x00, 0x9a, 0x64, 0x62, 0x57, 0x72, 0x1e, 0xc2, 0xe7, 0x76, 0x2c, 0x00, 0x10, 0xdc, 0x26,
    0xff, 0xf3, 0x28, 0xc4, 0x4c, 0x17, 0xa9, 0x12, 0x50, 0x01, 0x86, 0xf0, 0x00, 0x2f, 0x52, 0xd5,
    0xeb, 0x7b, 0xd7, 0xff, 0xff, 0xff, 0xdf, 0xb0, 0x48, 0xf9, 0x93, 0x9f, 0x02, 0x23, 0xff, 0x52,
    0xff, 0xf5, 0xa2, 0x8a, 0x2d, 0x45, 0x16, 0x32, 0x2f, 0x1b, 0x8c, 0x68, 0x5b, 0xe8, 0x37, 0x6b,
    0xc6, 0x08, 0x08, 0x28, 0x2d, 0x05, 0x4a, 0x90, 0x79, 0xd7, 0x0a, 0x0c, 0xcc, 0x94, 0x36, 0x6e,
    0xa9, 0x8a, 0xa6, 0xae, 0x2e, 0x10, 0xd3, 0xfd, 0xff, 0xf3, 0x28, 0xc4, 0x28, 0x0d, 0x20, 0xc6,
    0x30, 0x01, 0xd0, 0xc0, 0x01, 0x0f, 0x59, 0xd5, 0x6c, 0x92, 0x82, 0x8b, 0x8a, 0x6e, 0x41, 0x5f,
    0xff, 0xda, 0x4c, 0x41, 0x4d, 0x45, 0x33, 0x2e, 0x31, 0x30, 0x30, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa,
    0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa,
    0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa,
};

// ---- value forms -------------------------------------------------------------------------------

// Well-formed UTF-8 (no overlong forms, no surrogates); *chars receives the code point count.
bool isUtf8(const std::string &s, size_t *chars)
{
    // n counts code points in the loop header, while i advances by the sequence length at the
    // bottom.
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        unsigned long cp = 0;
        // The lead byte gives the length and its payload bits: 110xxxxx starts two bytes, 1110xxxx
        // three and 11110xxx four. A stray continuation byte or a lead of 0xF8 and above is
        // refused.
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six payload bits.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // kMin[len] is the smallest code point that needs len bytes, so overlong forms fail.
        // Example: C0 80 decodes to 0, below 0x80, and is refused, while E2 82 AC decodes to
        // 0x20AC and passes.
        static const unsigned long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    // *chars is set only when the whole text is valid.
    if (chars)
        *chars = n;
    return true;
}

// Splits at every separator; "" gives one empty part. Linear in the text.
std::vector<std::string> split(const std::string &s, const std::string &separator)
{
    // Example: split("a  b", " ") gives "a", "" and "b", and a trailing separator adds a final
    // empty part.
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t next = s.find(separator, at);
        if (next == std::string::npos) {
            parts.push_back(s.substr(at));
            return parts;
        }
        parts.push_back(s.substr(at, next - at));
        at = next + separator.size();
    }
}

// The separator goes only between parts, and an empty list gives the empty string.
std::string join(const std::vector<std::string> &parts, const char *separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : "") + parts[i];
    return out;
}

// Returns the first cell with that column name. A missing column gives "" just like an empty
// value, so callers cannot tell the two apart.
std::string valueOf(const Row &row, const char *column)
{
    for (const auto &cell : row) {
        if (cell.first == column)
            return cell.second;
    }
    return std::string();
}

// Families whose terminals play broadcasts (they carry a broadcast volume).
const std::set<std::string> kPlayFamilies = {"ipamp", "mic02", "mic04", "mic11", "m12"};

// ---- one packet --------------------------------------------------------------------------------

// Checks one packet and applies it. A fault of the message itself is a violation (the console
// never writes it); a well-formed request the present state does not allow (unknown id, task
// running, plan in use) is refused without one.
class Packet
{
public:
    // Holds references to the request and the store, so a Packet must not outlive the handler call
    // that made it. The label starts as the packet type until setAction appends the action.
    Packet(const SimRequest &req, SimStore &store, bool verbose)
        : m_req(req), m_store(store), m_verbose(verbose), m_label(req.type)
    {}

    // Handlers return this by copy once their checks and changes are done.
    SimReply &reply() { return m_reply; }
    // True after a refusal or after any violation. Handlers use it to tell a missing row, which
    // they refuse, from a store error that already recorded a fault.
    bool failed() const { return !m_reply.ok || !m_reply.violations.empty(); }
    // Called once Action is known, so later messages read like "TimerPlan Del: ...".
    void setAction(const std::string &action) { m_label = m_req.type + " " + action; }

    // Violations accumulate, so several checks can each add one before the handler gives up.
    void fault(const std::string &what) { m_reply.violations.push_back(m_label + ": " + what); }

    // text becomes the reply body; only delete replies carry one (the console shows it).
    void refuse(const std::string &why, const std::string &text = {})
    {
        // Only the first refusal is logged, because m_reply.ok is already false for any later one;
        // a later refusal still replaces the body.
        if (m_reply.ok && m_verbose) {
            std::printf("[sim] refused %s CSeq %d: %s\n", m_label.c_str(), m_req.cseq,
                        why.c_str());
            std::fflush(stdout);
        }
        m_reply.ok = false;
        m_reply.body = text;
    }

    // The body has exactly these members.
    bool members(const std::vector<const char *> &names)
    {
        // Reports every unknown member and every missing one, not just the first, before returning
        // false.
        const Json::Value &obj = m_req.json;
        if (!obj.isObject()) {
            fault("the body is not an object");
            return false;
        }
        const std::set<std::string> known(names.begin(), names.end());
        bool ok = true;
        for (const std::string &name : obj.getMemberNames()) {
            if (!known.count(name)) {
                fault("unknown member " + shown(name));
                ok = false;
            }
        }
        for (const char *name : names) {
            if (!obj.isMember(name)) {
                fault("missing member \"" + std::string(name) + "\"");
                ok = false;
            }
        }
        return ok;
    }

    // Only a JSON string passes; a numeric member such as 5 is a fault, because numbers must
    // arrive as text too.
    bool text(const char *name, std::string *out)
    {
        const Json::Value &v = m_req.json[name];
        if (!v.isString()) {
            fault("\"" + std::string(name) + "\" is not a string");
            return false;
        }
        *out = v.asString();
        size_t chars = 0;
        if (!isUtf8(*out, &chars)) {
            fault("\"" + std::string(name) + "\" is not UTF-8 text");
            return false;
        }
        return true;
    }

    bool number(const char *name, long long lo, long long hi, int *out)
    {
        std::string s;
        if (!text(name, &s))
            return false;
        // A negative lower bound lets isSignedDecimal judge the text, otherwise isDecimal does.
        // Example: number("PlayVol", 0, 100) on "101" faults with a message ending "not a decimal
        // from 0 to 100".
        bool ok = lo < 0 ? isSignedDecimal(s) : isDecimal(s);
        if (ok) {
            // Parsed as long long so that the range check happens before narrowing to int.
            const long long v = std::stoll(s);
            ok = v >= lo && v <= hi;
            *out = static_cast<int>(v);
        }
        if (!ok) {
            fault("\"" + std::string(name) + "\" is " + shown(s) + ", not a decimal from " +
                  std::to_string(lo) + " to " + std::to_string(hi));
        }
        return ok;
    }

    bool oneOf(const char *name, const std::vector<std::string> &allowed, std::string *out)
    {
        if (!text(name, out))
            return false;
        // The match is exact and case-sensitive. Example: Action "add" faults with a message
        // ending ", not Add or Mod or Del".
        if (std::find(allowed.begin(), allowed.end(), *out) != allowed.end())
            return true;
        fault("\"" + std::string(name) + "\" is " + shown(*out) + ", not " +
              join(allowed, " or "));
        return false;
    }

    // A name the console's editors accept: not empty, at most maxChars characters (0: no limit).
    bool name(const char *member, size_t maxChars, std::string *out)
    {
        if (!text(member, out))
            return false;
        size_t chars = 0;
        // text() already proved the string valid, so only the code-point count is taken. A limit
        // of 32 therefore admits 32 CJK characters even though they take 96 bytes.
        isUtf8(*out, &chars);
        if (out->empty()) {
            fault("\"" + std::string(member) + "\" is empty");
            return false;
        }
        if (maxChars && chars > maxChars) {
            fault("\"" + std::string(member) + "\" is longer than " + std::to_string(maxChars) +
                  " characters");
            return false;
        }
        return true;
    }

    // Terminal ids separated by exactly one blank, none leading or trailing, each once; the
    // empty text is the empty list. Ids that name no play terminal are refused.
    bool terminalList(const char *member, const std::string &s, std::vector<int> *ids)
    {
        // Cleared first, so the list reflects only this text.
        ids->clear();
        if (s.empty())
            return true;
        std::set<int> seen;
        // Splitting on single blanks turns a doubled, leading or trailing blank into an empty
        // token, which then meets the same decimal check as any other token.
        for (const std::string &token : split(s, " ")) {
            // Zero is refused as a terminal id.
            if (!isDecimal(token) || token == "0") {
                fault("\"" + std::string(member) + "\" " + shown(s) +
                      " is not terminal ids separated by single blanks");
                return false;
            }
            const int id = std::stoi(token);
            // Example: "3 5 3" faults at the second 3.
            if (!seen.insert(id).second) {
                fault("\"" + std::string(member) + "\" names terminal " + token +
                      " a second time");
                return false;
            }
            ids->push_back(id);
        }
        return true;
    }

    bool playTerminalsExist(const std::vector<int> &ids)
    {
        if (ids.empty())
            return true;
        // One query over all terminals, mapped from id to family. A missing id or a family outside
        // kPlayFamilies is a refusal rather than a violation, because it depends on stored state.
        std::vector<Row> rows;
        if (!query(allTerminalsSql(), {}, &rows))
            return false;
        std::map<int, std::string> family;
        for (const Row &row : rows)
            family[std::atoi(valueOf(row, "terminalId").c_str())] = valueOf(row, "family");
        for (int id : ids) {
            auto it = family.find(id);
            if (it == family.end()) {
                refuse("terminal " + std::to_string(id) + " does not exist");
                return false;
            }
            if (!kPlayFamilies.count(it->second)) {
                refuse("terminal " + std::to_string(id) + " (" + it->second +
                       ") plays no broadcasts");
                return false;
            }
        }
        return true;
    }

    bool query(const std::string &sql, const std::vector<std::string> &params,
               std::vector<Row> *rows)
    {
        // A store failure becomes a violation carrying the store's message, so callers only test
        // the result.
        std::string error;
        if (m_store.query(sql, params, rows, &error))
            return true;
        fault("simulator store error (" + error + ")");
        return false;
    }

    // The first row a statement selects; false (and nothing refused) when there is none.
    bool row(const std::string &sql, int id, Row *out)
    {
        // Binds id as the only parameter and keeps just the first row. Callers then check failed()
        // to tell no row from a store error.
        std::vector<Row> rows;
        if (!query(sql, {std::to_string(id)}, &rows) || rows.empty())
            return false;
        *out = rows.front();
        return true;
    }

    // Runs every statement or none of them.
    bool execAll(const std::vector<std::pair<std::string, std::vector<std::string>>> &statements,
                 long long *lastInsertId = nullptr)
    {
        std::string error;
        // A named savepoint wraps the whole list, and it nests inside any transaction already open
        // on the connection.
        if (!m_store.exec("SAVEPOINT task_packet", &error)) {
            fault("simulator store error (" + error + ")");
            return false;
        }
        for (const auto &s : statements) {
            SimStore::ExecResult result;
            if (!m_store.exec(s.first, s.second, &result, &error)) {
                // Rolls back and releases in one multi-statement exec, so no statement of the list
                // stays applied. Its own error is not reported; the fault carries the failing
                // statement's error.
                m_store.exec("ROLLBACK TO task_packet; RELEASE task_packet");
                fault("simulator store error (" + error + ")");
                return false;
            }
            // The match is case-sensitive, so only statements written as lowercase "insert" set
            // lastInsertId, and the last such statement wins.
            if (lastInsertId && s.first.compare(0, 6, "insert") == 0)
                *lastInsertId = result.lastInsertId;
        }
        if (!m_store.exec("RELEASE task_packet", &error)) {
            fault("simulator store error (" + error + ")");
            return false;
        }
        return true;
    }

    // The changed row of a table as the server announces it: "SqlConfig" push, the table name as
    // Packet-Subtype, a JSON array of row objects of strings.
    void pushRow(const std::string &table, const char *idColumn, long long id)
    {
        // Reads the row back after the change, so the push carries stored values such as a new id.
        // table and idColumn are pasted into the SQL, and every caller passes fixed names.
        std::string json;
        std::string error;
        if (!m_store.queryJson("select * from " + table + " where " + idColumn + " = ?",
                               {std::to_string(id)}, &json, &error)) {
            fault("simulator store error (" + error + ")");
            return;
        }
        // Queued on the reply for the server to send along with it.
        m_reply.pushes.push_back({"SqlConfig", table, json});
    }

    void pushDelete(const std::string &name, int id)
    {
        // Carries a DELETE start line, the name and the id, with no body.
        SimPush p;
        p.startLine = "DELETE DBP/1.0";
        p.type = name;
        p.id = std::to_string(id);
        m_reply.pushes.push_back(p);
    }

private:
    const SimRequest &m_req;
    SimStore &m_store;
    bool m_verbose;
    std::string m_label;
    SimReply m_reply;
};

// ---- table reads -------------------------------------------------------------------------------

struct ListRead
{
    const char *subtype;
    const char *sql;
};

const ListRead kListReads[] = {
    {"SoundSourceList", "select * from soundsource"},
    {"schemelist", "select * from timerplan"},
    {"RegionList", "select * from region"},
};

SimReply listRead(const ListRead &list, const SimRequest &req, SimStore &store)
{
    // Only the list's exact SQL is served; any other text, even one differing by a blank or by
    // case, is a violation and gets no body.
    SimReply reply;
    if (req.body != list.sql) {
        reply.violations.push_back(std::string("SQL refused (list ") + list.subtype + " reads " +
                                   shown(list.sql) + "): " + shown(req.body));
        return reply;
    }
    std::string error;
    // select() still applies its own single-SELECT and read-only checks.
    if (!store.select(req.body, &reply.body, &error))
        reply.violations.push_back("simulator store error (" + error + ")");
    return reply;
}

// ---- sound-source tasks ------------------------------------------------------------------------

const std::vector<const char *> kTaskMembers = {
    "Action",    "Duration",       "EndDate",       "ExecuteTime",
    "Id",        "Name",           "OpenAmp",       "PlayTimes",
    "PlayVol",   "SourceCategory", "SourceContent", "SourceType",
    "StartDate", "TerminalId",     "TimerPlanId",   "Week"};

// Member name and store column of every value a task packet carries besides Action and Id.
const std::vector<std::pair<const char *, const char *>> kTaskColumns = {
    {"Name", "name"},
    {"SourceCategory", "sourceCategory"},
    {"SourceType", "sourceType"},
    {"TimerPlanId", "timerPlanId"},
    {"SourceContent", "sourceContent"},
    {"PlayVol", "playVol"},
    {"Duration", "duration"},
    {"PlayTimes", "playTimes"},
    {"OpenAmp", "openAmp"},
    {"Week", "week"},
    {"StartDate", "startDate"},
    {"EndDate", "endDate"},
    {"ExecuteTime", "executeTime"},
    {"TerminalId", "terminalId"},
};

// Looks up one task by id; used by the switch, modify and delete paths.
const char *const kTaskSql = "select * from soundsource where sourceId = ?";
// Separator between media file names in the SourceContent of a file task.
const char *const kFileSeparator = "@#$%";

// Parsed task fields. On a delete only id and the texts are filled, so the other fields keep these
// defaults.
struct TaskValues
{
    int id = 0;
    std::string name;
    int category = 1;
    int type = 1;
    // -1 means no timer plan; readTask lets only category 3 carry another value.
    int plan = -1;
    std::string content;
    int volume = 70;
    int duration = 0;
    int times = 1;
    int openAmp = 0;
    int week = 0;
    int start = 0;
    int end = 0;
    std::string exec;
    std::string terminals;
};

// Execution times: "label#$%seconds" joined with "!!!"; labels fit the console's 31-character
// field, seconds are a time of day.
bool checkExecuteTime(Packet &p, const std::string &s)
{
    // An empty text passes here; readTask decides by category whether an execution time is
    // required.
    if (s.empty())
        return true;
    // Example: "Morning#$%28800!!!Noon#$%43200" gives two entries, each a label and its seconds;
    // 28800 seconds is 08:00:00.
    for (const std::string &entry : split(s, "!!!")) {
        const std::vector<std::string> pieces = split(entry, "#$%");
        size_t chars = 0;
        if (pieces.size() != 2) {
            p.fault("\"ExecuteTime\" entry " + shown(entry) +
                    " is not a label and seconds joined by \"#$%\"");
            return false;
        }
        // The whole text was already checked as UTF-8, and splitting at ASCII separators keeps
        // each piece valid, so only the count is used.
        isUtf8(pieces[0], &chars);
        if (chars > 31) {
            p.fault("\"ExecuteTime\" label " + shown(pieces[0]) + " is longer than 31 characters");
            return false;
        }
        // isDecimal runs first, so stoll sees only digits. 86399 is 24*3600-1, the last second of
        // a day.
        if (!isDecimal(pieces[1]) || std::stoll(pieces[1]) > 86399) {
            p.fault("\"ExecuteTime\" seconds " + shown(pieces[1]) +
                    " are not a time of day from 0 to 86399");
            return false;
        }
    }
    return true;
}

// Holds no state but the verbose flag; one instance serves every registered task packet type.
class TaskHandlers
{
public:
    explicit TaskHandlers(bool verbose) : m_verbose(verbose) {}

    SimReply soundSource(const SimRequest &req, SimStore &store)
    {
        Packet p(req, store, m_verbose);
        std::string action;
        // Action is read only once the member set is exactly right. A delete goes to deleteTask
        // with just its id, while Add and Mod go to storeTask.
        if (!p.members(kTaskMembers) || !p.oneOf("Action", {"Add", "Mod", "Del"}, &action))
            return p.reply();
        p.setAction(action);
        TaskValues t;
        if (!readTask(p, action, &t))
            return p.reply();
        if (action == "Del")
            deleteTask(p, t.id);
        else
            storeTask(p, action == "Add", t);
        return p.reply();
    }

    SimReply soundSourceSwitch(const SimRequest &req, SimStore &store)
    {
        Packet p(req, store, m_verbose);
        std::string action;
        int id = 0;
        // The members must be exactly Action and Id.
        if (!p.members({"Action", "Id"}) || !p.oneOf("Action", {"Start", "Stop"}, &action))
            return p.reply();
        p.setAction(action);
        // Id is checked after setAction, so its fault label already names the action.
        if (!p.number("Id", 1, INT_MAX, &id))
            return p.reply();
        Row task;
        if (!p.row(kTaskSql, id, &task)) {
            if (!p.failed())
                p.refuse("task " + std::to_string(id) + " does not exist");
            return p.reply();
        }
        // In this code 1 is written on Start and 2 on Stop, and 3 is left untouched; status 3 also
        // blocks a start.
        const int status = std::atoi(valueOf(task, "status").c_str());
        int next = status;
        if (action == "Start") {
            if (status == 3) {
                p.refuse("task " + std::to_string(id) + " is illegal and cannot start");
                return p.reply();
            }
            // A timer task (category 3) cannot start while its plan's enable is "0". A plan row
            // that is missing does not block the start.
            if (valueOf(task, "sourceCategory") == "3") {
                Row plan;
                const int planId = std::atoi(valueOf(task, "timerPlanId").c_str());
                if (p.row("select enable from timerplan where timerplanId = ?", planId, &plan) &&
                    valueOf(plan, "enable") == "0") {
                    p.refuse("timer plan " + std::to_string(planId) + " is disabled");
                    return p.reply();
                }
                // A store error in the plan lookup stops here instead of starting the task.
                if (p.failed())
                    return p.reply();
            }
            next = 1; // a running task stays running
        } else if (status != 3) {
            next = 2; // an illegal task is not playing; it keeps its state
        }
        // The update runs even when the status does not change, so a repeated Start or Stop still
        // pushes the row.
        if (p.execAll({{"update soundsource set status = ? where sourceId = ?",
                        {std::to_string(next), std::to_string(id)}}}))
            p.pushRow("soundsource", "sourceId", id);
        return p.reply();
    }

    // ---- timer plans ----

    SimReply timerPlan(const SimRequest &req, SimStore &store)
    {
        Packet p(req, store, m_verbose);
        std::string action;
        if (!p.members({"Action", "Comment", "Enable", "Id", "Name"}) ||
            !p.oneOf("Action", {"Add", "Mod", "Del"}, &action))
            return p.reply();
        p.setAction(action);
        std::string idText, enable, name, comment;
        int id = 0;
        int enabled = 0;
        bool ok = true;
        if (action == "Add") {
            // Each check is written as "check && ok", so it runs even after an earlier failure and
            // every fault is collected in one reply.
            ok = p.text("Id", &idText) && ok;
            // A new plan must carry Id "-1" and Enable "1" exactly, as texts.
            if (ok && idText != "-1") {
                p.fault("\"Id\" of a new timer plan is " + shown(idText) + ", not \"-1\"");
                ok = false;
            }
            ok = p.text("Enable", &enable) && ok;
            if (ok && enable != "1") {
                p.fault("\"Enable\" of a new timer plan is " + shown(enable) + ", not \"1\"");
                ok = false;
            }
            // A new plan is stored enabled: the insert binds "1".
            enabled = 1;
        } else {
            ok = p.number("Id", 1, INT_MAX, &id) && ok;
            // Any non-negative decimal is accepted for Mod and Del, and Mod stores it as given.
            ok = p.number("Enable", 0, INT_MAX, &enabled) && ok;
        }
        if (action == "Del") {
            // A delete only needs Name and Comment to be strings; their content is not checked.
            ok = p.text("Name", &name) && p.text("Comment", &comment) && ok;
        } else {
            ok = p.name("Name", 32, &name) && ok;
            ok = p.text("Comment", &comment) && ok;
            size_t chars = 0;
            // The Comment limit is 64 code points, and unlike Name it may be empty.
            isUtf8(comment, &chars);
            if (ok && chars > 64) {
                p.fault("\"Comment\" is longer than 64 characters");
                ok = false;
            }
        }
        if (!ok)
            return p.reply();

        if (action == "Add") {
            long long newId = 0;
            // newId is the rowid the insert received, and the push reads the plan back by it.
            if (p.execAll({{"insert into timerplan (name, enable, comment) values (?, ?, ?)",
                            {name, "1", comment}}},
                          &newId))
                p.pushRow("timerplan", "timerplanId", newId);
            return p.reply();
        }
        Row plan;
        // Mod and Del both need the plan to exist; a missing plan is refused unless a store error
        // already faulted.
        if (!p.row("select * from timerplan where timerplanId = ?", id, &plan)) {
            if (!p.failed())
                p.refuse("timer plan " + std::to_string(id) + " does not exist");
            return p.reply();
        }
        if (action == "Mod") {
            if (p.execAll({{"update timerplan set name = ?, comment = ?, enable = ? "
                            "where timerplanId = ?",
                            {name, comment, std::to_string(enabled), std::to_string(id)}}}))
                p.pushRow("timerplan", "timerplanId", id);
            return p.reply();
        }
        // Plan 1 is never deleted; the second text is what the console shows the operator.
        if (id == 1) {
            p.refuse("timer plan 1 is the default plan",
                     "The default timer plan cannot be deleted.");
            return p.reply();
        }
        std::vector<Row> users;
        // count(*) gives one row with its count as text, so it is compared with "0" as a string;
        // the empty-rows case only guards front().
        if (!p.query("select count(*) as n from soundsource where timerPlanId = ?",
                     {std::to_string(id)}, &users))
            return p.reply();
        const std::string used = users.empty() ? "0" : valueOf(users.front(), "n");
        if (used != "0") {
            p.refuse("timer plan " + std::to_string(id) + " has " + used + " tasks",
                     "Timer plan is used by " + used + " tasks; delete them first.");
            return p.reply();
        }
        if (p.execAll({{"delete from timerplan where timerplanId = ?", {std::to_string(id)}}}))
            p.pushDelete("SchemeData", id);
        return p.reply();
    }

    // ---- regions ----

    SimReply broadRegion(const SimRequest &req, SimStore &store)
    {
        Packet p(req, store, m_verbose);
        std::string action;
        if (!p.members({"Action", "Id", "Name", "TerminalId"}) ||
            !p.oneOf("Action", {"Add", "Mod", "Del"}, &action))
            return p.reply();
        p.setAction(action);
        int id = 0;
        std::string name, members;
        std::vector<int> ids;
        bool ok = true;
        if (action == "Add") {
            // A region not stored yet has no id of its own; both usual placeholders pass.
            ok = p.number("Id", -1, 0, &id) && ok;
        } else {
            ok = p.number("Id", 1, INT_MAX, &id) && ok;
        }
        // A delete only checks that Name and TerminalId are strings. Add and Mod also need a
        // non-empty Name of any length (limit 0) and a well-formed terminal list.
        if (action == "Del")
            ok = p.text("Name", &name) && p.text("TerminalId", &members) && ok;
        else
            ok = p.name("Name", 0, &name) && p.text("TerminalId", &members) &&
                 p.terminalList("TerminalId", members, &ids) && ok;
        if (!ok)
            return p.reply();

        if (action == "Add") {
            long long newId = 0;
            // Terminal existence is checked only after the message passed, as a refusal. The
            // stored terminalId is the text exactly as sent.
            if (p.playTerminalsExist(ids) &&
                p.execAll(
                    {{"insert into region (name, terminalId) values (?, ?)", {name, members}}},
                    &newId))
                p.pushRow("region", "regionId", newId);
            return p.reply();
        }
        Row region;
        // Mod and Del need the region to exist; a missing one is refused unless a store error
        // already faulted.
        if (!p.row("select * from region where regionId = ?", id, &region)) {
            if (!p.failed())
                p.refuse("region " + std::to_string(id) + " does not exist");
            return p.reply();
        }
        const std::string key = std::to_string(id);
        if (action == "Mod") {
            if (p.playTerminalsExist(ids) &&
                p.execAll({{"update region set name = ?, terminalId = ? where regionId = ?",
                            {name, members, key}}}))
                p.pushRow("region", "regionId", id);
            return p.reply();
        }
        // The stations' broadcast books lose the region with it.
        if (p.execAll({{"delete from region where regionId = ?", {key}},
                       {"delete from m11broadcast where regionId = ?", {key}},
                       {"delete from m12broadcast where regionId = ?", {key}}}))
            p.pushDelete("Region", id);
        return p.reply();
    }

private:
    bool readTask(Packet &p, const std::string &action, TaskValues *t)
    {
        // Every field check runs and collects its fault, then the rules between fields run, and
        // terminal existence is queried only when nothing else failed.
        bool ok = true;
        std::string idText;
        if (action == "Add") {
            ok = p.text("Id", &idText) && ok;
            // A new task must carry Id "0" as text; its real id comes from the insert.
            if (ok && idText != "0") {
                p.fault("\"Id\" of a new task is " + shown(idText) + ", not \"0\"");
                ok = false;
            }
        } else {
            ok = p.number("Id", 1, INT_MAX, &t->id) && ok;
        }
        // A delete carries the console's copy of a stored task, whatever the server stored; only
        // its Id matters, the rest need only be in the console's forms ("%d" numbers, texts).
        if (action == "Del") {
            // n is only a scratch target: these values are checked for form and then dropped.
            int n = 0;
            for (const char *member :
                 {"SourceCategory", "SourceType", "TimerPlanId", "PlayVol", "Duration",
                  "PlayTimes", "OpenAmp", "Week", "StartDate", "EndDate"})
                ok = p.number(member, INT_MIN, INT_MAX, &n) && ok;
            // The texts are read into t, but only t->id is used after a delete.
            return p.text("Name", &t->name) && p.text("SourceContent", &t->content) &&
                   p.text("ExecuteTime", &t->exec) && p.text("TerminalId", &t->terminals) && ok;
        }
        // Category and type run from 1 to 4 and PlayVol from 0 to 100. Week is a value from 0 to
        // 127, which fits in seven bits, and the dates may be any int.
        ok = p.number("SourceCategory", 1, 4, &t->category) && ok;
        ok = p.number("SourceType", 1, 4, &t->type) && ok;
        // -1 is allowed here; whether a plan id is allowed is decided by category below.
        ok = p.number("TimerPlanId", -1, INT_MAX, &t->plan) && ok;
        ok = p.number("PlayVol", 0, 100, &t->volume) && ok;
        ok = p.number("Duration", 0, INT_MAX, &t->duration) && ok;
        ok = p.number("PlayTimes", 0, INT_MAX, &t->times) && ok;
        ok = p.number("OpenAmp", 0, INT_MAX, &t->openAmp) && ok;
        ok = p.number("Week", 0, 127, &t->week) && ok;
        ok = p.number("StartDate", INT_MIN, INT_MAX, &t->start) && ok;
        ok = p.number("EndDate", INT_MIN, INT_MAX, &t->end) && ok;
        ok = p.name("Name", 32, &t->name) && ok;
        ok = p.text("SourceContent", &t->content) && ok;
        // The ExecuteTime form is checked only after it proved to be a string.
        ok = p.text("ExecuteTime", &t->exec) && checkExecuteTime(p, t->exec) && ok;
        std::vector<int> ids;
        ok = p.text("TerminalId", &t->terminals) &&
             p.terminalList("TerminalId", t->terminals, &ids) && ok;
        if (!ok)
            return false;

        // What the editors guarantee before they send.
        if ((t->duration == 0) == (t->times == 0)) {
            p.fault("exactly one of \"Duration\" and \"PlayTimes\" must be non-zero (they are " +
                    std::to_string(t->duration) + " and " + std::to_string(t->times) + ")");
            ok = false;
        }
        switch (t->type) {
        case 1:
            // File task: every name between separators must be non-empty, so "a.mp3@#$%" faults,
            // and so does an empty content, which splits into one empty part.
            for (const std::string &file : split(t->content, kFileSeparator)) {
                if (file.empty()) {
                    p.fault("\"SourceContent\" " + shown(t->content) +
                            " is not media file names joined by \"@#$%\"");
                    ok = false;
                    break;
                }
            }
            break;
        case 2:
            // Capture task: the content is a non-zero terminal id, which storeTask then looks up
            // in capm03.
            if (!isDecimal(t->content) || t->content == "0") {
                p.fault("\"SourceContent\" of a capture task is " + shown(t->content) +
                        ", not a terminal id");
                ok = false;
            }
            break;
        case 3:
            // Text-to-speech task: the text must not be empty.
            if (t->content.empty()) {
                p.fault("\"SourceContent\" of a text-to-speech task is empty");
                ok = false;
            }
            break;
        // Only type 4 reaches here, given the range check. Add is refused, and Mod is left to
        // storeTask, which requires the stored task to be type 4 with the same content.
        default:
            if (action == "Add") {
                p.fault("microphone tasks (SourceType 4) are set by the server");
                ok = false;
            }
            break;
        }
        // A manual task (category 2) carries no schedule.
        if (t->category == 2 &&
            (t->start != 0 || t->end != 0 || t->openAmp != 0 || !t->exec.empty())) {
            p.fault("a manual task has StartDate, EndDate and OpenAmp 0 and no ExecuteTime");
            ok = false;
        }
        if ((t->category == 3 || t->category == 4) && t->exec.empty()) {
            p.fault("a timer or SDK task has at least one execution time");
            ok = false;
        }
        // Only category 1 may name no terminal.
        if (t->category != 1 && ids.empty()) {
            p.fault("\"TerminalId\" names no terminal");
            ok = false;
        }
        // Only category 3 names a plan; every other category must send -1.
        if (t->category != 3 && t->plan != -1) {
            p.fault("\"TimerPlanId\" of a task of category " + std::to_string(t->category) +
                    " is " + std::to_string(t->plan) + ", not -1");
            ok = false;
        }
        return ok && p.playTerminalsExist(ids);
    }

    void storeTask(Packet &p, bool add, const TaskValues &t)
    {
        Row stored;
        if (!add) {
            // On Mod the stored task must exist, keep its category and not be running; a change of
            // category or of microphone content is a violation, while a missing or running task is
            // refused.
            if (!p.row(kTaskSql, t.id, &stored)) {
                if (!p.failed())
                    p.refuse("task " + std::to_string(t.id) + " does not exist");
                return;
            }
            if (valueOf(stored, "sourceCategory") != std::to_string(t.category)) {
                p.fault("task " + std::to_string(t.id) + " is of category " +
                        valueOf(stored, "sourceCategory") + ", not " + std::to_string(t.category));
                return;
            }
            if (t.type == 4 && (valueOf(stored, "sourceType") != "4" ||
                                valueOf(stored, "sourceContent") != t.content)) {
                p.fault("microphone tasks (SourceType 4) are set by the server");
                return;
            }
            // A task with status 1 cannot be modified.
            if (valueOf(stored, "status") == "1") {
                p.refuse("task " + std::to_string(t.id) + " is running");
                return;
            }
        }
        // A category 3 task needs its plan to exist, so TimerPlanId -1 is refused here as "timer
        // plan -1 does not exist".
        if (t.category == 3) {
            Row plan;
            if (!p.row("select timerplanId from timerplan where timerplanId = ?", t.plan, &plan)) {
                if (!p.failed())
                    p.refuse("timer plan " + std::to_string(t.plan) + " does not exist");
                return;
            }
        }
        if (t.type == 2) {
            Row cap;
            // The content already passed the decimal check, so atoi yields the same id.
            if (!p.row("select terminalId from capm03 where terminalId = ?",
                       std::atoi(t.content.c_str()), &cap)) {
                if (!p.failed())
                    p.refuse("capture terminal " + t.content + " does not exist");
                return;
            }
        }
        // These values must stay in kTaskColumns order, since the column list, the placeholders
        // and the assignments below are all generated from that table.
        const std::vector<std::string> values = {
            t.name,
            std::to_string(t.category),
            std::to_string(t.type),
            std::to_string(t.plan),
            t.content,
            std::to_string(t.volume),
            std::to_string(t.duration),
            std::to_string(t.times),
            std::to_string(t.openAmp),
            std::to_string(t.week),
            std::to_string(t.start),
            std::to_string(t.end),
            t.exec,
            t.terminals,
        };
        // Example: the first two columns give "name, sourceCategory", "?, ?" and "name = ?,
        // sourceCategory = ?".
        std::string columns, marks, assignments;
        for (const auto &c : kTaskColumns) {
            columns += std::string(columns.empty() ? "" : ", ") + c.second;
            marks += marks.empty() ? "?" : ", ?";
            assignments += std::string(assignments.empty() ? "" : ", ") + c.second + " = ?";
        }
        if (add) {
            long long newId = 0;
            // A new task is idle until it is started.
            if (p.execAll({{"insert into soundsource (status, " + columns + ") values (2, " +
                                marks + ")",
                            values}},
                          &newId))
                p.pushRow("soundsource", "sourceId", newId);
            return;
        }
        std::vector<std::string> params = values;
        // The id is appended last to fill the where placeholder.
        params.push_back(std::to_string(t.id));
        if (p.execAll({{"update soundsource set " + assignments + " where sourceId = ?", params}}))
            p.pushRow("soundsource", "sourceId", t.id);
    }

    // Empty reply body on success; on failure the text the console shows to the operator.
    void deleteTask(Packet &p, int id)
    {
        Row task;
        if (!p.row(kTaskSql, id, &task)) {
            if (!p.failed())
                p.refuse("task " + std::to_string(id) + " does not exist",
                         "Task " + std::to_string(id) + " does not exist.");
            return;
        }
        // A task with status 1 is refused with a message for the operator.
        if (valueOf(task, "status") == "1") {
            p.refuse("task " + std::to_string(id) + " is running",
                     "Task is running, stop it before deleting it.");
            return;
        }
        // A fire-alarm channel that would start the task keeps it: the channel list is
        // "name#$%sourceId" entries joined with "!!!".
        std::vector<Row> alarms;
        // Every fire-alarm row is scanned; a store error stops the delete with a fault.
        if (!p.query("select terminalId, broadcast from firealarm", {}, &alarms))
            return;
        for (const Row &alarm : alarms) {
            for (const std::string &channel : split(valueOf(alarm, "broadcast"), "!!!")) {
                const std::vector<std::string> pieces = split(channel, "#$%");
                // Example: a broadcast of "Alarm A#$%7!!!Alarm B#$%9" blocks deleting task 9 and
                // names channel "Alarm B".
                if (pieces.size() == 2 && pieces[1] == std::to_string(id)) {
                    const std::string owner = valueOf(alarm, "terminalId");
                    p.refuse("task " + std::to_string(id) + " is triggered by fire alarm " + owner,
                             "Task is used by fire alarm " + owner + " channel \"" + pieces[0] +
                                 "\".");
                    return;
                }
            }
        }
        // The stations' sound-source books lose the task with it.
        const std::string key = std::to_string(id);
        // A successful delete adds no push and leaves the reply body empty.
        p.execAll({{"delete from soundsource where sourceId = ?", {key}},
                   {"delete from m11soundsource where sourceId = ?", {key}},
                   {"delete from m12soundsource where sourceId = ?", {key}}});
    }

    bool m_verbose;
};

// ---- XML ---------------------------------------------------------------------------------------

const char *const kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// Escapes the five markup characters. In attributes, newline, carriage return and tab become
// numeric references such as "&#9;", which XML attribute normalization would otherwise turn into
// blanks. Bytes from 0x80 pass through, so UTF-8 text is kept as it is.
void escapeInto(const std::string &s, bool attribute, std::string *out)
{
    for (unsigned char ch : s) {
        switch (ch) {
        case '&': *out += "&amp;"; break;
        case '<': *out += "&lt;"; break;
        case '>': *out += "&gt;"; break;
        case '"': *out += "&quot;"; break;
        case '\'': *out += "&apos;"; break;
        default:
            if (attribute && (ch == '\n' || ch == '\r' || ch == '\t')) {
                *out += "&#" + std::to_string(ch) + ";";
            } else if (ch < 0x20 && ch != '\n' && ch != '\r' && ch != '\t') {
                // XML 1.0 has no way to carry other control characters; they are left out.
            } else {
                *out += static_cast<char>(ch);
            }
        }
    }
}

// Recursive. Attributes are written in insertion order, and an element without children is written
// self-closing. Elements carry only attributes and children, never text.
void writeElement(const SimXmlElement &e, std::string *out)
{
    *out += "<" + e.name;
    for (const auto &a : e.attributes) {
        *out += " " + a.first + "=\"";
        escapeInto(a.second, true, out);
        *out += "\"";
    }
    if (e.children.empty()) {
        *out += " />";
        return;
    }
    *out += ">";
    for (const SimXmlElement &c : e.children)
        writeElement(c, out);
    *out += "</" + e.name + ">";
}

// Attributes follow the attr calls, then the extra pairs. The children are always exec and files,
// then TtsInfo only when there is text to speak, and terminals last. plan changes only the element
// name.
SimXmlElement taskElement(const SimTaskXml &t, bool plan)
{
    SimXmlElement e{plan ? "PlanTask" : "Task", {}, {}};
    e.attr("id", t.id)
        .attr("type", t.type)
        .attr("name", t.name)
        .attr("mode", t.mode)
        .attr("dur", t.duration)
        .attr("lv", t.level)
        .attr("rule", t.rule)
        .attr("bdate", t.beginDate)
        .attr("edate", t.endDate)
        .attr("week", t.week)
        .attr("src_type", t.srcType)
        .attr("en", t.enabled)
        .attr("exe", t.executing)
        .attr("btime", t.beginTime)
        .attr("SchemeID", t.schemeId);
    for (const auto &a : t.extra)
        e.attr(a.first, a.second);
    SimXmlElement exec{"exec", {}, {}};
    for (const SimTaskXml::Exec &x : t.exec)
        exec.add(
            SimXmlElement{"e", {}, {}}.attr("i", x.id).attr("n", x.name).attr("rule", x.rule));
    SimXmlElement files{"files", {}, {}};
    for (const SimTaskXml::File &f : t.files)
        files.add(SimXmlElement{"f", {}, {}}.attr("i", f.id).attr("n", f.path));
    SimXmlElement terminals{"terminals", {}, {}};
    // A negative volume leaves out the overall vol attribute of terminals.
    if (t.volume >= 0)
        terminals.attr("vol", t.volume);
    for (const auto &term : t.terminals)
        terminals.add(SimXmlElement{"t", {}, {}}.attr("i", term.first).attr("vol", term.second));
    e.add(exec).add(files);
    if (!t.ttsText.empty()) {
        e.add(SimXmlElement{"TtsInfo", {}, {}}
                  .attr("tts_text", t.ttsText)
                  .attr("role", 3)
                  .attr("speed", 5)
                  .attr("vol", 5)
                  .attr("tone", 5));
    }
    return e.add(terminals);
}

// em, emm and elm are written as 1 or 0. The Region, External and File children are always
// present, empty or not.
SimXmlElement broadcastElement(const SimBroadcastXml &b)
{
    SimXmlElement e{"Broadcast", {}, {}};
    e.attr("id", b.id)
        .attr("code", b.code)
        .attr("name", b.name)
        .attr("level", b.level)
        .attr("ip", b.ip)
        .attr("status", b.status)
        .attr("mdir", b.mediaDir)
        .attr("esrc", b.externalSource)
        .attr("em", b.em ? 1 : 0)
        .attr("ev", b.ev)
        .attr("emm", b.emm ? 1 : 0)
        .attr("emv", b.emv)
        .attr("elm", b.elm ? 1 : 0)
        .attr("elv", b.elv);
    SimXmlElement regions{"Region", {}, {}};
    for (const auto &r : b.regions)
        regions.add(SimXmlElement{"r", {}, {}}.attr("i", r.first).attr("v", r.second));
    SimXmlElement externals{"External", {}, {}};
    for (int x : b.externals)
        externals.add(SimXmlElement{"e", {}, {}}.attr("i", x));
    SimXmlElement files{"File", {}, {}};
    for (const auto &f : b.files)
        files.add(SimXmlElement{"f", {}, {}}.attr("i", f.first).attr("n", f.second));
    return e.add(regions).add(externals).add(files);
}

} // namespace

// ---- installation ------------------------------------------------------------------------------

std::string mediaRoot(const std::string &dataDir)
{
    // An empty dataDir gives the relative path "media".
    return (std::filesystem::path(dataDir) / "media").string();
}

// Writes each demo media file that is not present yet through a ".part" file renamed into place,
// so an interrupted run leaves no truncated file under the final name. Files that already exist
// are kept.
bool createDemoMedia(const std::string &dataDir, std::string *error)
{
    auto fail = [error](const std::string &why) {
        if (error)
            *error = why;
        return false;
    };
    if (dataDir.empty())
        return fail("no data directory");
    const std::filesystem::path root = mediaRoot(dataDir);
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec)
        return fail("cannot create " + root.string() + ": " + ec.message());
    const std::vector<std::string> &files = demoMediaFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path path = root / files[i];
        if (std::filesystem::exists(path, ec))
            continue;
        // Half a second to a second and a half, so that the files differ in length.
        const std::filesystem::path partial = path.string() + ".part";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            // Example: file 0 gets one copy of the beep, file 1 two, file 2 three and file 3 one
            // again; the loop stops early if the stream fails.
            for (size_t k = 0; k < 1 + i % 3 && out; ++k)
                out.write(reinterpret_cast<const char *>(kBeepMp3), sizeof kBeepMp3);
            if (!out)
                return fail("cannot write " + partial.string());
        }
        // The stream was closed at the end of the block above, before the rename.
        std::filesystem::rename(partial, path, ec);
        if (ec)
            return fail("cannot create " + path.string() + ": " + ec.message());
    }
    return true;
}

void installTaskHandlers(SimServer &server)
{
    const SimOptions &options = server.options();
    // The demo files are written when server.db does not exist yet or the media directory is
    // missing; a failure is printed and registration goes on.
    if (!options.dataDir.empty()) {
        std::error_code ec;
        const bool freshStore =
            !std::filesystem::exists(std::filesystem::path(options.dataDir) / "server.db", ec);
        const bool noMedia = !std::filesystem::exists(mediaRoot(options.dataDir), ec);
        std::string why;
        if ((freshStore || noMedia) && !createDemoMedia(options.dataDir, &why))
            std::printf("[sim] demo media files: %s\n", why.c_str());
    }

    // One TaskHandlers object is shared by every registered lambda, which keeps it alive as long
    // as the server holds the handlers.
    auto handlers = std::make_shared<TaskHandlers>(options.verbose);
    using Method = SimReply (TaskHandlers::*)(const SimRequest &, SimStore &);
    // post binds a member-function pointer to the shared object, so each packet type calls its own
    // method on the same instance.
    auto post = [&server, handlers](const char *type, Method fn) {
        server.registerPostHandler(type, [handlers, fn](const SimRequest &req, SimStore &store) {
            return ((*handlers).*fn)(req, store);
        });
    };
    post("SoundSource", &TaskHandlers::soundSource);
    post("SoundSourceSwitch", &TaskHandlers::soundSourceSwitch);
    post("TimerPlan", &TaskHandlers::timerPlan);
    post("BroadRegion", &TaskHandlers::broadRegion);
    for (const ListRead &list : kListReads) {
        // kListReads is a namespace-scope array, so a pointer to its entry stays valid for the
        // life of the program.
        const ListRead *l = &list;
        server.registerQueryHandler(list.subtype, [l](const SimRequest &req, SimStore &store) {
            return listRead(*l, req, store);
        });
    }
}

// ---- XML documents -----------------------------------------------------------------------------

SimXmlElement &SimXmlElement::attr(const std::string &attribute, const std::string &value)
{
    // Appends, so a repeated attribute name is written twice rather than replaced.
    attributes.emplace_back(attribute, value);
    return *this;
}

SimXmlElement &SimXmlElement::attr(const std::string &attribute, long long value)
{
    // Numbers are written as decimal text.
    return attr(attribute, std::to_string(value));
}

SimXmlElement &SimXmlElement::add(SimXmlElement child)
{
    // The child is taken by value and moved in; returning *this allows chained add calls as in
    // taskElement.
    children.push_back(std::move(child));
    return *this;
}

std::string xmlDocument(const SimXmlElement &root)
{
    // The declaration comes first, then the tree with no whitespace between elements.
    std::string out = kXmlDeclaration;
    writeElement(root, &out);
    return out;
}

std::string levelListXml(const std::vector<SimLevelXml> &levels)
{
    SimXmlElement list{"LevelList", {}, {}};
    // One Level element per entry, in the given order.
    for (const SimLevelXml &l : levels) {
        list.add(SimXmlElement{"Level", {}, {}}
                     .attr("id", l.id)
                     .attr("name", l.name)
                     .attr("lv", l.level)
                     .attr("type", l.type));
    }
    return xmlDocument(list);
}

std::string taskListXml(const std::vector<SimTaskXml> &tasks, bool planTasks)
{
    SimXmlElement list{planTasks ? "PlanTaskList" : "TaskList", {}, {}};
    for (const SimTaskXml &t : tasks)
        list.add(taskElement(t, planTasks));
    return xmlDocument(list);
}

std::string taskXml(const SimTaskXml &task, bool planTask)
{
    return xmlDocument(taskElement(task, planTask));
}

std::string broadcastListXml(const std::vector<SimBroadcastXml> &broadcasts)
{
    SimXmlElement list{"BroadcastList", {}, {}};
    for (const SimBroadcastXml &b : broadcasts)
        list.add(broadcastElement(b));
    return xmlDocument(list);
}

std::string broadcastXml(const SimBroadcastXml &broadcast)
{
    return xmlDocument(broadcastElement(broadcast));
}

std::string schemeXml(const SimSchemeXml &scheme)
{
    static const char *const kRoots[] = {"Scheme", "AmpScheme", "PowerScheme", "VolumeScheme"};
    // A kind outside 0 to 3 falls back to 0, giving a Scheme root; kind 2 gives PowerScheme.
    const int kind = scheme.kind >= 0 && scheme.kind <= 3 ? scheme.kind : 0;
    SimXmlElement e{kRoots[kind], {}, {}};
    e.attr("Id", scheme.id)
        .attr("SchemeName", scheme.name)
        .attr("Status", scheme.status)
        .attr("level", scheme.level)
        .attr("type", scheme.type)
        .attr("SchemeRemark", scheme.remark);
    return xmlDocument(e);
}

std::vector<SimLevelXml> demoLevels()
{
    // Returns the same five demo entries on every call.
    return {{1, "消防报警 Fire Alarm", 1, 5},
            {2, "Emergency Paging", 2, 4},
            {3, "寻呼广播", 3, 3},
            {4, "Timer Tasks", 6, 2},
            {5, "Background Music 背景音乐", 9, 1}};
}

std::vector<SimTaskXml> demoPlayTasks()
{
    SimTaskXml bell;
    bell.id = 1;
    bell.name = "上课铃声";
    bell.duration = 0;
    bell.level = 6;
    bell.srcType = 1;
    bell.week = 31;
    // The execution times 28800 and 32400 seconds are 08:00 and 09:00.
    bell.exec = {{28800, "第一节", 1}, {32400, "第二节", 1}};
    bell.files = {{1, "/media/上课铃.mp3"}};
    bell.terminals = {{1, 80}, {2, 80}, {11, 70}};
    bell.volume = 80;

    SimTaskXml notice;
    notice.id = 2;
    notice.type = 3;
    notice.name = "TTS Notice";
    notice.duration = 120;
    notice.level = 3;
    notice.srcType = 3;
    notice.executing = 1;
    // The text holds &, < and >, which escapeInto turns into entities in the tts_text attribute.
    notice.ttsText = "请各位同学注意 & stay calm <test>";
    notice.terminals = {{3, 75}, {4, 75}};
    return {bell, notice};
}

std::vector<SimBroadcastXml> demoBroadcasts()
{
    SimBroadcastXml paging;
    paging.id = 1;
    paging.code = "B001";
    paging.name = "校长讲话 Principal";
    paging.level = 3;
    paging.ip = "192.168.12.141";
    paging.status = 1;
    paging.regions = {{1, 80}, {3, 70}};
    paging.files = {{1, "上课铃.mp3"}};

    SimBroadcastXml music;
    music.id = 2;
    music.code = "B002";
    music.name = "Background Music";
    music.level = 9;
    music.ip = "192.168.13.181";
    music.mediaDir = "/media";
    music.externalSource = 181;
    music.em = true;
    music.ev = 60;
    music.externals = {181, 182};
    return {paging, music};
}

std::string xmlRootName(const std::string &xml)
{
    // The root name follows the second "<", the first one opening the declaration, and ends at a
    // blank, "/" or ">". Example: a document starting with the declaration and then "<TaskList>"
    // gives "TaskList". Text with fewer than two "<" gives "".
    const size_t first = xml.find('<');
    const size_t second = first == std::string::npos ? first : xml.find('<', first + 1);
    if (second == std::string::npos)
        return std::string();
    const size_t end = xml.find_first_of(" />", second + 1);
    return xml.substr(second + 1, end == std::string::npos ? end : end - second - 1);
}

void pushXml(SimServer &server, const std::string &xml, const std::string &packetType,
             const std::string &subtype)
{
    SimPush p;
    // An empty packetType falls back to the document's root name.
    p.type = packetType.empty() ? xmlRootName(xml) : packetType;
    p.subtype = subtype;
    p.body = xml;
    server.pushMessage(p);
}

void sendSetXml(SimServer &server, const std::string &xml, const std::string &packetType)
{
    SimPush p;
    // Same as pushXml but with a SET start line and no subtype.
    p.startLine = "SET DBP/1.0";
    p.type = packetType.empty() ? xmlRootName(xml) : packetType;
    p.body = xml;
    server.pushMessage(p);
}

void pushDeleteMessage(SimServer &server, const std::string &name, int id)
{
    // Sent through server.pushMessage, while Packet::pushDelete puts the same message on a reply.
    SimPush p;
    p.startLine = "DELETE DBP/1.0";
    p.type = name;
    p.id = std::to_string(id);
    server.pushMessage(p);
}

} // namespace sim
