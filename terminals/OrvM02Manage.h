#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// One call button of the mic02 dialog: a station and a group count only when their boxes are
// ticked and something is chosen (a positive id).
struct OrvM02ButtonChoice
{
    bool stationTicked = false;
    int32_t stationId = 0;
    bool groupTicked = false;
    int32_t groupId = 0;
};

// mic02 paging panels (centre slot 11): list, settings and the button-call bindings.
class OrvM02Manage : public OrvTermFamilyManage<OrvMic>
{
public:
    using ButtonCallDelivery = OrvCallbackSlot<RequestKind, std::vector<OrvMicBtnCall> &>;

    static constexpr const char *ListName = "M02List";
    static constexpr const char *ListSql = "select * from Mic02";
    static constexpr const char *ButtonCallSql =
        "select * from m02buttoncall where terminalId = %d";

    explicit OrvM02Manage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildButtonCallList(int cseq, int terminalId) const;
    std::string buildSettings(int cseq, const OrvMic &panel) const; // "ModTalkTerminal"
    // "M02ButtonCall": every binding but the last goes into "ButtonCalls"; from four bindings
    // on, "AlarmCall" is the fourth binding's start and stop event joined by a blank.
    std::string buildButtonCalls(int cseq, int terminalId,
                                 const std::vector<OrvMicBtnCall> &bindings) const;

    // The bindings of the dialog in their fixed order: buttons 1, 2, 3 and the backup alarm
    // (empty events when its box is not ticked, so "AlarmCall" becomes a single blank).
    static std::vector<OrvMicBtnCall>
    dialogBindings(int terminalId, const OrvM02ButtonChoice (&buttons)[3], bool backupAlarm);

    int requestList();
    int requestButtonCalls(int terminalId);
    int writeSettings(const OrvMic &panel);
    int writeButtonCalls(int terminalId, const std::vector<OrvMicBtnCall> &bindings);
    int remove(const OrvMic &panel);

    bool parseRows(const std::string &body, std::vector<OrvMic> *out) const override;

    ButtonCallDelivery buttonCallDelivery;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    bool isWriteKind(RequestKind kind) const override;
};
