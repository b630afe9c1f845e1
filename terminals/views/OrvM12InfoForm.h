/*
 * Declares the m12 table form on the generic form template, with rowOf static so a row can be
 * built without a form.
 */
#pragma once

#include "OrvTerFormOf.h"

#include <OrvM12ListMgr.h>
#include <OrvTerminal.h>

// The m12 terminal table.
class OrvM12InfoForm : public OrvTerFormOf<OrvM12ListMgr, OrvM12>
{
    Q_OBJECT

public:
    explicit OrvM12InfoForm(QWidget *parent = nullptr);
    ~OrvM12InfoForm() override;

    static OrvTerRow rowOf(const OrvM12 &m12);

protected:
    OrvTerRow rowFor(const OrvM12 &m12) const override { return rowOf(m12); }
    void openEditor(const OrvM12 &copy) override;
    // Removal goes to the manager, and its result is passed straight back.
    int removeRecord(int id) override { return m_mgr->removeTerminal(id); }
};
