/*
 * Puts the tts01 table on the family base. ListName and ListSql name and select the list read,
 * parseRows turns a reply body into OrvTts records, and the two protected overrides tell the base
 * which replies are lists and which are writes.
 */
#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// Text-to-speech units (centre slot 10).
class OrvTtsManage : public OrvTermFamilyManage<OrvTts>
{
public:
    static constexpr const char *ListName = "TtsList";
    static constexpr const char *ListSql = "select * from tts01";

    explicit OrvTtsManage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildName(int cseq, const OrvTts &tts) const; // "TTs01Name"

    int requestList();
    int writeName(const OrvTts &tts);
    int remove(const OrvTts &tts);

    bool parseRows(const std::string &body, std::vector<OrvTts> *out) const override;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    bool isWriteKind(RequestKind kind) const override;
};
