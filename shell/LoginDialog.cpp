/*
 * Runs the frameless login dialog that collects the server address, the user name and the
 * password; the port field stays hidden and falls back to a default. on_login_clicked validates
 * the input in a fixed order and saves it to m_settings. It then hands the server and user to
 * OrvManageCenter and waits on an OrvLoginAttempt, with setWaiting locking the fields for the
 * duration. An accepted attempt closes the dialog with accept. A cancelled or failed attempt
 * leaves it open, with a status line and, on failure, a message. Cancel, the close button and
 * reject all cancel an attempt that is still running.
 */
#include "LoginDialog.h"

#include "OrvAppConfig.h"
#include "OrvLoginAttempt.h"

#include <BaseMessageDialog.h>
#include <OrvDragHandler.h>
#include <OrvLoginNetHandle.h>
#include <OrvManageCenter.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
// Four dot-separated groups of up to three digits, each limited to the ranges in its alternatives;
// on_login_clicked checks it through hasAcceptableInput.
const char kServerPattern[] =
    "((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-4]|[01]?\\d\\d?)";
}

// Order matters: the widgets must exist before the settings are loaded, and fillFields reads from
// the loaded settings.
LoginDialog::LoginDialog(OrvManageCenter *center, const QString &commandLinePassword,
                         QWidget *parent)
    : ShadowWidget<QDialog>(parent), m_center(center), m_commandLinePassword(commandLinePassword)
{
    setObjectName(QStringLiteral("LoginDialog"));
    buildForm();
    m_settings.load();

    QString title = OrvAppConfig::title();
    if (title.isEmpty())
        title = QStringLiteral("管理中心");
    m_title->setText(title);
    setWindowTitle(title);
    fillFields();
}

void LoginDialog::buildForm()
{
    setWindowIcon(QIcon(QStringLiteral(":/images/info32x32.png")));
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("windowBody"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *titleBar = new QWidget(body);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(8, 0, 0, 0);
    auto *icon = new QLabel(titleBar);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/info18x18.png")));
    m_title = new QLabel(titleBar);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    // Hidden, and given the btnMin object name so the title-bar styles apply to it.
    m_secondTitleButton = new QPushButton(titleBar);
    m_secondTitleButton->setObjectName(QStringLiteral("btnMin"));
    m_secondTitleButton->setFixedSize(23, 25);
    m_secondTitleButton->hide();
    m_close = new QPushButton(titleBar);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setFixedSize(23, 25);
    m_close->setToolTip(tr("Close"));
    titleRow->addWidget(icon);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_secondTitleButton);
    titleRow->addWidget(m_close);
    titleBar->setFixedHeight(32);
    layout->addWidget(titleBar);
    m_drag = new OrvDragHandler(this, this);
    m_drag->attach(titleBar);

    auto *form = new QWidget(body);
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(36, 24, 36, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // labelOut hands the label back to the caller, which is how the port row's label is kept so it
    // can be hidden with its field.
    auto addRow = [&](int row, const QString &caption, QLineEdit *edit, QLabel **labelOut) {
        auto *label = new QLabel(caption, form);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setMinimumWidth(200);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (labelOut)
            *labelOut = label;
    };
    m_port = new QLineEdit(form);
    m_port->setObjectName(QStringLiteral("portEdit"));
    m_port->setPlaceholderText(QStringLiteral("8999"));
    // Typing accepts only integers from 0 to 65535.
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    m_server = new QLineEdit(form);
    m_server->setObjectName(QStringLiteral("serverEdit"));
    m_server->setPlaceholderText(QStringLiteral("192.168.1.100"));
    m_server->setValidator(
        new QRegExpValidator(QRegExp(QString::fromLatin1(kServerPattern)), m_server));
    m_user = new QLineEdit(form);
    m_user->setObjectName(QStringLiteral("userEdit"));
    m_password = new QLineEdit(form);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    // Typing accepts at most 20 letters and digits. setText in fillFields is bound only by the
    // length limit.
    m_password->setMaxLength(20);
    m_password->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[a-zA-Z0-9]+$")), m_password));
    addRow(0, QStringLiteral("端口："), m_port, &m_portLabel);
    addRow(1, QStringLiteral("服务器："), m_server, nullptr);
    addRow(2, QStringLiteral("用户名："), m_user, nullptr);
    addRow(3, QStringLiteral("密码："), m_password, nullptr);
    m_port->hide();
    m_portLabel->hide();
    layout->addWidget(form);

    m_status = new QLabel(body);
    m_status->setObjectName(QStringLiteral("loginStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setContentsMargins(16, 0, 16, 0);
    m_status->hide();
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(36, 6, 36, 20);
    buttons->addStretch();
    m_login = new QPushButton(QStringLiteral("连接"), body);
    m_login->setObjectName(QStringLiteral("btnLogin"));
    m_login->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), body);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_login, &QPushButton::clicked, this, &LoginDialog::on_login_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &LoginDialog::onCancel);
    connect(m_close, &QPushButton::clicked, this, &LoginDialog::reject);
    setMinimumWidth(420); // room for a failure line naming address and port
    // m_attempt exists only when there is a centre. on_login_clicked returns before the waiting
    // state without one, so m_busy is never set while m_attempt is null.
    if (m_center)
        m_attempt = new OrvLoginAttempt(m_center, this);
}

