#pragma once

#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

class OrvCapManage;

// Registry of capture units. The capture table's view controller connects its show-all,
// update-one and delete-one calls to the three signals.
class OrvCapListMgr : public QObject, public OrvTermListBase<OrvCap>
{
    Q_OBJECT

public:
    explicit OrvCapListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvCapListMgr() override;

    static OrvCapListMgr *instance();

    int requestList();                    // 75; gotCapList
    int writeSettings(const OrvCap &cap); // "CapM03Set"; capChanged
    int removeTerminal(int terminalId);   // capDeleted on success

signals:
    void gotCapList();
    void capChanged(int terminalId);
    void capDeleted(int terminalId);

private:
    OrvCapManage *attach();
};
