#pragma once

#include "OrvTerDialogFrame.h"

#include <cstdint>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;

// Switches every amplifier to TCP or to UDP. Confirm sends one "IpAmpTransport" packet listing
// the amplifiers that do not use the chosen transport yet.
class OrvSetTCPForm : public OrvTerDialogFrame
{
    Q_OBJECT

public:
    enum Choice { ChoiceUdp = 0, ChoiceTcp = 1 };

    explicit OrvSetTCPForm(QWidget *parent = nullptr);
    ~OrvSetTCPForm() override;

    QAbstractButton *tcpButton() const;
    QAbstractButton *udpButton() const;
    QLabel *countLabel() const { return m_count; }
    // Amplifiers that would be switched to tcp (1) or udp (0), ascending.
    static std::vector<int32_t> toSwitch(int tcp);

protected:
    void onConfirm() override;

private:
    QButtonGroup *m_choice = nullptr;
    QLabel *m_count = nullptr;
};
