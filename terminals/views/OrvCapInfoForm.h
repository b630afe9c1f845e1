/*
 * Binds the generic terminal form to the capture-unit manager and record type. Rows come from the
 * static rowOf, editing opens a dialog, and removal goes to removeTerminal by id.
 */
#pragma once

#include "OrvTerFormOf.h"

#include <OrvCapListMgr.h>
#include <OrvTerminal.h>

// The capture-unit table.
class OrvCapInfoForm : public OrvTerFormOf<OrvCapListMgr, OrvCap>
{
    Q_OBJECT

public:
    explicit OrvCapInfoForm(QWidget *parent = nullptr);
    ~OrvCapInfoForm() override;

    static OrvTerRow rowOf(const OrvCap &cap);

protected:
    OrvTerRow rowFor(const OrvCap &cap) const override { return rowOf(cap); }
    void openEditor(const OrvCap &copy) override;
    int removeRecord(int id) override { return m_mgr->removeTerminal(id); }
};
