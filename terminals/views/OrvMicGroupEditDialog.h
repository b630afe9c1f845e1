#pragma once

#include "OrvTerDialogFrame.h"

#include <OrvTerminal.h>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

// Creates or edits one call service group: name, ring rule, ring time and the member talk
// stations. Confirm sends "CallService" with "Add" (new) or "Mod" (edit); the members are the
// ticked rows in table order.
class OrvMicGroupEditDialog : public OrvTerDialogFrame
{
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = 32;
    static constexpr int kMaxRingTime = 999; // seconds
    enum MemberColumn { ColId = 0, ColName, ColIp, ColCount };

    explicit OrvMicGroupEditDialog(QWidget *parent = nullptr);
    OrvMicGroupEditDialog(const OrvCallServiceGroup &copy, QWidget *parent = nullptr);
    ~OrvMicGroupEditDialog() override;

    bool isNew() const { return m_new; }
    // The group as the controls show it now.
    OrvCallServiceGroup edited() const;
    // Ids of the ticked rows, from the top down.
    std::vector<int32_t> tickedMembers() const;

    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *ruleBox() const { return m_rule; }
    QSpinBox *ringTimeBox() const { return m_ringTime; }
    QTableWidget *memberTable() const { return m_table; }
    QCheckBox *selectAllBox() const { return m_selectAll; }

protected:
    void onConfirm() override;

private:
    void build();
    void fillMembers();
    void setAllTicked(bool ticked);
    void memberTicked(QTableWidgetItem *item);

    bool m_new = true;
    OrvCallServiceGroup m_group;
    QLineEdit *m_name = nullptr;
    QComboBox *m_rule = nullptr;
    QSpinBox *m_ringTime = nullptr;
    QTableWidget *m_table = nullptr;
    QCheckBox *m_selectAll = nullptr;
    int m_ticked = 0;       // ticked rows
    bool m_filling = false; // rows being set in bulk
};
