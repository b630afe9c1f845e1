#pragma once

#include "OrvTermKinds.h"

#include <OrvBaseMgr.h>
#include <OrvCallbackSlot.h>

#include <json/value.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class OrvManageCenter;

// What every terminal family manager shares: the four message forms, "RemoveDevice", the generic
// "Id" plus one value packet, sending through the centre, push routing by the exact key
// "SqlConfig_<table>", and the listener of write replies.
class OrvTermBaseManage : public OrvBaseMgr
{
public:
    // kind, accepted, reply body
    using WriteReply = OrvCallbackSlot<RequestKind, bool, const std::string &>;

    OrvTermBaseManage(OrvManageCenter *center, int slot, std::string name,
                      std::vector<RequestKind> kinds, std::string pushKey);

    // Form A: table read.
    static std::string buildTableRead(int cseq, const std::string &listName,
                                      const std::string &sql);
    // Form B: write, with the body written compactly (members in name order, final LF).
    static std::string buildWrite(int cseq, const std::string &packetType, const Json::Value &body);
    // Form C: one terminal.
    static std::string buildOneTerminal(int cseq, const std::string &word, int terminalId);
    // Form D: amplifier thresholds.
    static std::string buildPlayTermConfig(int cseq, int terminalId, int warnTemp, int fanTemp,
                                           int maxVol);
    static std::string buildRemoveDevice(int cseq, int terminalId, const std::string &type);
    static std::string buildIdValue(int cseq, const std::string &packetType, int terminalId,
                                    const char *member, const std::string &value);
    // "%d" in sql replaced by the decimal id.
    static std::string withId(const std::string &sql, int terminalId);
    // The "ModTalkTerminal" members shared by the talk families.
    static Json::Value talkTerminalBody(int terminalId, const std::string &name, int capVol,
                                        int callVol, int bellVol, int broVol);
    // The book packets: "Action" "Mod", "Id" and the book text under member.
    static Json::Value bookBody(int terminalId, const char *member, const std::string &book);

    // Sends build(next CSeq) through the centre; the RequestResult, -1 without a centre.
    int send(RequestKind kind, const std::function<std::string(int)> &build);
    int sendWrite(RequestKind kind, const std::string &packetType, const Json::Value &body);
    // "RemoveDevice" of this family; only this manager reports its reply.
    int sendRemove(int terminalId, const std::string &type);

    const std::string &pushKey() const { return m_pushKey; }
    OrvManageCenter *center() const { return m_center; }

    void onReplySuccess(RequestKind kind, const std::string &body) override;
    int onReplyFailure(RequestKind kind, const std::string &body) override;
    bool onPush(const std::string &key, const std::string &body) override;
    bool onSetMessage(const std::string &text) override;

    WriteReply writeReply;

protected:
    // A list reply of this family: parse and deliver; true when kind is one of its lists.
    virtual bool handleListReply(RequestKind kind, const std::string &body);
    // Changed rows pushed by the server (or a SET message with the family's list root).
    virtual void handleChangedRows(const std::string &body) = 0;
    // Writes whose replies go to writeReply (not RemoveDevice, which is tracked separately).
    virtual bool isWriteKind(RequestKind kind) const;
    // XML root index of a SET message that carries this family's rows; -1: none.
    virtual int setMessageRoot() const { return -1; }

    // Sends a list request and reports -1 when the accepted reply did not parse.
    int requestRows(RequestKind kind, const std::function<std::string(int)> &build);
    void markParseFailed() { m_parseFailed.store(true); }
    // See OrvManageCenter::releaseReplyBody.
    void releaseReplyBody(const std::string &body);

private:
    OrvManageCenter *m_center;
    int m_slot;
    std::string m_pushKey;
    std::atomic<bool> m_parseFailed{false};
    std::atomic<bool> m_ownRemoval{false};
};

// The row-carrying part of a family: ListDelivery(kind, rows) for list replies and
// TerminalUpdate(record) for each pushed row. Listeners may move out of what they receive; the
// manager drops the rows after the call.
template <class T> class OrvTermFamilyManage : public OrvTermBaseManage
{
public:
    using OrvTermBaseManage::OrvTermBaseManage;
    using ListDelivery = OrvCallbackSlot<RequestKind, std::vector<T> &>;
    using TerminalUpdate = OrvCallbackSlot<T &>;

    // Parses a body in this family's row format.
    virtual bool parseRows(const std::string &body, std::vector<T> *out) const = 0;

    ListDelivery listDelivery;
    TerminalUpdate terminalUpdate;

protected:
    void deliverRows(RequestKind kind, const std::string &body)
    {
        std::vector<T> rows;
        if (!parseRows(body, &rows)) {
            markParseFailed();
            return;
        }
        // Each list kind belongs to one family: the text is not needed once it is records.
        releaseReplyBody(body);
        listDelivery.call(kind, rows);
    }
    void handleChangedRows(const std::string &body) override
    {
        std::vector<T> rows;
        if (!parseRows(body, &rows))
            return;
        for (T &row : rows)
            terminalUpdate.call(row);
    }
};