// During an attempt, Cancel stops the attempt and keeps the dialog open; otherwise it closes the
// dialog.
void LoginDialog::onCancel()
{
    if (m_busy) {
        m_attempt->cancel();
        return;
    }
    reject();
}

// Also reached by the close button and by QDialog's Escape handling, so closing never leaves an
// attempt running.
void LoginDialog::reject()
{
    if (m_busy)
        m_attempt->cancel();
    ShadowWidget<QDialog>::reject();
}

void LoginDialog::setWaiting(bool waiting)
{
    m_busy = waiting;
    // The fields and the login button rest while the server is asked; 取消 and × do not.
    for (QWidget *w : {static_cast<QWidget *>(m_server), static_cast<QWidget *>(m_user),
                       static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_login)})
        w->setEnabled(!waiting);
    if (waiting) {
        m_status->setProperty("failed", false);
        m_status->setStyleSheet(QString());
        // The status text names the server as the attempt reports it.
        m_status->setText(QStringLiteral("正在连接 %1…").arg(m_attempt->serverText()));
        m_status->show();
        m_password->deselect(); // a highlight in a resting field reads as an error
        setCursor(Qt::BusyCursor);
        // With the login button disabled, the focus moves to Cancel, which stays usable.
        m_cancel->setFocus();
    } else {
        unsetCursor();
    }
}

void LoginDialog::fillFields()
{
    m_user->setText(QString::fromLocal8Bit(m_settings.user.c_str()));
    m_password->setFocus();
    if (!m_commandLinePassword.isEmpty()) {
        // The field shows at most 20 characters; a longer command-line password is still used
        // whole (and checked like any other) until the operator types over it.
        m_password->setText(m_commandLinePassword);
        // True only when the field cut the password short. A 25-character command-line password
        // shows its first 20 characters, so the whole 25 are sent instead; one of 20 or fewer
        // characters matches the field and leaves the flag false.
        m_passwordFromCommandLine = m_password->text() != m_commandLinePassword;
        connect(m_password, &QLineEdit::textChanged, this,
                [this] { m_passwordFromCommandLine = false; });
    }
    m_server->setText(QString::fromLocal8Bit(m_settings.serverIp.c_str()));
    // The port field is hidden, so a file without "ServerPort" would leave nobody able to log
    // in: fall back to the port the form suggests.
    const int port =
        m_settings.serverPort > 0 ? m_settings.serverPort : OrvAppConfig::kDefaultServerPort;
    m_port->setText(QString::number(port));
}

// Return and Enter start a login from any field. While an attempt runs, on_login_clicked ignores
// them.
void LoginDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        on_login_clicked();
        return;
    }
    ShadowWidget<QDialog>::keyPressEvent(event);
}

