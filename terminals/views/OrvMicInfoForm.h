/*
 * Declares the talk-station table form, with rowOf static so a row can be built without a form.
 */
#pragma once

#include "OrvTerFormOf.h"

#include <OrvMicListMgr.h>
#include <OrvTerminal.h>

// The talk-station (mic11) table.
class OrvMicInfoForm : public OrvTerFormOf<OrvMicListMgr, OrvMic>
{
    Q_OBJECT

public:
    explicit OrvMicInfoForm(QWidget *parent = nullptr);
    ~OrvMicInfoForm() override;

    static OrvTerRow rowOf(const OrvMic &mic);

protected:
    OrvTerRow rowFor(const OrvMic &mic) const override { return rowOf(mic); }
    void openEditor(const OrvMic &copy) override;
    // Removal goes to the manager's removeStation, and its result is returned.
    int removeRecord(int id) override { return m_mgr->removeStation(id); }
};
