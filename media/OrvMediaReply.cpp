/*
 * Parses the media server's JSON replies: a listing into OrvMediaFile_t entries with directories
 * first, and a download header into a length. Every member is read with a type check, so a missing
 * or wrongly typed member becomes an empty string instead of a failure.
 */
#include "OrvMediaReply.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>

namespace OrvMediaReply {

QJsonObject parseObject(const QByteArray &json, bool *ok)
{
    // Qt's parser limits nesting itself and reports it as an error rather than throwing.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    *ok = !doc.isNull() && error.error == QJsonParseError::NoError && doc.isObject();
    // A valid document whose top level is an array still counts as a failure.
    return *ok ? doc.object() : QJsonObject();
}

QString stringMember(const QJsonObject &o, const char *name)
{
    const QJsonValue v = o.value(QLatin1String(name));
    return v.isString() ? v.toString() : QString();
}

bool isError(const QJsonObject &o)
{
    return stringMember(o, "Command") == QLatin1String("Error");
}

bool parseListing(const QByteArray &json, QList<OrvMediaFile_t> *out)
{
    bool ok = false;
    const QJsonObject o = parseObject(json, &ok);
    const QJsonValue list = o.value(QLatin1String("FileList"));
    // *out is cleared only after the reply is known to hold a FileList array, so a bad reply
    // leaves the caller's list as it was.
    if (!ok || !list.isArray())
        return false;
    out->clear();
    for (const QJsonValue &v : list.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject e = v.toObject();
        OrvMediaFile_t f;
        f.fullName = stringMember(e, "FileName");
        f.size = stringMember(e, "Size");
        f.createDate = stringMember(e, "CreatDate");
        // A Size of "-1" marks a directory. Prepending reverses the directories: entries file a,
        // dir b, dir c come out as c, b, a.
        f.isDir = f.size == QLatin1String("-1") ? 1 : 0;
        f.path = OrvMedia::dirPart(f.fullName);
        f.name = OrvMedia::baseName(f.fullName);
        if (f.isDir)
            out->prepend(f);
        else
            out->append(f);
    }
    return true;
}

void sortListing(QList<OrvMediaFile_t> *list)
{
    QList<OrvMediaFile_t> dirs, files;
    for (const OrvMediaFile_t &f : *list)
        (f.isDir ? dirs : files).append(f);
    // Names are compared with the Chinese locale's collation. Stable sorting keeps entries with
    // equal names in their listing order.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::AnyCountry)};
    auto less = [&collator](const OrvMediaFile_t &a, const OrvMediaFile_t &b) {
        return collator.compare(a.name, b.name) < 0;
    };
    std::stable_sort(dirs.begin(), dirs.end(), less);
    std::stable_sort(files.begin(), files.end(), less);
    *list = dirs + files;
}

qint64 downloadLength(const QByteArray &header)
{
    // Returns -1 for an unparsable or Error reply and 0 when FileLen is missing or not a string;
    // otherwise it returns the value. Any character that is not a digit, such as a sign or a
    // space, gives -1. So does a number too large for qint64, because toLongLong then reports
    // failure.
    bool ok = false;
    const QJsonObject o = parseObject(header, &ok);
    if (!ok || isError(o))
        return -1;
    const QJsonValue v = o.value(QLatin1String("FileLen"));
    if (!v.isString())
        return 0;
    const QString text = v.toString();
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    bool numeric = false;
    const qint64 length = text.toLongLong(&numeric, 10);
    return numeric ? length : -1;
}

} // namespace OrvMediaReply