// When unattended, messages go to stderr instead of a modal box, which would block.
void LoginDialog::showMessage(const QString &text)
{
    if (m_unattended) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
        return;
    }
    BaseMessageDialog message(QStringLiteral("提示"), text, 1, this);
    message.exec();
}

// Checks run in this order: busy, then the port default, empty server, empty user or password,
// user bytes, password bytes and the address format. The first failure shows its message, focuses
// the field concerned and stops.
void LoginDialog::on_login_clicked()
{
    if (m_busy)
        return;
    // The port field is hidden: the operator could not fill it in, so it never blocks a login.
    if (m_port->text().isEmpty())
        m_port->setText(QString::number(OrvAppConfig::kDefaultServerPort));
    if (m_server->text().isEmpty()) {
        showMessage(QStringLiteral("服务器地址不能为空，请输入!"));
        m_server->setFocus();
        return;
    }
    if (m_user->text().isEmpty() || m_password->text().isEmpty()) {
        showMessage(QStringLiteral("用户名或者密码不能为空，请重新输入!"));
        (m_user->text().isEmpty() ? m_user : m_password)->setFocus();
        return;
    }
    // Bytes in the local 8-bit encoding are counted, not characters. With a UTF-8 locale, a name
    // of seven three-byte characters is 21 bytes and is refused.
    const QByteArray user = m_user->text().toLocal8Bit();
    if (static_cast<size_t>(user.size()) > LoginInfo::kMaxNameBytes) {
        // The server's user field holds 19 bytes; a cut name could never log in.
        showMessage(QStringLiteral("用户名过长，最多19个字节，请重新输入!"));
        m_user->setFocus();
        return;
    }
    const QByteArray password =
        (m_passwordFromCommandLine ? m_commandLinePassword : m_password->text()).toLocal8Bit();
    if (static_cast<size_t>(password.size()) > LoginInfo::kMaxPasswordBytes) {
        // The centre keeps the previous user for a longer one, so the server would be asked
        // about somebody else; the field's own limits count characters, not bytes, and the
        // command line passes neither.
        showMessage(QStringLiteral("密码过长，最多32个字节，请重新输入!"));
        m_password->setFocus();
        return;
    }
    if (!m_server->hasAcceptableInput()) {
        showMessage(QStringLiteral("服务器地址无效，请重新输入!"));
        m_server->setFocus();
        return;
    }

    // Saved before the attempt, so the address, the user and the password are kept even when the
    // login fails.
    m_settings.user = user.toStdString();
    m_settings.password = password.toStdString();
    m_settings.serverIp = m_server->text().toLocal8Bit().toStdString();
    m_settings.serverPort = m_port->text().toInt();
    m_settings.save();

    if (!m_center)
        return;
    m_center->setServer(m_settings.serverIp, m_settings.serverPort);
    if (m_center->setUser(m_settings.user, m_settings.password) != OrvNetManage::UserOk)
        return; // both lengths were checked above; never log in as the previous user

    // The waiting state is switched on after start and cleared as soon as wait returns, whatever
    // the outcome.
    m_attempt->start();
    setWaiting(true);
    const OrvLoginAttempt::Outcome outcome = m_attempt->wait();
    setWaiting(false);
    if (outcome == OrvLoginAttempt::Accepted) {
        m_status->hide();
        // m_accepted is set before accept, so it is already true when the dialog closes.
        m_accepted = true;
        accept();
        return;
    }
    if (outcome == OrvLoginAttempt::Cancelled) {
        // setWaiting already cleared the failed look, so the cancel line shows in the normal
        // style.
        m_status->setText(QStringLiteral("已取消连接。"));
        m_login->setFocus();
        return;
    }
    // The dialog stays open: the operator corrects the address, the password or the server
    // and tries again.
    const QString text = m_attempt->failureText();
    // The failed property is for style-sheet rules, and the inline colour marks the text red as
    // well.
    m_status->setProperty("failed", true);
    m_status->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_status->setText(text);
    showMessage(text);
    // A refusal points to the password; every other failure points to the server address.
    if (outcome == OrvLoginAttempt::Refused)
        m_password->setFocus();
    else
        m_server->setFocus();
}
