#pragma once

#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

class OrvMicGroupManage;

// Registry of call service groups, keyed by group id.
class OrvMicGroupListMgr : public QObject, public OrvTermListBase<OrvCallServiceGroup>
{
    Q_OBJECT

public:
    explicit OrvMicGroupListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvMicGroupListMgr() override;

    static OrvMicGroupListMgr *instance();

    int requestList(); // 222; gotGroupList
    // "CallService" "Add"; the server numbers the group, so on success the list is read again.
    int addGroup(const OrvCallServiceGroup &group);
    int modifyGroup(const OrvCallServiceGroup &group); // "Mod"; groupChanged
    int deleteGroup(const OrvCallServiceGroup &group); // "Del" with every member; groupDeleted

signals:
    void gotGroupList();
    void groupChanged(int groupId);
    void groupDeleted(int groupId);

private:
    OrvMicGroupManage *attach();
};
