/*
 * Adapts the OrvFtpClient calls to the TcpSocketClient worker. The file operations turn UTF-8
 * paths into QStrings and queue them on the worker. The two listing calls clear the kept list,
 * install a completion callback and start the listing. Each finished listing comes back through
 * deliver, which stores it under the mutex and then passes a copy to the registered view and to
 * the matching signal.
 */
#include "OrvCFtpClient.h"

#include "TcpSocketClient.h"

OrvCFtpClient::OrvCFtpClient(TcpSocketClient *client, QObject *parent)
    : QObject(parent), m_client(client ? client : TcpSocketClient::instance())
{}

void OrvCFtpClient::setConnectInfo(const QByteArray &host, int port, const QByteArray &user,
                                   const QByteArray &password)
{
    // The values are only kept here; nothing in this method passes them to the worker.
    m_hostName = host;
    m_portNumber = port;
    m_user = user;
    m_password = password;
}

bool OrvCFtpClient::download(const QByteArray &remote, const QByteArray &local, int id)
{
    // True means the request was queued. The outcome of the transfer arrives later from the
    // worker.
    m_client->queueDownload(QString::fromUtf8(remote), QString::fromUtf8(local), id);
    return true;
}

bool OrvCFtpClient::upload(const QByteArray &local, const QByteArray &remote, int id)
{
    m_client->queueUpload(QString::fromUtf8(local), QString::fromUtf8(remote), id);
    return true;
}

bool OrvCFtpClient::rename(const QByteArray &oldPath, const QByteArray &newPath, int isDir)
{
    m_client->queueRename(QString::fromUtf8(oldPath), QString::fromUtf8(newPath), isDir);
    return true;
}

bool OrvCFtpClient::removeFile(const QByteArray &path)
{
    // removeFile and removeDir differ only in the flag given to queueDelete: 0 here and 1 in
    // removeDir.
    m_client->queueDelete(QString::fromUtf8(path), 0);
    return true;
}

bool OrvCFtpClient::removeDir(const QByteArray &path)
{
    m_client->queueDelete(QString::fromUtf8(path), 1);
    return true;
}

bool OrvCFtpClient::createDir(const QByteArray &path)
{
    m_client->queueCreateDir(QString::fromUtf8(path));
    return true;
}

void OrvCFtpClient::listDir(const QByteArray &dir)
{
    {
        // The list is cleared first, so mediaList() reads empty until this listing is delivered
        // instead of showing the previous directory.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mediaList.clear();
    }
    // The callback may run after this object is gone; the QPointer turns such a late listing into
    // a no-op.
    QPointer<OrvCFtpClient> self(this);
    m_client->setMediaListDone([self](const QList<OrvMediaFile_t> &list) {
        if (self)
            self->deliver(list, false);
    });
    m_client->queueListDir(QString::fromUtf8(dir));
}

void OrvCFtpClient::listTaskDir(const QByteArray &dir)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_taskList.clear();
    }
    QPointer<OrvCFtpClient> self(this);
    m_client->setTaskListDone([self](const QList<OrvMediaFile_t> &list) {
        if (self)
            self->deliver(list, true);
    });
    m_client->listTaskDirNow(QString::fromUtf8(dir));
}

void OrvCFtpClient::setMediaView(QObject *view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mediaView = view;
}

void OrvCFtpClient::setTaskMediaView(QObject *view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_taskView = view;
}

QList<OrvMediaFile_t> OrvCFtpClient::mediaList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mediaList;
}

QList<OrvMediaFile_t> OrvCFtpClient::taskMediaList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taskList;
}

void OrvCFtpClient::deliver(const QList<OrvMediaFile_t> &list, bool task)
{
    QPointer<QObject> view;
    {
        // The list and the view are read together under the lock. The view call and the signals
        // happen outside it, so a receiver that calls mediaList() does not block on the mutex this
        // thread already holds.
        std::lock_guard<std::mutex> lock(m_mutex);
        (task ? m_taskList : m_mediaList) = list;
        view = task ? m_taskView : m_mediaView;
    }
    // The views get a copy: the listing may run on the worker while they read it.
    if (view)
        QMetaObject::invokeMethod(view, "getDirListFinished", Qt::AutoConnection,
                                  Q_ARG(QList<OrvMediaFile_t>, list));
    if (task)
        emit taskDirListFinished(list);
    else
        emit dirListFinished(list);
}
