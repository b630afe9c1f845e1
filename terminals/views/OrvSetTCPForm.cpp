/*
 * Dialog that switches every amplifier to one transport. It counts the TCP and UDP amplifiers the
 * manager holds, shows the counts, and checks the radio button matching a site that is all one
 * way. On confirm, toSwitch picks only amplifiers whose transport differs from the choice, and
 * those are sent in a single setTransport call.
 */
#include "OrvSetTCPForm.h"

#include <OrvPlayTermListMgr.h>

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

OrvSetTCPForm::OrvSetTCPForm(QWidget *parent) : OrvTerDialogFrame(parent)
{
    setTitle(tr("Transport Setting"));
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    // The counts below come from whatever the list holds at this moment.
    if (amps->count() == 0)
        amps->requestList();
    int tcp = 0;
    int udp = 0;
    {
        // The list handle from lockList lives only inside this block.
        const auto list = amps->lockList();
        for (const OrvTerminal &t : list) {
            tcp += t.transportTcp == 1 ? 1 : 0;
            // A transportTcp other than 0 or 1 is counted in neither total.
            udp += t.transportTcp == 0 ? 1 : 0;
        }
    }
    m_count = new QLabel(tr("%1 amplifiers use TCP, %2 use UDP.").arg(tcp).arg(udp), this);
    m_count->setObjectName(QStringLiteral("fLblCount"));
    body()->addWidget(m_count);

    m_choice = new QButtonGroup(this);
    auto *allTcp = new QRadioButton(tr("All amplifiers use TCP"), this);
    allTcp->setObjectName(QStringLiteral("fRadioTcp"));
    auto *allUdp = new QRadioButton(tr("All amplifiers use UDP"), this);
    allUdp->setObjectName(QStringLiteral("fRadioUdp"));
    m_choice->addButton(allTcp, ChoiceTcp);
    m_choice->addButton(allUdp, ChoiceUdp);
    // A site that already uses one transport shows it; a mixed one shows no choice.
    const int total = static_cast<int>(amps->count());
    // total counts all amplifiers, so any with an odd transport value leave both buttons
    // unchecked.
    if (total > 0 && tcp == total)
        allTcp->setChecked(true);
    else if (total > 0 && udp == total)
        allUdp->setChecked(true);
    body()->addWidget(allTcp);
    body()->addWidget(allUdp);
    body()->addStretch(1);
    resize(380, 210);
}

OrvSetTCPForm::~OrvSetTCPForm() = default;

QAbstractButton *OrvSetTCPForm::tcpButton() const
{
    return m_choice->button(ChoiceTcp);
}

QAbstractButton *OrvSetTCPForm::udpButton() const
{
    return m_choice->button(ChoiceUdp);
}

std::vector<int32_t> OrvSetTCPForm::toSwitch(int tcp)
{
    std::vector<int32_t> ids;
    const auto list = OrvPlayTermListMgr::instance()->lockList();
    for (const OrvTerminal &t : list) {
        // The choice id is compared directly with transportTcp. For amplifiers with values 1, 1
        // and 0, choosing TCP returns only the third.
        if (t.transportTcp != tcp)
            ids.push_back(t.terminalId);
    }
    return ids;
}

void OrvSetTCPForm::onConfirm()
{
    const int choice = m_choice->checkedId();
    if (choice != ChoiceTcp && choice != ChoiceUdp) {
        accept(); // nothing chosen, nothing to send
        return;
    }
    const std::vector<int32_t> ids = toSwitch(choice);
    // When every amplifier already uses the choice, nothing is sent and the dialog closes.
    if (!ids.empty() && OrvPlayTermListMgr::instance()->setTransport(ids, choice) != 0) {
        showTips(tr("Setting Error!"));
        return;
    }
    accept();
}
