#include "OrvNameLimit.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

// Size of one character (a surrogate pair counts as one) in the unit.
int sizeOf(uint code, OrvNameLimit::Unit unit)
{
    if (unit == OrvNameLimit::Cells)
        return code < 0x80 ? 1 : 2;
    if (code < 0x80)
        return 1;
    if (code < 0x800)
        return 2;
    if (code < 0x10000)
        return 3;
    return 4;
}

// Walks the characters of text; step(code, units) returns false to stop. Returns the number of
// QChars walked.
template <class Step> int walk(const QString &text, Step step)
{
    int i = 0;
    while (i < text.size()) {
        uint code = text.at(i).unicode();
        int units = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (!step(code))
            break;
        i += units;
    }
    return i;
}

} // namespace

namespace OrvNameLimit {

int measure(const QString &text, Unit unit)
{
    int total = 0;
    walk(text, [&](uint code) {
        total += sizeOf(code, unit);
        return true;
    });
    return total;
}

bool fits(const QString &text, int limit, Unit unit)
{
    return measure(text, unit) <= limit;
}

QString cut(const QString &text, int limit, Unit unit)
{
    int total = 0;
    const int end = walk(text, [&](uint code) {
        if (total + sizeOf(code, unit) > limit)
            return false;
        total += sizeOf(code, unit);
        return true;
    });
    return text.left(end);
}

QString hint(int limit, Unit unit)
{
    if (unit == Cells) {
        return QCoreApplication::translate("OrvNameLimit",
                                           "At most %1 Chinese or %2 ASCII characters")
            .arg(limit / 2)
            .arg(limit);
    }
    return QCoreApplication::translate("OrvNameLimit",
                                       "At most %1 bytes (%2 Chinese or %1 ASCII characters)")
        .arg(limit)
        .arg(limit / 3);
}

void apply(QLineEdit *edit, int limit, Unit unit)
{
    if (!edit)
        return;
    // No character cap besides: it would cut a long paste where the validator refuses it whole,
    // and the operator should see one rule.
    edit->setMaxLength(32767);
    edit->setValidator(new OrvNameLengthValidator(limit, unit, edit));
    edit->setToolTip(hint(limit, unit));
    // Text set by the program skips the validator: a longer stored name is shown cut, so that
    // the operator can edit it at all (the validator would refuse every change of it).
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, limit, unit](const QString &text) {
        if (!fits(text, limit, unit))
            edit->setText(cut(text, limit, unit));
    });
}

} // namespace OrvNameLimit

OrvNameLengthValidator::OrvNameLengthValidator(int limit, OrvNameLimit::Unit unit, QObject *parent)
    : QValidator(parent), m_limit(limit), m_unit(unit)
{}

QValidator::State OrvNameLengthValidator::validate(QString &input, int &) const
{
    return OrvNameLimit::fits(input, m_limit, m_unit) ? Acceptable : Invalid;
}

void OrvNameLengthValidator::fixup(QString &input) const
{
    input = OrvNameLimit::cut(input, m_limit, m_unit);
}
