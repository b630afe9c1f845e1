#pragma once

#include <OrvTypes.h>

// RequestKind values of the terminal exchanges. A request carries its kind from the sender to the
// reply handlers; each family manager reacts only to the kinds it sends.
namespace TermKinds {

// ipamp amplifiers and play terminals (OrvTerminalManage)
constexpr RequestKind PlayTermList = 3;    // "TerminalList"
constexpr RequestKind IpAmpPower = 5;      // "IpAmpPower"
constexpr RequestKind IpAmpSet = 6;        // "IpAmpSet"
constexpr RequestKind RemoveDevice = 7;    // "RemoveDevice", every family
constexpr RequestKind IpAmpDefault = 8;    // "IpAmpDefault" power-up defaults
constexpr RequestKind IpAmpTransport = 9;  // "IpAmpTransport" TCP or UDP
constexpr RequestKind Terminal = 10;       // "Terminal" re-read, and one pushed amplifier row
constexpr RequestKind IpAmpSpkCheck = 11;  // "IpAmpSpkCheck"
constexpr RequestKind PlayTermConfig = 11; // SET "PlayTermConfig" thresholds

// capm03 (OrvCapManage)
constexpr RequestKind CapList = 75;
constexpr RequestKind CapM03Set = 78;

// call service groups (OrvMicGroupManage)
constexpr RequestKind MicGroupList = 222;
constexpr RequestKind CallService = 225;

// mic02 (OrvM02Manage)
constexpr RequestKind M02List = 228;
constexpr RequestKind M02Settings = 231;
constexpr RequestKind M02ButtonCallList = 233;
constexpr RequestKind M02ButtonCall = 235;

// mic04 (OrvM04Manage)
constexpr RequestKind M04List = 238;
constexpr RequestKind M04Settings = 241; // "ModTalkTerminal" (variant 0), "IpAmpSet" (variant 2)
constexpr RequestKind M04ButtonCallList = 243;
constexpr RequestKind M04Led = 244;        // "ModM04Led"
constexpr RequestKind M04ButtonCall = 244; // "M04ButtonCall"

// tts01 (OrvTtsManage)
constexpr RequestKind TtsList = 254;
constexpr RequestKind TtsName = 257;

// mic11 talk stations (OrvMicManage)
constexpr RequestKind MicList = 262;
constexpr RequestKind MicOne = 263;      // form C, "Data: Mic"
constexpr RequestKind MicSettings = 264; // "ModTalkTerminal"
constexpr RequestKind MicDeleted = 265;  // a station the server deleted
constexpr RequestKind MicCallList = 266;
constexpr RequestKind MicCallCandidates = 267; // "AllCallMicList"
constexpr RequestKind MicCallBook = 268;
constexpr RequestKind MicPlayCandidates = 269; // "AllPlayTerminalList"
constexpr RequestKind MicTransferList = 270;
constexpr RequestKind MicTransferBook = 271;
constexpr RequestKind MicMonitorList = 272;
constexpr RequestKind MicMonitorBook = 273;
constexpr RequestKind MicSsTaskList = 274;
constexpr RequestKind MicSsTaskBook = 275;
constexpr RequestKind MicRegionList = 276;
constexpr RequestKind MicRegionBook = 277;

// m12 (OrvM12Manage)
constexpr RequestKind M12List = 278;
constexpr RequestKind M12One = 279;  // form C, "Data: M12"
constexpr RequestKind M12Name = 280; // "ModTalkTerminal" with zero volumes
constexpr RequestKind M12CallList = 282;
constexpr RequestKind M12CallCandidates = 283; // "AllCallM12List"
constexpr RequestKind M12CallBook = 284;
constexpr RequestKind M12SsTaskList = 285;
constexpr RequestKind M12SsTaskBook = 286;
constexpr RequestKind M12RegionList = 287;
constexpr RequestKind M12RegionBook = 288;

// firealarm (OrvFAlarmManage)
constexpr RequestKind FAlarmList = 289;
constexpr RequestKind FAlarmName = 291;    // "SetFRName"
constexpr RequestKind FAlarmTrigger = 293; // "SetFRTrigger"

} // namespace TermKinds
