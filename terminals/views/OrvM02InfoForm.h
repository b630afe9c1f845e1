/*
 * Plugs panel rows, the settings dialog and terminal removal for mic02 panels into the generic
 * OrvTerFormOf table over OrvM02ListMgr.
 */
#pragma once

#include "OrvTerFormOf.h"

#include <OrvM02ListMgr.h>
#include <OrvTerminal.h>

// The mic02 paging-panel table.
class OrvM02InfoForm : public OrvTerFormOf<OrvM02ListMgr, OrvMic>
{
    Q_OBJECT

public:
    explicit OrvM02InfoForm(QWidget *parent = nullptr);
    ~OrvM02InfoForm() override;

    static OrvTerRow rowOf(const OrvMic &panel);

protected:
    OrvTerRow rowFor(const OrvMic &panel) const override { return rowOf(panel); }
    void openEditor(const OrvMic &copy) override;
    int removeRecord(int id) override { return m_mgr->removeTerminal(id); }
};
