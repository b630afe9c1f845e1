/*
 * Declares a Qt-facing front for the text-to-speech unit calls. requestList, writeName and
 * removeTerminal each return an int status, and the list, change and delete signals report their
 * results. instance() gives a single object reached by static call.
 */
#pragma once

#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

class OrvTtsManage;

// Registry of text-to-speech units.
class OrvTtsListMgr : public QObject, public OrvTermListBase<OrvTts>
{
    Q_OBJECT

public:
    explicit OrvTtsListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvTtsListMgr() override;

    static OrvTtsListMgr *instance();

    int requestList();                  // 254; gotTTsList
    int writeName(const OrvTts &tts);   // "TTs01Name"; TTsChanged
    int removeTerminal(int terminalId); // TTsDeleted on success

signals:
    void gotTTsList();
    void TTsChanged(int terminalId);
    void TTsDeleted(int terminalId);

private:
    OrvTtsManage *attach();
};
