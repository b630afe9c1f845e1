#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The texts of the terminal tables: column heads and the state texts of every family, all
// translated under this class's context. The state texts themselves come from the terminal core
// (OrvTerminalTexts.h); this class only puts them through the translator.
class OrvTerTableWidgetStr
{
    Q_DECLARE_TR_FUNCTIONS(OrvTerTableWidgetStr)

public:
    enum Column {
        ColName = 0,
        ColCode,
        ColIp,
        ColAttribute,
        ColStatus,
        ColWork,
        ColVersion,
        ColVolume,
        ColBroVol,
        ColCapVol,
        ColCallVol,
        ColBellVol,
        ColPower,
        ColSpeaker,
        ColAmpTemp,
        ColWarning,
        ColPpt,
        ColAec,
        ColLedColor,
        ColSwitchMode,
        ColDisplayTime,
        ColLedText,
        ColSamplerate,
        ColTriggerType,
        ColGroupId,
        ColRule,
        ColRingTime,
        ColMembers,
        ColCount
    };

    // Source text of a column head (untranslated), and the translated head.
    static const char *headSource(Column column);
    static QString head(Column column);
    static QStringList heads(const std::vector<Column> &columns);

    // Translates one of the core's source texts.
    static QString text(const char *source);

    static QString ampStatus(int32_t status);
    static QString capStatus(int32_t status);
    static QString panelStatus(int32_t status);
    static QString micStatus(int32_t status);
    static QString m12Status(int32_t status);
    static QString ttsStatus(int32_t status);
    static QString flag(int32_t value);
    static QString ampType(int32_t typeCode);
    static QString speaker(int32_t speaker);
    static QString powerSwitch(int32_t power);
    static QString ampWarning(bool warning);
    static QString sampleRate(int32_t rate);
    static QString ledColor(int32_t color);
    static QString switchMode(int32_t mode);
    static QString ringRule(int32_t rule);
    static QString triggerType(int32_t type);
    // "N s"
    static QString ringTime(int32_t seconds);
};
