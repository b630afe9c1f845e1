/*
 * Builds a fixed column of MsgTips over a host, one per slot, and hands them out to callers. The
 * constructor works out how many slots fit the host's height, creates each tip at its slot
 * rectangle and routes each tip's expiry signal to tipFreed(). Callers pick a tip with
 * findFreeTip() or findTipByText() and show it themselves; the group owns the tips and deletes
 * them.
 */
#include "MsgTipsGroup.h"

#include "MsgTips.h"

#include <QWidget>

MsgTipsGroup::MsgTipsGroup(QWidget *host, int tipWidth, int tipHeight, int rightMargin,
                           int topMargin, int bottomMargin, QObject *parent)
    : QObject(parent)
{
    // A null host or a non-positive width leaves the group with no slots, so count() is 0 and
    // every lookup returns nullptr.
    if (!host || tipWidth <= 0)
        return;
    const int n = slotCount(host->height(), tipHeight, topMargin, bottomMargin);
    m_tips.reserve(n);
    m_rects.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QRect r = slotRect(host->size(), i, tipWidth, tipHeight, rightMargin, bottomMargin);
        auto *tip = new MsgTips(host, r);
        connect(tip, &MsgTips::updateMsgTipsGroup, this, &MsgTipsGroup::slot_updateMsgTipsGroup);
        m_rects.append(r);
        m_tips.append(tip);
    }
}

MsgTipsGroup::~MsgTipsGroup()
{
    qDeleteAll(m_tips);
}

int MsgTipsGroup::slotCount(int hostHeight, int tipHeight, int topMargin, int bottomMargin)
{
    // A non-positive tip height would divide by zero or stack tips on top of each other.
    if (tipHeight <= 0)
        return 0;
    // Worked: a 600-pixel host with margins 10 and 10 and tips 60 high gives (600 - 20 + 1) / 65 =
    // 8 slots.
    const int n = (hostHeight - topMargin - bottomMargin + 1) / (tipHeight + kGap);
    return n > 0 ? n : 0;
}

QRect MsgTipsGroup::slotRect(const QSize &hostSize, int slot, int tipWidth, int tipHeight,
                             int rightMargin, int bottomMargin)
{
    const int s = slot * (tipHeight + kGap);
    const int left = hostSize.width() - tipWidth - rightMargin + 1;
    const int right = hostSize.width() - rightMargin;
    // For an 800 by 600 host, 200 by 60 tips and margins 10, slot 0 spans x 591 to 790 and y 531
    // to 590; slot 1 moves up 65 to y 466 to 525, leaving the 5-pixel gap.
    const int top = hostSize.height() - s - tipHeight - bottomMargin + 1;
    const int bottom = hostSize.height() - bottomMargin - s;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

MsgTips *MsgTipsGroup::tip(int slot) const
{
    return slot >= 0 && slot < m_tips.size() ? m_tips.at(slot) : nullptr;
}

QRect MsgTipsGroup::rect(int slot) const
{
    return slot >= 0 && slot < m_rects.size() ? m_rects.at(slot) : QRect();
}

MsgTips *MsgTipsGroup::findFreeTip() const
{
    for (MsgTips *tip : m_tips) {
        if (!tip->isInUse())
            return tip;
    }
    return nullptr;
}

MsgTips *MsgTipsGroup::findTipByText(const QString &text) const
{
    for (MsgTips *tip : m_tips) {
        if (tip->text() == text)
            return tip;
    }
    return nullptr;
}

void MsgTipsGroup::slot_updateMsgTipsGroup()
{
    emit tipFreed();
}
