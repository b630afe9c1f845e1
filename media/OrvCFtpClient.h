#pragma once

// The client object through which the transfer manager and the media views reach the media
// protocol worker.

#include "OrvMediaTypes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <mutex>

class TcpSocketClient;

// Paths are UTF-8 byte strings, as the views and the transfer notes keep them.
class OrvFtpClient
{
public:
    virtual ~OrvFtpClient() = default;
    virtual void setConnectInfo(const QByteArray &host, int port, const QByteArray &user,
                                const QByteArray &password) = 0;
    virtual bool download(const QByteArray &remote, const QByteArray &local, int id) = 0;
    virtual bool upload(const QByteArray &local, const QByteArray &remote, int id) = 0;
    virtual bool rename(const QByteArray &oldPath, const QByteArray &newPath, int isDir) = 0;
    virtual bool removeFile(const QByteArray &path) = 0;
    virtual bool removeDir(const QByteArray &path) = 0;
    virtual bool createDir(const QByteArray &path) = 0;
    virtual void listDir(const QByteArray &dir) = 0;
    virtual void listTaskDir(const QByteArray &dir) = 0;
};

class OrvCFtpClient : public QObject, public OrvFtpClient
{
    Q_OBJECT

public:
    // client: the worker to use; the process-wide one when null.
    explicit OrvCFtpClient(TcpSocketClient *client = nullptr, QObject *parent = nullptr);

    void setConnectInfo(const QByteArray &host, int port, const QByteArray &user,
                        const QByteArray &password) override;
    bool download(const QByteArray &remote, const QByteArray &local, int id) override;
    bool upload(const QByteArray &local, const QByteArray &remote, int id) override;
    bool rename(const QByteArray &oldPath, const QByteArray &newPath, int isDir) override;
    bool removeFile(const QByteArray &path) override;
    bool removeDir(const QByteArray &path) override;
    bool createDir(const QByteArray &path) override;
    // Queues a listing; dirListFinished follows (and the media view's getDirListFinished).
    void listDir(const QByteArray &dir) override;
    // Lists at once (see TcpSocketClient::listTaskDirNow); taskDirListFinished follows.
    void listTaskDir(const QByteArray &dir) override;

    // A view with a signal or slot "getDirListFinished(QList<OrvMediaFile_t>)": it receives
    // each finished listing, queued when it lives on another thread than the listing ran on.
    void setMediaView(QObject *view);
    void setTaskMediaView(QObject *view);

    QList<OrvMediaFile_t> mediaList() const;
    QList<OrvMediaFile_t> taskMediaList() const;
    TcpSocketClient *client() const { return m_client; }

    // Connection details kept for the settings; they change nothing on the wire.
    QByteArray hostName() const { return m_hostName; }
    int portNumber() const { return m_portNumber; }

signals:
    void dirListFinished(const QList<OrvMediaFile_t> &list);
    void taskDirListFinished(const QList<OrvMediaFile_t> &list);

private:
    void deliver(const QList<OrvMediaFile_t> &list, bool task);

    TcpSocketClient *m_client;
    mutable std::mutex m_mutex;
    QList<OrvMediaFile_t> m_mediaList;
    QList<OrvMediaFile_t> m_taskList;
    QPointer<QObject> m_mediaView;
    QPointer<QObject> m_taskView;
    QByteArray m_hostName, m_user, m_password;
    int m_portNumber = 0;
};
