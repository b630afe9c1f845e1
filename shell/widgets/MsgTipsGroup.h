#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QVector>

class MsgTips;
class QWidget;

// A stack of notice slots in the bottom-right corner of a host widget, slot 0 at the bottom,
// 5 pixels apart. The number of slots is fixed by the host's height when the group is built.
class MsgTipsGroup : public QObject
{
    Q_OBJECT

public:
    static constexpr int kGap = 5;

    MsgTipsGroup(QWidget *host, int tipWidth, int tipHeight, int rightMargin, int topMargin,
                 int bottomMargin, QObject *parent = nullptr);
    ~MsgTipsGroup() override;

    // Slot count and slot rectangles (host coordinates) for a host of the given size.
    static int slotCount(int hostHeight, int tipHeight, int topMargin, int bottomMargin);
    static QRect slotRect(const QSize &hostSize, int slot, int tipWidth, int tipHeight,
                          int rightMargin, int bottomMargin);

    int count() const { return m_tips.size(); }
    MsgTips *tip(int slot) const;
    QRect rect(int slot) const;

    // The lowest slot's tip that is not in use, or nullptr.
    MsgTips *findFreeTip() const;
    // The first tip showing exactly text, or nullptr.
    MsgTips *findTipByText(const QString &text) const;

signals:
    // A tip expired and its slot is free again.
    void tipFreed();

public slots:
    void slot_updateMsgTipsGroup();

private:
    QVector<MsgTips *> m_tips;
    QVector<QRect> m_rects;
};
