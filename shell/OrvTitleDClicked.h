#pragma once

#include <QObject>

#include <functional>

// Event filter for a title bar: a mouse double click toggles maximised and normal.
class OrvTitleDClicked : public QObject
{
    Q_OBJECT
public:
    OrvTitleDClicked(std::function<void()> toggle, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_toggle;
};
