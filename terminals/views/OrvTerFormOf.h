#pragma once

#include "OrvTerInfoFormBase.h"

#include <OrvTerminal.h>

#include <optional>

// The part of a terminal info form that only depends on its list manager and record type:
// reading the registry into rows, finding one record, and opening the editor on a copy.
template <class Mgr, class Rec> class OrvTerFormOf : public OrvTerInfoFormBase
{
public:
    explicit OrvTerFormOf(QWidget *parent = nullptr)
        : OrvTerInfoFormBase(parent), m_mgr(Mgr::instance())
    {}

    Mgr *listManager() const { return m_mgr; }

protected:
    virtual OrvTerRow rowFor(const Rec &record) const = 0;
    // The edit slot's dialog, on a copy the form took from the registry.
    virtual void openEditor(const Rec &copy) = 0;

    int requestList() override { return m_mgr->requestList(); }

    QVector<OrvTerRow> buildAllRows() override
    {
        const auto locked = m_mgr->lockList();
        QVector<OrvTerRow> rows;
        rows.reserve(static_cast<int>(locked.size()));
        for (const Rec &record : locked)
            rows.push_back(rowFor(record));
        return rows;
    }

    bool buildRow(int id, OrvTerRow *row) override
    {
        Rec record;
        if (!m_mgr->get(id, &record))
            return false;
        *row = rowFor(record);
        return true;
    }

    bool recordStatus(int id, int *status) override
    {
        Rec record;
        if (!m_mgr->get(id, &record))
            return false;
        *status = statusOf(record);
        return true;
    }

    void editRecord(int id) override
    {
        const std::optional<Rec> copy = m_mgr->find(id);
        if (copy)
            openEditor(*copy);
    }

    QString recordName(int id) override
    {
        Rec record;
        if (!m_mgr->get(id, &record))
            return QString::number(id);
        return QString::fromStdString(nameOf(record));
    }

    static int statusOf(const OrvBaseTerminal &t) { return t.status; }
    static std::string nameOf(const OrvBaseTerminal &t) { return t.name; }
    static std::string nameOf(const OrvCallServiceGroup &g) { return g.name; }
    static int statusOf(const OrvCallServiceGroup &) { return 0; }

    Mgr *m_mgr;
};
