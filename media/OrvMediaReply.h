#pragma once

// Parsing of the media server's replies. Replies are hostile input: every function here takes
// any bytes at all and neither throws nor reads past them.

#include "OrvMediaTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace OrvMediaReply {

// The reply as a JSON object; ok is false (and the object empty) for anything else.
QJsonObject parseObject(const QByteArray &json, bool *ok);
// A member's value when it is a JSON string, else "".
QString stringMember(const QJsonObject &o, const char *name);
// The server's refusal of a command ("Command":"Error").
bool isError(const QJsonObject &o);
// Fills out from a listing reply; false (out untouched) without a "FileList" array.
bool parseListing(const QByteArray &json, QList<OrvMediaFile_t> *out);
// Folders first, then files, each part in Chinese collation order, stable.
void sortListing(QList<OrvMediaFile_t> *list);
// The file length a download header announces: 0 without a "FileLen" string, -1 when the header
// is no object, is a refusal, or its "FileLen" is no decimal that fits 64 bits.
qint64 downloadLength(const QByteArray &header);

} // namespace OrvMediaReply
