#pragma once

// Value types shared by the media protocol client, the transfer list and the media views.
// QtCore only, so that every media module can include it.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One entry of a directory listing of the media server.
struct OrvMediaFile_t
{
    quint16 mark = 0;   // free for the views; copied with the entry
    int isDir = 0;      // 1 when the server's "Size" is "-1"
    QString path;       // "FileName" up to and including its last "/" ("" without one)
    QString name;       // "FileName" after its last "/" (the whole value without one)
    QString fullName;   // "FileName" as received
    QString size;       // "Size" as received: decimal byte count, or "-1" for a directory
    QString createDate; // "CreatDate" as received, not parsed
    QByteArray extra;   // empty; copied with the entry
};
Q_DECLARE_METATYPE(OrvMediaFile_t)
Q_DECLARE_METATYPE(QList<OrvMediaFile_t>)

// What a queued media command does.
enum MediaCommandKind : int {
    MediaGetRoot = 1,
    MediaListDir = 2,
    MediaDownload = 3,
    MediaUpload = 4,
    MediaDelete = 5,
    MediaRename = 6,
    MediaCreateDir = 8,
};

// One queued command. flag: ListDir 0 = media-manager list, 1 = task-media list; Delete and
// Rename 1 = a directory, 0 = a file; Download 4, Upload 5, the others 3 (not read).
struct MediaCommand
{
    int id = 0; // caller's transfer id, echoed in the progress signals
    int kind = 0;
    int flag = 0;
    QString source; // Download: remote path; Upload: local file; Rename: old path
    QString target; // Download: local file; Upload: remote path; Rename: new path; else the path
};

// Codes of TcpSocketClient::ftpError.
enum MediaErrorCode : int {
    MediaErrorList = 1,
    MediaErrorDeleteFile = 2,
    MediaErrorDeleteDir = 3,
    MediaErrorCreateDir = 6,
    MediaErrorRename = 7,
};

namespace OrvMedia {

// The part of a server path after its last "/" (the whole text without one).
inline QString baseName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The part of a server path up to and including its last "/" ("" without one).
inline QString dirPart(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A name the server gave, reduced to something safe to create inside a local folder: only its
// base name counts, and a base name that could climb or name the folder itself is refused
// (empty result). Backslashes and NUL bytes are refused too, since no server file name needs
// them and they mean something else to some file systems.
inline QString safeLocalName(const QString &serverName)
{
    const QString base = baseName(serverName);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") ||
        base.contains(QLatin1Char('\\')) || base.contains(QChar(0)))
        return QString();
    return base;
}

} // namespace OrvMedia
