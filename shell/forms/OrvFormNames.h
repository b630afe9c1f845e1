#pragma once

// The names the main window opens its forms by; each views library registers its forms under
// these (OrvFormRegistry).
namespace OrvFormNames {

// Terminals
constexpr char Player[] = "Player";
constexpr char Mic[] = "Mic";
constexpr char Tts[] = "Tts";
constexpr char Capture[] = "Capture";
constexpr char M02[] = "M02";
constexpr char M04[] = "M04";
constexpr char M12[] = "M12";
constexpr char FAlarm[] = "FAlarm";
constexpr char MicGroup[] = "MicGroup";
// Media
constexpr char Media[] = "Media";
// Tasks
constexpr char Region[] = "Region";
constexpr char SsTask[] = "SsTask";
constexpr char ManualTask[] = "ManualTask";
constexpr char TimerTask[] = "TimerTask";
constexpr char SdkTask[] = "SdkTask";
// Administration and logs
constexpr char SystemSet[] = "SystemSet";
constexpr char UserLog[] = "UserLog";
constexpr char TalkLog[] = "TalkLog";
constexpr char TermLog[] = "TermLog";
constexpr char TalkRecord[] = "TalkRecord";

} // namespace OrvFormNames
