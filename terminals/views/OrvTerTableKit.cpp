/*
 * Shared table helpers: a cell order for header sorting that reads numbers and digit runs by
 * value, header state saved to and restored from an INI file per form, a one-time hook that shows
 * the busy cursor during blocking network waits, a delegate that limits tooltips to cut or alarmed
 * cells, and a notice label laid over a table's viewport. compareCells tries a numeric comparison
 * first and otherwise uses naturalCompare, which calls compareDigitRuns for each pair of digit
 * runs. The notice follows viewport resizes through an event filter and turns a clicked link into
 * retry().
 */
#include "OrvTerTableKit.h"

#include "OrvTerTableModel.h"

#include <OrvBusyCursor.h>
#include <OrvNetManage.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolTip>

namespace OrvTerTableKit {

namespace {

// Compares runs of digits at a[i] and b[j] by value and moves both past them; 0 when equal.
int compareDigitRuns(const QString &a, int &i, const QString &b, int &j)
{
    // Leading zeros are skipped, but the last digit of a run is kept, so "007" compares as "7" and
    // "000" as "0".
    while (i < a.size() - 1 && a[i] == QLatin1Char('0') && a[i + 1].isDigit())
        ++i;
    while (j < b.size() - 1 && b[j] == QLatin1Char('0') && b[j + 1].isDigit())
        ++j;
    int ei = i;
    int ej = j;
    while (ei < a.size() && a[ei].isDigit())
        ++ei;
    while (ej < b.size() && b[ej].isDigit())
        ++ej;
    // More digits is a bigger number; the same count compares digit by digit.
    int result = (ei - i) - (ej - j);
    // Example: "Room 9" against "Room 10" gives 1 - 2 = -1 from the run lengths alone; "12"
    // against "19" ties on length, and the loop returns '2' - '9'.
    for (int k = 0; result == 0 && k < ei - i; ++k)
        result = a[i + k].unicode() - b[j + k].unicode();
    // Both indices move past the whole runs, leading zeros included, so the caller continues at
    // the next non-digit.
    i = ei;
    j = ej;
    return result;
}

int naturalCompare(const QString &a, const QString &b)
{
    int i = 0;
    int j = 0;
    // Characters compare case-folded, one at a time; a digit in only one of the strings compares
    // as an ordinary character.
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const int r = compareDigitRuns(a, i, b, j);
            if (r != 0)
                return r;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca.unicode() - cb.unicode();
        ++i;
        ++j;
    }
    // When one text is a prefix of the other in this reading, the shorter one sorts first: "Room"
    // comes before "Room 1".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return QString::compare(a, b); // equal but for case or leading zeros: still one order
}

bool asNumber(const QString &text, double *value)
{
    // Empty text is never a number, so a blank cell goes to naturalCompare and sorts before any
    // non-empty one.
    if (text.isEmpty())
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

} // namespace

int compareCells(const QString &a, const QString &b)
{
    double x = 0;
    double y = 0;
    // Numeric order applies only when both cells parse and differ. "1.0" and "1" are equal
    // numbers, so they fall to naturalCompare, where the extra ".0" puts "1.0" after "1".
    if (asNumber(a, &x) && asNumber(b, &y) && x != y)
        return x < y ? -1 : 1;
    return naturalCompare(a, b);
}

QString columnsKey(const QString &form)
{
    return QStringLiteral("Columns/") + form;
}

namespace {
QSettings columnSettings()
{
    // The relative file name resolves against the process working directory; each call opens a new
    // QSettings on it.
    return QSettings(QStringLiteral("config.ini"), QSettings::IniFormat);
}
} // namespace

bool restoreColumns(QHeaderView *header, const QString &form)
{
    if (!header || form.isEmpty())
        return false;
    // With nothing stored for this form, the function returns false and leaves the header as it
    // was built.
    const QByteArray state = columnSettings().value(columnsKey(form)).toByteArray();
    if (state.isEmpty())
        return false;
    // A state of another set of columns (an older version of the form) is of no use.
    const int columns = header->count();
    // Quietly: the form is still being built, and a sort now would tell a selection change to
    // a form without its controls. The form sorts when it is first shown.
    const QSignalBlocker quiet(header);
    // Returns true only when Qt accepted the state and the column count is the same as before the
    // restore.
    return header->restoreState(state) && header->count() == columns;
}

void saveColumns(const QHeaderView *header, const QString &form)
{
    // An empty header is not saved, so it cannot overwrite a stored state with one that has no
    // columns.
    if (!header || form.isEmpty() || header->count() == 0)
        return;
    QSettings settings = columnSettings();
    settings.setValue(columnsKey(form), header->saveState());
}

void installBusyCursor()
{
    // The flag makes sure the hook is installed only once per process, however many times start-up
    // and forms call this.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    OrvNetManage::setBlockingWaitHook(&OrvBusyCursor::onBlockingWait);
}

} // namespace OrvTerTableKit

