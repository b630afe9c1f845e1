#pragma once

#include <ShadowWidget.h>

#include "OrvLoginSetting.h"

#include <QDialog>

class OrvDragHandler;
class OrvLoginAttempt;
class OrvManageCenter;
class QLabel;
class QLineEdit;
class QPushButton;

// Collects server address, user and password, starts the session and waits until the server
// accepts or refuses. While it waits the window says so and 取消 and × stay usable; a failure
// (refused, unreachable, unanswered, closed) is told and the dialog stays open for another try.
class LoginDialog : public ShadowWidget<QDialog>
{
    Q_OBJECT
public:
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
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *closeButton() const { return m_close; }
    // The line under the fields: "正在连接…" while waiting, then the last failure.
    QLabel *statusLabel() const { return m_status; }
    bool waiting() const { return m_busy; }

public slots:
    void on_login_clicked();
    // Closing the dialog (×, Escape) also ends an attempt under way.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void fillFields();
    void showMessage(const QString &text);
    void setWaiting(bool waiting);
    // 取消: ends an attempt under way and leaves the dialog open; otherwise closes it.
    void onCancel();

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
    QLabel *m_status = nullptr;
    OrvLoginAttempt *m_attempt = nullptr;
    bool m_accepted = false;
    bool m_busy = false;
    bool m_unattended = false;
    bool m_passwordFromCommandLine = false; // the field holds a cut copy of it
};
