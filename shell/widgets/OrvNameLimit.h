#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// The length limit of a name field, counted the way the receiving side counts it. The server
// stores names as UTF-8 in fixed byte columns; the talk station's own display counts a
// non-ASCII character as two cells. Every name field of the console goes through here so that
// the field refuses what its hint says does not fit, rather than the server cutting it later.
namespace OrvNameLimit {

enum Unit {
    Utf8Bytes, // bytes of the UTF-8 form
    Cells,     // one per ASCII character, two per other character
};

// The limit most name columns of the server have.
constexpr int kNameBytes = 32;

int measure(const QString &text, Unit unit);
bool fits(const QString &text, int limit, Unit unit);
// The longest start of text that fits; never splits a character.
QString cut(const QString &text, int limit, Unit unit);
// The hint shown for a limit ("at most 32 bytes ...").
QString hint(int limit, Unit unit);
// Installs the limit on edit: input past it is refused, text the program sets is cut to it, the
// hint becomes the tooltip. Any validator edit had is replaced.
void apply(QLineEdit *edit, int limit = kNameBytes, Unit unit = Utf8Bytes);

} // namespace OrvNameLimit

// Refuses text past the limit; fields with further rules derive from it.
class OrvNameLengthValidator : public QValidator
{
    Q_OBJECT

public:
    OrvNameLengthValidator(int limit, OrvNameLimit::Unit unit, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    int limit() const { return m_limit; }
    OrvNameLimit::Unit unit() const { return m_unit; }

private:
    int m_limit;
    OrvNameLimit::Unit m_unit;
};
