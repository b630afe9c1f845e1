#pragma once

#include "OrvTerFormOf.h"

#include <OrvMicGroupListMgr.h>
#include <OrvTerminal.h>

// The call service group table: new, edit and delete.
class OrvMicGroupInfoForm : public OrvTerFormOf<OrvMicGroupListMgr, OrvCallServiceGroup>
{
    Q_OBJECT

public:
    explicit OrvMicGroupInfoForm(QWidget *parent = nullptr);
    ~OrvMicGroupInfoForm() override;

    // Member stations by the name their own table shows.
    static OrvTerRow rowOf(const OrvCallServiceGroup &group);

public slots:
    // A talk station was renamed or the station list arrived: redraw the groups naming it.
    void slot_micChanged(int micId);
    void slot_micListChanged();

protected:
    OrvTerRow rowFor(const OrvCallServiceGroup &group) const override { return rowOf(group); }
    void openEditor(const OrvCallServiceGroup &copy) override;
    void newRecord() override;
    int removeRecord(int id) override;
    bool removalNeedsOffline() const override { return false; }
    QString deleteQuestion(const QStringList &names) const override;
    int requestList() override;
};