bool OrvTerCellDelegate::isCut(const QAbstractItemView *view, const QModelIndex &index)
{
    const auto *table = qobject_cast<const QTableView *>(view);
    if (!table || !index.isValid())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    int room = table->columnWidth(index.column()) - 12; // the cell's margins
    // Example: a 100-wide column with a 24-wide icon leaves 100 - 12 - 30 = 58 for the text; a
    // view whose icon size has no width subtracts a fixed 22 instead.
    if (index.data(Qt::DecorationRole).isValid())
        room -= table->iconSize().width() > 0 ? table->iconSize().width() + 6 : 22;
    return QFontMetrics(table->font()).horizontalAdvance(text) > room;
}

bool OrvTerCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Events other than tooltips get the default handling.
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const bool alarm = index.data(OrvTerTableModel::kAlarmRole).isValid();
    // Returning true after hiding and ignoring keeps the base delegate from showing the full text
    // as a tooltip on a cell that already fits.
    if (!alarm && !isCut(view, index)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing the cell's visual rectangle makes the tooltip close once the pointer leaves that
    // cell.
    QToolTip::showText(event->globalPos(), index.data(Qt::ToolTipRole).toString(), view,
                       view->visualRect(index));
    return true;
}

// Parented to the view, so it is deleted with it; the label is a child of the viewport, so it
// covers only the rows and not the headers.
OrvTerTableNotice::OrvTerTableNotice(QTableView *view) : QObject(view), m_view(view)
{
    m_label = new QLabel(view->viewport());
    m_label->setObjectName(QStringLiteral("tableNotice"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::RichText);
    m_label->setStyleSheet(QStringLiteral("QLabel { color: #606060; background: transparent; }"));
    m_label->hide();
    // Any link in the label emits retry(); the href is not read.
    connect(m_label, &QLabel::linkActivated, this, [this] { emit retry(); });
    // Watching viewport resizes lets place() keep the label fitted.
    view->viewport()->installEventFilter(this);
}

void OrvTerTableNotice::showLoading()
{
    m_label->setText(tr("Loading..."));
    place();
    m_label->show();
}

void OrvTerTableNotice::showFailed()
{
    m_label->setText(tr("The list could not be read from the server.") +
                     QStringLiteral(" <a href=\"retry\">") + tr("Retry") + QStringLiteral("</a>"));
    place();
    m_label->show();
}

void OrvTerTableNotice::hide()
{
    m_label->hide();
}

bool OrvTerTableNotice::isShown() const
{
    // Tests the label's own hidden flag, so it stays true while the whole table is hidden.
    return !m_label->isHidden();
}

QString OrvTerTableNotice::text() const
{
    return m_label->text();
}

bool OrvTerTableNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport())
        place();
    // The event is passed on unchanged, so the viewport still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void OrvTerTableNotice::place()
{
    // The QPointer is null once the view is gone.
    if (!m_view)
        return;
    const QRect area = m_view->viewport()->rect();
    // The label fills the viewport less 8 on each side and centres its text there.
    m_label->setGeometry(area.adjusted(8, 8, -8, -8));
}
