#pragma once

#include <OrvTerminalTexts.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

// How the views name terminals: one text per terminal in every table, picker, call list, group
// and dialog title. A record's name already holds its family's default when the server had
// none; these add the same default where only an id is at hand.
namespace OrvTerNames {

// name, or prefix + id when name is empty (the family prefixes of TermPrefix).
QString of(const std::string &name, int32_t id, const char *prefix = "");
// A talk station by id: its registry name, or the default name of an unnamed station.
QString station(int32_t id);
// A picker entry: "name (id)".
QString choice(const QString &name, int32_t id);
// The names joined for a sentence, cut after max names with "…".
QString list(const QStringList &names, int max = 5);
// A dialog title naming what it acts on: "title - name" (several: "title - n: a, b, …").
QString titled(const QString &title, const QStringList &names);

} // namespace OrvTerNames
