#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// mic04 paging panels (centre slot 12): list, settings variants, LED, and the button call.
class OrvM04Manage : public OrvTermFamilyManage<OrvMic>
{
public:
    using ButtonCallDelivery = OrvCallbackSlot<RequestKind, std::vector<OrvMicBtnCall> &>;

    // Settings variants: the full settings, the volume only, anything else the LED display.
    enum Variant { VariantSettings = 0, VariantVolume = 2, VariantLed = 3 };

    static constexpr const char *ListName = "M04List";
    static constexpr const char *ListSql = "select * from Mic04";
    static constexpr const char *ButtonCallSql =
        "select * from m04buttoncall where terminalId = %d";

    explicit OrvM04Manage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildButtonCallList(int cseq, int terminalId) const;
    // Variant 0: "ModTalkTerminal"; 2: "IpAmpSet"; other: "ModM04Led".
    std::string buildSettings(int cseq, const OrvMic &panel, int variant) const;
    std::string buildButtonCall(int cseq, const OrvMicBtnCall &binding) const; // "M04ButtonCall"
    static RequestKind settingsKind(int variant);
    // The one button's binding: "ButtonPushDown" / "ButtonLongPress", 0 for what is not chosen.
    static OrvMicBtnCall dialogBinding(int terminalId, int32_t stationId, int32_t groupId);
    // True when colour, movement, display time or text differ.
    static bool ledDiffers(const OrvMic &a, const OrvMic &b);

    int requestList();
    int requestButtonCalls(int terminalId);
    int writeSettings(const OrvMic &panel, int variant);
    int writeButtonCall(const OrvMicBtnCall &binding);
    int remove(const OrvMic &panel);

    bool parseRows(const std::string &body, std::vector<OrvMic> *out) const override;

    ButtonCallDelivery buttonCallDelivery;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    bool isWriteKind(RequestKind kind) const override;
};
