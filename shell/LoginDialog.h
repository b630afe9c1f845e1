#pragma once

#include <ShadowWidget.h>

#include "OrvLoginSetting.h"

#include <QDialog>

class OrvDragHandler;
class OrvManageCenter;
class QLabel;
class QLineEdit;
class QPushButton;

// Collects server address, user and password, starts the session and waits until the server
// accepts or refuses.
class LoginDialog : public ShadowWidget<QDialog>
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;

    LoginDialog(OrvManageCenter *center, const QString &commandLinePassword,
                QWidget *parent = nullptr);

    bool loginAccepted() const { return m_accepted; }
    // Unattended (a login started from the command line): nobody may be there to close a
    // message, so messages go to standard error instead of a modal dialog.
    void setUnattended(bool unattended) { m_unattended = unattended; }
    OrvLoginSetting &settings() { return m_settings; }

    // Field access for start-up (command-line values) and tests.
    QLineEdit *serverEdit() const { return m_server; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *portEdit() const { return m_port; }
    QPushButton *loginButton() const { return m_login; }

public slots:
    void on_login_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void fillFields();
    void showMessage(const QString &text);
    // Waits for the session outcome without freezing the window: paints and timers go on,
    // the form takes no input meanwhile. 2 logged in, 5 closed, 6 refused.
    int waitForLogin();

    OrvManageCenter *m_center;
    QString m_commandLinePassword;
    OrvLoginSetting m_settings;
    OrvDragHandler *m_drag = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_port = nullptr;
    QLabel *m_portLabel = nullptr;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_secondTitleButton = nullptr;
    bool m_accepted = false;
    bool m_busy = false;
    bool m_unattended = false;
    bool m_passwordFromCommandLine = false; // the field holds a cut copy of it
};
