/*
 * Exercises the console's dialog, notification-tip, window-frame and table helper widgets under
 * QtTest, mostly by driving real modal loops. A modal dialog is run with exec() while whenModal
 * polls on a timer for the expected modal widget, acts on it from inside that nested loop, and
 * records through a caller-owned flag that it ran. Data-driven slots pair an X_data method that
 * builds rows with a body X that fetches them, so each row runs as its own case.
 * CompositorOverride scopes the ORV_NO_COMPOSITOR environment variable around the frame tests.
 * sendMouse feeds raw mouse events so the drag tests control the pressed-button state exactly.
 */
#include "BaseMessageDialog.h"
#include "BaseSetNameDialog.h"
#include "MsgTips.h"
#include "MsgTipsGroup.h"
#include "OrvBaseDialog.h"
#include "OrvDataViewCtrl.h"
#include "OrvDragHandler.h"
#include "OrvMessageBox.h"
#include "OrvNameLimit.h"
#include "OrvShadowPainter.h"
#include "OrvWindowFrame.h"
#include "ShadowWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs action on the active modal widget as soon as one of type T shows. If none shows within
// about three seconds, whatever modal widget is up gets rejected so the test cannot hang.
template <typename T>
void whenModal(std::function<void(T *)> action, bool *found, int attempts = 300)
{
    // Each attempt is a fresh single-shot timer rather than a loop, so the event loop (usually a
    // dialog's exec) keeps running between checks; 300 attempts at 10 ms give the roughly
    // three-second budget. The lambda copies action and the found pointer, so the caller's bool
    // must outlive the last attempt.
    QTimer::singleShot(10, [action, found, attempts] {
        // activeModalWidget is the topmost modal window, so when a second modal opens over the
        // first, only the new one can match.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            *found = true;
            action(w);
            return;
        }
        if (attempts > 0) {
            // Re-arms with one attempt fewer; once the count reaches zero the fallback below runs
            // instead.
            whenModal<T>(action, found, attempts - 1);
            return;
        }
        // Only a QDialog can be rejected here; any other kind of modal widget is left up.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

// Builds the event by hand so the button that changed and the buttons still held are given
// separately, as a real press, move or release reports them.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The local position is recomputed from the global point at send time, so the event always
    // carries the intended global point even after the window has moved under it.
    const QPoint local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    // sendEvent delivers synchronously, so the effect can be checked as soon as the call returns.
    QApplication::sendEvent(target, &event);
}

// Sets ORV_NO_COMPOSITOR for the lifetime of the object; an empty value unsets it.
class CompositorOverride
{
public:
    // Reads the old state before changing it, so the destructor can restore exactly what was
    // there.
    explicit CompositorOverride(const QByteArray &value)
        : m_had(qEnvironmentVariableIsSet("ORV_NO_COMPOSITOR")), m_old(qgetenv("ORV_NO_COMPOSITOR"))
    {
        if (value.isEmpty())
            qunsetenv("ORV_NO_COMPOSITOR");
        else
            qputenv("ORV_NO_COMPOSITOR", value);
    }
    // Restores the previous state, keeping the difference between an unset variable and one set to
    // an empty value.
    ~CompositorOverride()
    {
        if (m_had)
            qputenv("ORV_NO_COMPOSITOR", m_old);
        else
            qunsetenv("ORV_NO_COMPOSITOR");
    }

private:
    // True when the variable existed at construction; m_old alone cannot tell an unset variable
    // from an empty one.
    bool m_had;
    QByteArray m_old;
};

// Concatenates count copies of unit; zero or a negative count gives an empty string. For example,
// repeated("\r\n", 2) is four characters.
QString repeated(const QString &unit, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

} // namespace

// Each private slot is one QtTest case, run in declaration order; a slot named X_data supplies the
// rows for X, which then runs once per row.
class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Worked rows: "café" is c, a and f at one byte each plus é at two, so 5 bytes, and counting é
    // as two cells also gives 5 cells. "A栋3楼" is 1+3+1+3 = 8 bytes and 1+2+1+2 = 6 cells. The last
    // row's first character is a surrogate pair: 4 UTF-8 bytes and 2 cells, so with x it gives 5
    // and 3.
    void nameLimitMeasures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("cells");
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("ascii") << QStringLiteral("Hall 3") << 6 << 6;
        QTest::newRow("latin accent") << QString::fromUtf8("café") << 5 << 5;
        QTest::newRow("chinese") << QString::fromUtf8("大厅") << 6 << 4;
        QTest::newRow("mixed") << QString::fromUtf8("A栋3楼") << 8 << 6;
        QTest::newRow("full-width !") << QString::fromUtf8("！") << 3 << 2;
        QTest::newRow("outside the BMP") << QString::fromUtf8("𠀀x") << 5 << 3;
    }

    // Bytes are those of UTF-8 (a surrogate pair is one 4-byte character); cells count every
    // non-ASCII character as two.
    void nameLimitMeasures()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QFETCH(int, cells);
        QCOMPARE(OrvNameLimit::measure(text, OrvNameLimit::Utf8Bytes), bytes);
        // Cross-checks the expected byte column against Qt's own UTF-8 encoder, so a mistaken row
        // fails here instead of passing against a matching mistake in measure.
        QCOMPARE(text.toUtf8().size(), bytes);
        QCOMPARE(OrvNameLimit::measure(text, OrvNameLimit::Cells), cells);
    }

    // A cut keeps the longest prefix that fits. For "a大厅" at 6 bytes, a and 大 make 4 and adding 厅
    // would make 7, so the cut is "a大". At 4 cells the same text gives 3, then 5, so the cut is
    // the same. "ab" plus a 4-byte pair is 6 bytes, over 5, so the pair is dropped whole.
    void nameLimitCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("cells");
        QTest::addColumn<QString>("cut");
        QTest::newRow("fits") << QStringLiteral("abc") << 3 << false << QStringLiteral("abc");
        QTest::newRow("ascii") << QStringLiteral("abcd") << 3 << false << QStringLiteral("abc");
        QTest::newRow("never half a character")
            << QString::fromUtf8("a大厅") << 6 << false << QString::fromUtf8("a大");
        QTest::newRow("cells") << QString::fromUtf8("a大厅") << 4 << true
                               << QString::fromUtf8("a大");
        QTest::newRow("never half a pair")
            << QString::fromUtf8("ab𠀀") << 5 << false << QStringLiteral("ab");
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << false << QString();
    }

    void nameLimitCuts()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(bool, cells);
        QFETCH(QString, cut);
        // The bool column picks the unit, since the rows carry a bool rather than the enum value.
        const auto unit = cells ? OrvNameLimit::Cells : OrvNameLimit::Utf8Bytes;
        QCOMPARE(OrvNameLimit::cut(text, limit, unit), cut);
        // Whatever cut returns must fit, and the original text fits only when the cut left it
        // unchanged; this ties fits and cut to one rule.
        QVERIFY(OrvNameLimit::fits(cut, limit, unit));
        QCOMPARE(OrvNameLimit::fits(text, limit, unit), cut == text);
        // The validator refuses exactly what does not fit, and its fixup is the cut.
        OrvNameLengthValidator validator(limit, unit);
        QString input = text;
        // validate takes the cursor position by reference; it starts at zero because only the
        // verdict matters here.
        int pos = 0;
        QCOMPARE(validator.validate(input, pos),
                 cut == text ? QValidator::Acceptable : QValidator::Invalid);
        // fixup edits input in place, and the comparison below expects it to shorten the text
        // exactly as cut does.
        validator.fixup(input);
        QCOMPARE(input, cut);
    }

    // The common name dialog takes 32 bytes: ten Chinese characters and two ASCII, not eleven.
    void setNameDialogCountsBytes()
    {
        BaseSetNameDialog dialog;
        QLineEdit *edit = dialog.nameEdit();
        // QChar(0x5385) is a BMP code point above U+07FF, so each copy is three UTF-8 bytes: ten
        // copies are 30 bytes, and "ab" brings the total to the 32-byte limit exactly.
        const QString ten = QString(10, QChar(0x5385)) + QStringLiteral("ab");
        edit->setText(QString());
        edit->insert(ten);
        QCOMPARE(edit->text(), ten);
        // A 33rd byte is refused, and the text stays as it was.
        edit->insert(QStringLiteral("c"));
        QCOMPARE(edit->text(), ten);
        edit->setText(QString());
        // Eleven copies are 33 bytes; an insert that is too long is refused whole rather than cut,
        // so the edit stays empty.
        edit->insert(QString(11, QChar(0x5385)));
        QCOMPARE(edit->text(), QString());
        // A longer name set by the program shows cut, and can then be edited.
        dialog.setName(QString(12, QChar(0x5385)).toLocal8Bit().constData());
        // Unlike insert, a programmatic setText of 36 bytes is expected to show the text cut to
        // ten characters (30 bytes), since an eleventh would make 33.
        edit->setText(QString(12, QChar(0x5385)));
        QCOMPARE(edit->text(), QString(10, QChar(0x5385)));
        // Moves the cursor to the end without selecting, so backspace removes the last character
        // and shows the cut text can still be edited.
        edit->end(false);
        edit->backspace();
        QCOMPARE(edit->text(), QString(9, QChar(0x5385)));
    }

    // These are declared inside the private slots section and defined below the class, so they
    // still run as test cases in this order.
    void messageTextLayout_data();
    void messageTextLayout();
    void messageButtonsPerMode_data();
    void messageButtonsPerMode();
    void messageButtonResults_data();
    void messageButtonResults();
    void messageAutoCloses();

    void nameDialogBasics();
    void nameDialogEmptyNameStaysOpen();
    void nameDialogRoundTrip_data();
    void nameDialogRoundTrip();
    void nameDialogCancelKeepsNameEmpty_data();
    void nameDialogCancelKeepsNameEmpty();

    void messageBoxRows_data();
    void messageBoxRows();

    void tipSlots_data();
    void tipSlots();
    void tipFindFreeAndByText();
    void tipExpiryFreesSlot();
    void tipKinds();

    void dragOnlyWithLeftButton_data();
    void dragOnlyWithLeftButton();

    void shadowWindow();
    void shadowFallbackIsSoft();
    void frameStyleOverride_data();
    void frameStyleOverride();
    void frameEdgePixels_data();
    void frameEdgePixels();

    void tableRowLookup();
    void tableSetIdCreatesItem();
    void tableLargeLookup();
};

// Up to 21 characters get two CR LF pairs between the indents, and 22 or more get one; the rows
// bracket that boundary.
void TestWidgets::messageTextLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("breaks");

    QTest::newRow("empty") << QString() << 2;
    QTest::newRow("20 chars") << repeated("a", 20) << 2;
    QTest::newRow("21 chars") << repeated("a", 21) << 2;
    QTest::newRow("22 chars") << repeated("a", 22) << 1;
    QTest::newRow("25 chars") << repeated("a", 25) << 1;
    QTest::newRow("60 chars") << repeated("a", 60) << 1;
    // Characters count, not bytes: 21 Chinese characters are 63 UTF-8 bytes.
    QTest::newRow("21 chinese") << repeated(QStringLiteral("删"), 21) << 2;
    QTest::newRow("22 chinese") << repeated(QStringLiteral("删"), 22) << 1;
}

void TestWidgets::messageTextLayout()
{
    QFETCH(QString, text);
    QFETCH(int, breaks);

    // For breaks = 2 the expected text is four spaces, "\r\n\r\n", four spaces, then the message.
    const QString crlf = repeated("\r\n", breaks);
    const QString expected = QStringLiteral("    ") + crlf + QStringLiteral("    ") + text;
    QCOMPARE(BaseMessageDialog::layoutText(text), expected);

    BaseMessageDialog dialog(QStringLiteral("Tips"), text, 1);
    // message() returns the text as given, not its laid-out form.
    QCOMPARE(dialog.message(), text);
    // The text area turns each CR LF into one line break.
    const QString shown = dialog.displayedText();
    QCOMPARE(shown,
             QStringLiteral("    ") + repeated("\n", breaks) + QStringLiteral("    ") + text);
}

// Only 1, 2 and 4 restrict the buttons; 3 and every other tested value, including 0 and -1, show
// both.
void TestWidgets::messageButtonsPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("cancel");

    QTest::newRow("1 confirm only") << 1 << true << false;
    QTest::newRow("2 cancel only") << 2 << false << true;
    QTest::newRow("3 both") << 3 << true << true;
    QTest::newRow("0 both") << 0 << true << true;
    QTest::newRow("-1 both") << -1 << true << true;
    QTest::newRow("4 none") << 4 << false << false;
}

void TestWidgets::messageButtonsPerMode()
{
    QFETCH(int, mode);
    QFETCH(bool, confirm);
    QFETCH(bool, cancel);

    BaseMessageDialog dialog(QStringLiteral("Delete"), QStringLiteral("Really?"), mode);
    // Visibility is only meaningful after show, because isVisible is false for the children of a
    // hidden window.
    dialog.show();
    QCOMPARE(dialog.confirmButton()->isVisible(), confirm);
    QCOMPARE(dialog.cancelButton()->isVisible(), cancel);
    // The title-bar close button shows in every mode, including 4, which has no other button.
    QVERIFY(dialog.closeButton()->isVisible());
    QCOMPARE(dialog.confirmButton()->text(), QStringLiteral("确认"));
    QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("取消"));
    // The window title is a fixed string whatever title is passed; that argument goes to the
    // fLblTitle label instead.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("信息"));
    QCOMPARE(dialog.findChild<QLabel *>("fLblTitle")->text(), QStringLiteral("Delete"));
    QCOMPARE(dialog.closeButton()->size(), QSize(23, 25));
    dialog.hide();
}

void TestWidgets::messageButtonResults_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");

    QTest::newRow("confirm accepts") << "fBtnConfirm" << int(QDialog::Accepted);
    QTest::newRow("cancel closes") << "fBtnCancel" << int(QDialog::Rejected);
    QTest::newRow("title close rejects") << "fBtnClose" << int(QDialog::Rejected);
}

void TestWidgets::messageButtonResults()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    // Mode 3 shows both buttons, so each named button is there to click.
    BaseMessageDialog dialog(QStringLiteral("Tips"), QStringLiteral("Save changes?"), 3);
    bool found = false;
    // Armed before exec because exec blocks; the click comes from a timer inside the dialog's own
    // loop.
    whenModal<BaseMessageDialog>(
        [button](BaseMessageDialog *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(button), Qt::LeftButton);
        },
        &found);
    // exec returns the code given to done, accept or reject, so this checks which one each button
    // ends with.
    QCOMPARE(dialog.exec(), result);
    QVERIFY(found);
    // Every button path must also hide the dialog.
    QVERIFY(!dialog.isVisible());
}

void TestWidgets::messageAutoCloses()
{
    QElapsedTimer clock;
    clock.start();
    // Mode 4 has no confirm or cancel button; the timing check below expects the dialog to close
    // itself with Rejected between 1.4 and 3 seconds after the clock starts.
    BaseMessageDialog dialog(QStringLiteral("Tips"), QStringLiteral("Saved"), 4);
    // Only a safety net: the dialog must close itself long before this fires.
    QPointer<BaseMessageDialog> guard(&dialog);
    bool forced = false;
    // This timer can fire after the function has returned. guard is tested first and is null once
    // the dialog is destroyed, so the && keeps both the dead forced reference and the dialog from
    // being touched.
    QTimer::singleShot(6000, [guard, &forced] {
        if (guard && guard->isVisible()) {
            forced = true;
            guard->done(42);
        }
    });
    const int result = dialog.exec();
    const qint64 elapsed = clock.elapsed();
    QVERIFY(!forced);
    QCOMPARE(result, int(QDialog::Rejected));
    // The clock starts before construction, so the time includes setup; the printed value explains
    // a failure.
    QVERIFY2(elapsed >= 1400 && elapsed < 3000, qPrintable(QString::number(elapsed)));
}

void TestWidgets::nameDialogBasics()
{
    BaseSetNameDialog dialog;
    // windowTitle and title are both checked because setTitle below must change both together.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Name"));
    QCOMPARE(dialog.title(), QStringLiteral("Set Name"));
    QCOMPARE(dialog.closeButton()->size(), QSize(23, 25));
    dialog.show();
    // Focus must land on the name field once the dialog shows, so typing goes straight into it.
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget *>(dialog.nameEdit()));

    // The 33rd character cannot be typed.
    QTest::keyClicks(dialog.nameEdit(), repeated("n", 33));
    QCOMPARE(dialog.nameEdit()->text(), repeated("n", 32));

    // A null name leaves the current text in place.
    dialog.setName(nullptr);
    QCOMPARE(dialog.nameEdit()->text(), repeated("n", 32));
    dialog.setName("Zone A");
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Zone A"));

    dialog.setTitle(QStringLiteral("Rename Folder"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Rename Folder"));
    QCOMPARE(dialog.title(), QStringLiteral("Rename Folder"));
    dialog.hide();
}

// The dialog runs modally. Inside its loop, a confirm click with an empty field must raise a
// mode-1 error box, which the inner watcher answers while the name dialog stays up.
void TestWidgets::nameDialogEmptyNameStaysOpen()
{
    BaseSetNameDialog dialog;
    bool nameShown = false;
    bool errorShown = false;
    QString errorTitle;
    QString errorText;
    int errorMode = 0;
    bool stayedOpen = false;
    whenModal<BaseSetNameDialog>(
        [&](BaseSetNameDialog *d) {
            // Armed before the click, because the error box is expected to open while the click is
            // still running.
            whenModal<BaseMessageDialog>(
                [&](BaseMessageDialog *m) {
                    errorTitle = m->title();
                    errorText = m->message();
                    errorMode = m->mode();
                    m->confirmButton()->click();
                },
                &errorShown);
            d->confirmButton()->click();
            // Checked after the click returns: once the error box is gone, the name dialog must
            // still be shown and be the active modal again.
            stayedOpen = d->isVisible() && QApplication::activeModalWidget() == d;
            // reject ends the outer exec so the results can be checked below.
            d->reject();
        },
        &nameShown);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(nameShown);
    QVERIFY(errorShown);
    QCOMPARE(errorTitle, QStringLiteral("Tips"));
    QCOMPARE(errorText, QStringLiteral("The name cannot be empty!"));
    QCOMPARE(errorMode, 1);
    QVERIFY(stayedOpen);
    // A rejected dialog reports an empty name.
    QVERIFY(dialog.name().isEmpty());
}

void TestWidgets::nameDialogRoundTrip_data()
{
    QTest::addColumn<QByteArray>("codecName");
    QTest::addColumn<QString>("name");

    QTest::newRow("utf-8 chinese") << QByteArray("UTF-8") << QStringLiteral("一号广播分区");
    QTest::newRow("gbk chinese") << QByteArray("GBK") << QStringLiteral("会议室话筒");
    // The longest Chinese name the server's 32 UTF-8 bytes hold, whatever the local code page.
    QTest::newRow("gbk 10 chinese") << QByteArray("GBK") << repeated(QStringLiteral("区"), 10);
    QTest::newRow("latin") << QByteArray("UTF-8") << QStringLiteral("Lobby 2");
}

void TestWidgets::nameDialogRoundTrip()
{
    QFETCH(QByteArray, codecName);
    QFETCH(QString, name);

    // The locale codec is global, so the previous one is kept and restored once exec has returned.
    QTextCodec *previous = QTextCodec::codecForLocale();
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    QVERIFY(codec);
    QTextCodec::setCodecForLocale(codec);
    const QByteArray local = codec->fromUnicode(name);
    // Under GBK the local bytes must differ from UTF-8; otherwise the row would not show that the
    // dialog decodes with the locale codec.
    if (codecName == "GBK")
        QVERIFY(local != name.toUtf8());

    BaseSetNameDialog dialog;
    // setName takes bytes in the locale's encoding; the checks below expect them decoded for
    // display and encoded again on accept.
    dialog.setName(local.constData());
    QString shown;
    bool found = false;
    whenModal<BaseSetNameDialog>(
        [&shown](BaseSetNameDialog *d) {
            shown = d->nameEdit()->text();
            d->confirmButton()->click();
        },
        &found);
    const int result = dialog.exec();
    QTextCodec::setCodecForLocale(previous);

    QVERIFY(found);
    QCOMPARE(result, int(QDialog::Accepted));
    // shown is read while the dialog is open, proving the bytes decode back to the original
    // Unicode text; after accept, name() must give back the same local bytes.
    QCOMPARE(shown, name);
    QCOMPARE(dialog.name(), local);
}

void TestWidgets::nameDialogCancelKeepsNameEmpty_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "fBtnCancel";
    QTest::newRow("title close") << "fBtnClose";
}

// setName fills the field, but cancelling or closing must still leave name() empty.
void TestWidgets::nameDialogCancelKeepsNameEmpty()
{
    QFETCH(QString, button);
    BaseSetNameDialog dialog;
    dialog.setName("Typed");
    bool found = false;
    whenModal<BaseSetNameDialog>(
        [button](BaseSetNameDialog *d) { d->findChild<QAbstractButton *>(button)->click(); },
        &found);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(found);
    QVERIFY(dialog.name().isEmpty());
}

// Flags 1 shows the single-button row and 3 the two-button row; 0 and 2 show neither, so those
// runs are closed with fBtnClosed. showMessage returns 1 for OK and 0 for cancel or close.
void TestWidgets::messageBoxRows_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("onlyOk");
    QTest::addColumn<bool>("okAndCancel");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");

    QTest::newRow("0 no rows") << 0 << false << false << "fBtnClosed" << 0;
    QTest::newRow("1 ok only") << 1 << true << false << "OkBtn" << 1;
    QTest::newRow("2 no rows") << 2 << false << false << "fBtnClosed" << 0;
    QTest::newRow("3 ok") << 3 << false << true << "BtnOk" << 1;
    QTest::newRow("3 cancel") << 3 << false << true << "BtnCancel" << 0;
    // A second run after the two-button one must hide that row again.
    QTest::newRow("1 after 3") << 1 << true << false << "OkBtn" << 1;
}

void TestWidgets::messageBoxRows()
{
    QFETCH(int, flags);
    QFETCH(bool, onlyOk);
    QFETCH(bool, okAndCancel);
    QFETCH(QString, press);
    QFETCH(int, result);

    // instance returns the same box each time, so the rows run one after another on one widget,
    // which the last row relies on.
    OrvMessageBox *box = OrvMessageBox::instance();
    QCOMPARE(OrvMessageBox::instance(), box);
    QCOMPARE(box->objectName(), QStringLiteral("OrvDialog"));
    QVERIFY(
        box->styleSheet().contains(QStringLiteral("QWidget#OrvDialog{\nbackground: white;\n}")));
    QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);

    bool seenOnlyOk = false;
    bool seenOkAndCancel = false;
    QString seenText;
    QString seenCaption;
    bool found = false;
    whenModal<OrvMessageBox>(
        [&](OrvMessageBox *b) {
            // Row visibility is read while the box is shown and modal, since a hidden window would
            // make it false regardless.
            seenOnlyOk = b->findChild<QWidget *>("OnlyOk")->isVisible();
            seenOkAndCancel = b->findChild<QWidget *>("OkAndCancel")->isVisible();
            seenText = b->findChild<QLabel *>("LblText")->text();
            seenCaption = b->caption();
            b->findChild<QAbstractButton *>(press)->click();
        },
        &found);
    // A fresh parent for each row; the box itself is a singleton and outlives it.
    QWidget parent;
    // Blocks in the box's modal loop until the watcher clicks, then returns the code for the
    // pressed button.
    const int got = OrvMessageBox::showMessage(&parent, QStringLiteral("Tips"),
                                               QStringLiteral("Server busy"), flags);
    QVERIFY(found);
    QCOMPARE(seenOnlyOk, onlyOk);
    QCOMPARE(seenOkAndCancel, okAndCancel);
    QCOMPARE(seenText, QStringLiteral("Server busy"));
    QCOMPARE(seenCaption, QStringLiteral("Tips"));
    QCOMPARE(got, result);
}

// Slots stack upward from the host's bottom-right corner, inset by right and bottom. Each slot's
// top is 6 above the next one's bottom, so in a 100-high host, 30-high slots span y 71..100, then
// 36..65. The 69 and 68 rows pin where a second 30-pixel slot stops fitting, and the last four
// rows give no slot.
void TestWidgets::tipSlots_data()
{
    QTest::addColumn<QSize>("host");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("last");

    // Corner points: left, top, right, bottom in host coordinates.
    auto r = [](int l, int t, int rr, int b) { return QRect(QPoint(l, t), QPoint(rr, b)); };
    QTest::newRow("100 high, no margins") << QSize(200, 100) << 150 << 30 << 0 << 0 << 0 << 2
                                          << r(51, 71, 200, 100) << r(51, 36, 200, 65);
    // With right 10 and bottom 15 in a 300 by 200 host, the first slot spans x 191..290 and y
    // 156..185, and each later slot sits 35 higher.
    QTest::newRow("margins") << QSize(300, 200) << 100 << 30 << 10 << 20 << 15 << 4
                             << r(191, 156, 290, 185) << r(191, 51, 290, 80);
    QTest::newRow("exactly two fit") << QSize(120, 69) << 100 << 30 << 0 << 0 << 0 << 2
                                     << r(21, 40, 120, 69) << r(21, 5, 120, 34);
    QTest::newRow("one short of two") << QSize(120, 68) << 100 << 30 << 0 << 0 << 0 << 1
                                      << r(21, 39, 120, 68) << r(21, 39, 120, 68);
    QTest::newRow("margins eat the host")
        << QSize(200, 100) << 150 << 30 << 0 << 40 << 27 << 0 << QRect() << QRect();
    QTest::newRow("margins larger than host")
        << QSize(200, 100) << 150 << 30 << 0 << 90 << 90 << 0 << QRect() << QRect();
    QTest::newRow("zero tip height")
        << QSize(200, 100) << 150 << 0 << 0 << 0 << 0 << 0 << QRect() << QRect();
    QTest::newRow("negative tip height")
        << QSize(200, 100) << 150 << -5 << 0 << 0 << 0 << 0 << QRect() << QRect();
}

void TestWidgets::tipSlots()
{
    QFETCH(QSize, host);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, right);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, count);
    QFETCH(QRect, first);
    QFETCH(QRect, last);

    QWidget hostWidget;
    hostWidget.resize(host);
    MsgTipsGroup group(&hostWidget, w, h, right, top, bottom);
    QCOMPARE(group.count(), count);
    // slotCount is static and takes only the host height, tip height and the two vertical margins;
    // it must agree with the group's own count.
    QCOMPARE(MsgTipsGroup::slotCount(host.height(), h, top, bottom), count);
    if (count == 0) {
        // With no slots, findFreeTip returns null.
        QVERIFY(!group.findFreeTip());
        return;
    }
    QCOMPARE(group.rect(0), first);
    QCOMPARE(group.rect(count - 1), last);
    for (int i = 0; i < count; ++i) {
        MsgTips *tip = group.tip(i);
        QVERIFY(tip);
        QCOMPARE(tip->rect(), group.rect(i));
        QCOMPARE(tip->rect().size(), QSize(w, h));
        QVERIFY(!tip->isInUse());
        QVERIFY(!tip->window()->isVisible());
        // Each label is 20 pixels narrower and shorter than its tip; tipKinds shows the same for a
        // 200 by 40 tip (180 and 20).
        QCOMPARE(tip->label()->minimumWidth(), w - 20);
        QCOMPARE(tip->label()->minimumHeight(), h - 20);
        if (i > 0)
            QCOMPARE(group.rect(i - 1).top() - group.rect(i).bottom(), 6);
    }
    // An index one past the last slot returns null.
    QVERIFY(!group.tip(count));
}

void TestWidgets::tipFindFreeAndByText()
{
    QWidget host;
    host.resize(400, 300);
    // The host is moved so that global and host coordinates differ, which makes the mapping check
    // below meaningful.
    host.move(50, 40);
    host.show();
    MsgTipsGroup group(&host, 200, 40, 10, 10, 10);
    QVERIFY(group.count() >= 3);

    QCOMPARE(group.findFreeTip(), group.tip(0));
    group.tip(0)->setText(QStringLiteral("Upload finished"));
    // A 60-second timeout keeps the tip in use for the whole test.
    group.tip(0)->showTip(60000);
    QVERIFY(group.tip(0)->isInUse());
    QVERIFY(group.tip(0)->window()->isVisible());
    // The tip is its own window, placed at the slot rect translated to global coordinates.
    QCOMPARE(group.tip(0)->window()->geometry(),
             QRect(host.mapToGlobal(group.rect(0).topLeft()), group.rect(0).size()));
    // findFreeTip returns the lowest-index tip not in use.
    QCOMPARE(group.findFreeTip(), group.tip(1));

    group.tip(1)->setText(QStringLiteral("Download finished"));
    group.tip(1)->showTip(60000);
    QCOMPARE(group.findFreeTip(), group.tip(2));
    QCOMPARE(group.findTipByText(QStringLiteral("Download finished")), group.tip(1));
    QCOMPARE(group.findTipByText(QStringLiteral("Upload finished")), group.tip(0));
    // Matching is on the whole text, so a prefix finds nothing.
    QVERIFY(!group.findTipByText(QStringLiteral("Upload")));

    for (int i = 2; i < group.count(); ++i)
        group.tip(i)->showTip(60000);
    QVERIFY(!group.findFreeTip());
}

void TestWidgets::tipExpiryFreesSlot()
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    MsgTipsGroup group(&host, 200, 30, 0, 0, 0);
    QVERIFY(group.count() >= 2);
    MsgTips *tip = group.tip(0);
    // Both the tip's signal and the group's tipFreed are counted, to show that expiry passes from
    // tip to group exactly once.
    QSignalSpy tipSpy(tip, &MsgTips::updateMsgTipsGroup);
    QSignalSpy groupSpy(&group, &MsgTipsGroup::tipFreed);

    tip->setText(QStringLiteral("Transcoding failed"));
    // A non-default kind is set first so that the reset to kind 1 on expiry can be seen.
    tip->setKind(2);
    // A 50 ms timeout makes the expiry come quickly; wait allows up to two seconds for it.
    tip->showTip(50);
    QCOMPARE(group.findFreeTip(), group.tip(1));
    QVERIFY(tip->timerId() != 0);

    QVERIFY(tipSpy.wait(2000));
    QCOMPARE(tipSpy.count(), 1);
    QCOMPARE(groupSpy.count(), 1);
    QVERIFY(!tip->isInUse());
    QVERIFY(tip->text().isEmpty());
    QVERIFY(!tip->window()->isVisible());
    QCOMPARE(tip->kind(), 1);
    // Expiry restores the full kind-1 style, not just the kind value.
    QCOMPARE(tip->window()->styleSheet(), MsgTips::windowStyle(1));
    QCOMPARE(tip->timerId(), 0);
    QCOMPARE(group.findFreeTip(), tip);
    QVERIFY(!group.findTipByText(QStringLiteral("Transcoding failed")));

    // The timer was killed: it does not fire again.
    QTest::qWait(200);
    // qWait ran the event loop, so a timer left running would have fired again within the 200 ms.
    QCOMPARE(tipSpy.count(), 1);
}

void TestWidgets::tipKinds()
{
    QWidget host;
    host.resize(300, 100);
    // The tip rect spans x 100..299 and y 60..99, so it is 200 by 40 pixels.
    MsgTips tip(&host, QRect(QPoint(100, 60), QPoint(299, 99)));
    // The constructor's style has a 6px radius, while the styles set through setKind below use
    // 10px, so even kind 1 ends with a different string than at construction.
    QCOMPARE(tip.window()->styleSheet(), QStringLiteral("background-color: #f0f9eb; border: 1px "
                                                        "solid #3b4b54; border-radius: 6px;"));
    QCOMPARE(tip.label()->styleSheet(),
             QStringLiteral("color: #000000; font-size: 14px; border: 0px; margin-top: 10px; "
                            "margin-left: 10px;"));
    QCOMPARE(tip.label()->minimumWidth(), 180);
    QCOMPARE(tip.label()->minimumHeight(), 20);

    tip.setKind(2);
    QCOMPARE(tip.window()->styleSheet(), QStringLiteral("background-color: #fdf6ec; border: 1px "
                                                        "solid #3b4b54; border-radius: 10px;"));
    // The new colour must reach the screen even before the tip was ever shown.
    const QImage shot = tip.window()->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() - 5), QColor("#fdf6ec"));
    // An unknown kind is ignored: both the kind and the style stay at 2.
    tip.setKind(7);
    QCOMPARE(tip.kind(), 2);
    QCOMPARE(tip.window()->styleSheet(), MsgTips::windowStyle(2));
    tip.setKind(1);
    QCOMPARE(tip.window()->styleSheet(), QStringLiteral("background-color: #f0f9eb; border: 1px "
                                                        "solid #3b4b54; border-radius: 10px;"));
}

// Only a left press on the title area, or on a label in it, starts a drag; a press on the close
// button in the title does not.
void TestWidgets::dragOnlyWithLeftButton_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");

    QTest::newRow("left") << "fWgtTitle" << int(Qt::LeftButton) << true;
    QTest::newRow("right") << "fWgtTitle" << int(Qt::RightButton) << false;
    QTest::newRow("middle") << "fWgtTitle" << int(Qt::MiddleButton) << false;
    // Labels on the title pass their mouse events on to the title area.
    QTest::newRow("left on title label") << "fLblTitle" << int(Qt::LeftButton) << true;
    QTest::newRow("left on close button") << "fBtnClose" << int(Qt::LeftButton) << false;
}

void TestWidgets::dragOnlyWithLeftButton()
{
    QFETCH(QString, target);
    QFETCH(int, button);
    QFETCH(bool, moves);
    // Rows store the button as an int; it is cast back to the button type here.
    const auto b = Qt::MouseButton(button);

    BaseMessageDialog dialog(QStringLiteral("Tips"), QStringLiteral("Drag me"), 1);
    dialog.move(100, 100);
    dialog.show();
    // Waits for an exposed window so that pos and the global mapping are settled before the press.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    auto *title = dialog.findChild<QWidget *>(target);
    QVERIFY(title);

    // The drag state lives in a child handler object, whose isDragging the test reads directly.
    auto *handler = dialog.findChild<OrvDragHandler *>();
    QVERIFY(handler);

    const QPoint press = title->mapToGlobal(QPoint(5, 5));
    // A press passes the same value as both the button and the held buttons.
    sendMouse(title, QEvent::MouseButtonPress, press, b, b);
    QCOMPARE(handler->isDragging(), moves);
    sendMouse(title, QEvent::MouseMove, press + QPoint(30, 40), Qt::NoButton, b);
    // The dialog moves by the cursor's offset from the press point, not by each step: the second
    // move to (-15, 5) puts it at start plus (-15, 5), not at the sum of both moves.
    QCOMPARE(dialog.pos(), moves ? start + QPoint(30, 40) : start);
    sendMouse(title, QEvent::MouseMove, press + QPoint(-15, 5), Qt::NoButton, b);
    QCOMPARE(dialog.pos(), moves ? start + QPoint(-15, 5) : start);
    // A release reports the released button and no buttons still held.
    sendMouse(title, QEvent::MouseButtonRelease, press + QPoint(-15, 5), b, Qt::NoButton);
    QVERIFY(!handler->isDragging());

    // After the release, moving no longer drags.
    const QPoint settled = dialog.pos();
    // No buttons are held, as after a real release, so the window must stay where the drag left
    // it.
    sendMouse(title, QEvent::MouseMove, press + QPoint(80, 80), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.pos(), settled);
    dialog.hide();
}

void TestWidgets::shadowWindow()
{
    // The check masks with these flags and needs all of them set; other flags may also be present.
    const Qt::WindowFlags wanted = Qt::Dialog | Qt::FramelessWindowHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    ShadowWidget<QDialog> dialog;
    ShadowWidget<QMainWindow> mainWindow;
    for (QWidget *w : {static_cast<QWidget *>(&dialog), static_cast<QWidget *>(&mainWindow)}) {
        QCOMPARE(w->windowFlags() & wanted, wanted);
        QVERIFY(w->testAttribute(Qt::WA_TranslucentBackground));
        // The 6-pixel margins reserve the ring where the shadow is painted.
        QCOMPARE(w->contentsMargins(), QMargins(6, 6, 6, 6));
    }

    // For a 200 by 100 window the corners are 6-pixel squares. Each side piece starts after its
    // first corner and is 89 long, one more than the 88 between corners, so it reaches the far
    // corner's first row or column: the left piece spans y 6..94, and the bottom-left corner
    // starts at 94.
    const QVector<QRect> r = OrvShadowPainter::targetRects(QSize(200, 100));
    QCOMPARE(r[OrvShadowPainter::LeftTop], QRect(0, 0, 6, 6));
    QCOMPARE(r[OrvShadowPainter::RightTop], QRect(194, 0, 6, 6));
    QCOMPARE(r[OrvShadowPainter::LeftBottom], QRect(0, 94, 6, 6));
    QCOMPARE(r[OrvShadowPainter::RightBottom], QRect(194, 94, 6, 6));
    QCOMPARE(r[OrvShadowPainter::Left], QRect(0, 6, 6, 89));
    QCOMPARE(r[OrvShadowPainter::Right], QRect(194, 6, 6, 89));
    QCOMPARE(r[OrvShadowPainter::Top], QRect(6, 0, 189, 6));
    QCOMPARE(r[OrvShadowPainter::Bottom], QRect(6, 94, 189, 6));
    QCOMPARE(OrvShadowPainter::imagePath(OrvShadowPainter::RightBottom),
             QStringLiteral(":/images/shadow/shadow-right-bottom"));
}

void TestWidgets::shadowFallbackIsSoft()
{
    // The test binary has no image resources, so the painter falls back to gradients.
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        OrvShadowPainter::paint(painter, image.size());
    }
    // On the 120 by 80 image, x 0 and 5 are the outer and inner columns of the left ring and x 119
    // and 114 those of the right; y works the same way with 0, 5, 74 and 79.
    auto alpha = [&image](int x, int y) { return qAlpha(image.pixel(x, y)); };
    // Each side fades from the content edge towards the window edge.
    QVERIFY(alpha(5, 40) > alpha(0, 40));
    QVERIFY(alpha(114, 40) > alpha(119, 40));
    QVERIFY(alpha(60, 5) > alpha(60, 0));
    QVERIFY(alpha(60, 74) > alpha(60, 79));
    QVERIFY(alpha(5, 40) > 0);
    QVERIFY(alpha(5, 5) > 0);
    // The content area is left alone.
    QCOMPARE(alpha(60, 40), 0);
}

void TestWidgets::frameStyleOverride_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("style");
    QTest::newRow("forced plain") << QByteArray("1") << int(OrvWindowFrame::Plain);
    QTest::newRow("forced shadow") << QByteArray("0") << int(OrvWindowFrame::Shadow);
    // Unset or unknown values leave it to the platform; the offscreen one blends.
    QTest::newRow("unset") << QByteArray() << int(OrvWindowFrame::Shadow);
    QTest::newRow("unknown value") << QByteArray("yes") << int(OrvWindowFrame::Shadow);
}

void TestWidgets::frameStyleOverride()
{
    QFETCH(QByteArray, value);
    QFETCH(int, style);
    // Both checks guard the assumption that, with no override, the offscreen platform reports a
    // compositor and so picks Shadow.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QVERIFY(OrvWindowFrame::compositorRunning());
    // Set before any window below is built, so each construction sees the override. It is restored
    // when the test returns, after the windows, which are declared later and so are destroyed
    // first.
    CompositorOverride env(value);
    QCOMPARE(int(OrvWindowFrame::style()), style);

    const bool plain = style == OrvWindowFrame::Plain;
    const int m = plain ? 1 : 6;
    // A plain frame takes a 1-pixel margin for its border line; a shadow frame takes the 6-pixel
    // shadow ring.
    QCOMPARE(OrvWindowFrame::margin(OrvWindowFrame::Style(style)), m);
    // Every frameless window of the console takes the same decision.
    ShadowWidget<QDialog> dialog;
    ShadowWidget<QMainWindow> mainWindow;
    BaseMessageDialog message(QStringLiteral("Tips"), QStringLiteral("text"), 0);
    BaseSetNameDialog name;
    OrvBaseDialog base;
    for (QWidget *w :
         std::initializer_list<QWidget *>{&dialog, &mainWindow, &message, &name, &base}) {
        // The class name tells which window failed.
        const QByteArray what = w->metaObject()->className();
        // Each window must be translucent exactly when the style is Shadow, and carry the style's
        // margin on all four sides.
        QVERIFY2(w->testAttribute(Qt::WA_TranslucentBackground) == !plain, what);
        QVERIFY2(w->contentsMargins() == QMargins(m, m, m, m), what);
        QVERIFY2(w->windowFlags() & Qt::FramelessWindowHint, what);
    }
    QCOMPARE(int(dialog.frameStyle()), style);
    QCOMPARE(dialog.frameMargin(), m);
}

void TestWidgets::frameEdgePixels_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<int>("window"); // 0 message dialog, 1 name dialog, 2 base dialog
    // Builds six rows, a plain and a shadow case for each of the three window kinds, named like
    // "plain message".
    for (int w = 0; w < 3; ++w) {
        const char *names[] = {"message", "name", "base"};
        QTest::newRow(qPrintable(QStringLiteral("plain %1").arg(QLatin1String(names[w]))))
            << true << w;
        QTest::newRow(qPrintable(QStringLiteral("shadow %1").arg(QLatin1String(names[w]))))
            << false << w;
    }
}

void TestWidgets::frameEdgePixels()
{
    QFETCH(bool, plain);
    QFETCH(int, window);
    // A literal value forces the style, so each row does not depend on the platform's own choice.
    CompositorOverride env(plain ? "1" : "0");
    std::unique_ptr<QWidget> w;
    // Each window kind is built behind a base pointer, so the same pixel checks apply to all
    // three.
    switch (window) {
    case 0:
        w = std::make_unique<BaseMessageDialog>(QStringLiteral("Tips"), QStringLiteral("text"), 0);
        break;
    case 1: w = std::make_unique<BaseSetNameDialog>(); break;
    default: w = std::make_unique<OrvBaseDialog>(); break;
    }
    w->resize(320, 200);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Converted to non-premultiplied ARGB32 so pixels compare directly with the border colour's
    // rgb(), which is fully opaque.
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    w->hide();
    // The grab must match the resized window, so the shadow or border lies inside the 320 by 200
    // area and not around it.
    QCOMPARE(img.size(), QSize(320, 200));
    const int x = img.width() / 2;
    const int y = img.height() / 2;
    // Midpoints of the left, right, top and bottom edges.
    const QPoint outer[] = {{0, y}, {img.width() - 1, y}, {x, 0}, {x, img.height() - 1}};
    // One pixel inside the left, right and bottom edges.
    const QPoint inner[] = {{1, y}, {img.width() - 2, y}, {x, img.height() - 2}};
    const QRgb border = OrvWindowFrame::borderColor().rgb();
    if (plain) {
        // A solid one-pixel line at each edge, the window's own ground right inside it.
        for (const QPoint &p : outer) {
            // On failure the message gives the point and the actual colour as #AARRGGBB.
            QVERIFY2(img.pixel(p) == border,
                     qPrintable(QStringLiteral("%1,%2: %3")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(QColor(img.pixel(p)).name(QColor::HexArgb))));
        }
        for (const QPoint &p : inner) {
            // Inside the border the window must be fully opaque and not the border colour, so the
            // line is exactly one pixel wide.
            QCOMPARE(qAlpha(img.pixel(p)), 255);
            QVERIFY2(img.pixel(p) != border,
                     qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        }
    } else {
        // Nearly clear at the outer edge, darker towards the content, never a solid band.
        for (const QPoint &p : outer)
            QVERIFY2(qAlpha(img.pixel(p)) < 40, qPrintable(QStringLiteral("%1,%2 alpha %3")
                                                               .arg(p.x())
                                                               .arg(p.y())
                                                               .arg(qAlpha(img.pixel(p)))));
        // Column 5 is the last of the 6-pixel ring: it must be darker than column 0 yet not
        // opaque, and column 6, the first content column, must be opaque.
        const int nearContent = qAlpha(img.pixel(5, y));
        QVERIFY2(nearContent > qAlpha(img.pixel(0, y)) && nearContent < 255,
                 qPrintable(QString::number(nearContent)));
        QCOMPARE(qAlpha(img.pixel(6, y)), 255);
    }
}

void TestWidgets::tableRowLookup()
{
    // Six rows by three columns: rows 0, 1, 2 and 5 get identifiers, row 3 is left empty and row 4
    // gets an item without one.
    QTableWidget table(6, 3);
    OrvDataViewCtrl ctrl(&table);
    // setId returns 0 on success and -1 when it cannot store, as for the unbound control below.
    QCOMPARE(ctrl.setId(0, 0, 7), 0);
    QCOMPARE(ctrl.setId(1, 0, 3), 0);
    QCOMPARE(ctrl.setId(2, 0, 7), 0);
    // Row 3 has no item; row 4 has a text item without an identifier.
    table.setItem(4, 0, new QTableWidgetItem(QStringLiteral("no id")));
    // Identifier 0 counts as a real identifier, distinct from the -1 that means none.
    QCOMPARE(ctrl.setId(5, 0, 0), 0);

    struct Case
    {
        int id;
        int row;
    };
    // A duplicate identifier gives its first matching row, so 7 finds row 0, not 2. An identifier
    // absent from column 0 gives -1, and so does -1 itself, even though empty rows report -1 from
    // idOfRow.
    const Case rows[] = {{7, 0}, {3, 1}, {0, 5}, {42, -1}, {-1, -1}};
    for (const Case &c : rows)
        QCOMPARE(ctrl.rowOfId(c.id), c.row);

    // Rows 3 and 4 have no identifier and report -1; row 6 is past the end and row -1 is negative,
    // and both also report -1.
    const Case ids[] = {{7, 0}, {3, 1}, {7, 2}, {-1, 3}, {-1, 4}, {0, 5}, {-1, 6}, {-1, -1}};
    for (const Case &c : ids)
        QCOMPARE(ctrl.idOfRow(c.row), c.id);

    // A new table has no current cell, so there is no row to read.
    QCOMPARE(ctrl.idOfCurrentRow(), -1);
    // The identifier comes from column 0 of the current row, whatever column is current.
    table.setCurrentCell(2, 1);
    QCOMPARE(ctrl.idOfCurrentRow(), 7);
    table.setCurrentCell(1, 2);
    QCOMPARE(ctrl.idOfCurrentRow(), 3);

    // A default-constructed control has no table, and every call on it reports -1.
    OrvDataViewCtrl unbound;
    QCOMPARE(unbound.idOfRow(0), -1);
    QCOMPARE(unbound.rowOfId(7), -1);
    QCOMPARE(unbound.idOfCurrentRow(), -1);
    QCOMPARE(unbound.setId(0, 0, 1), -1);
}

void TestWidgets::tableSetIdCreatesItem()
{
    QTableWidget table(3, 2);
    OrvDataViewCtrl ctrl(&table);
    // Cell (1, 0) starts empty, so setId must create the item.
    QVERIFY(!table.item(1, 0));
    QCOMPARE(ctrl.setId(1, 0, 11), 0);
    QVERIFY(table.item(1, 0));
    // The identifier is kept in the item's Qt::UserRole data.
    QCOMPARE(table.item(1, 0)->data(Qt::UserRole).toInt(), 11);
    QCOMPARE(ctrl.rowOfId(11), 1);

    // An existing item keeps its text and gets the new identifier.
    table.setItem(2, 0, new QTableWidgetItem(QStringLiteral("Lobby")));
    QCOMPARE(ctrl.setId(2, 0, 12), 0);
    QCOMPARE(table.item(2, 0)->text(), QStringLiteral("Lobby"));
    QCOMPARE(ctrl.idOfRow(2), 12);

    // Another column stores the identifier there; row lookups read column 0 only.
    QCOMPARE(ctrl.setId(0, 1, 13), 0);
    QCOMPARE(table.item(0, 1)->data(Qt::UserRole).toInt(), 13);
    QCOMPARE(ctrl.rowOfId(13), -1);

    // Row 3 and column 2 are one past the end, and row -1 is negative; each is refused with -1.
    QCOMPARE(ctrl.setId(3, 0, 14), -1);
    QCOMPARE(ctrl.setId(0, 2, 14), -1);
    QCOMPARE(ctrl.setId(-1, 0, 14), -1);
    // Refused calls do not add rows.
    QCOMPARE(table.rowCount(), 3);
}

void TestWidgets::tableLargeLookup()
{
    // Twenty thousand rows get identifiers from 100000 upward, so row r holds 100000 + r.
    const int rows = 20000;
    QTableWidget table(rows, 2);
    OrvDataViewCtrl ctrl(&table);
    for (int row = 0; row < rows; ++row)
        ctrl.setId(row, 0, 100000 + row);
    QElapsedTimer clock;
    clock.start();
    // The last row, a middle row and an absent identifier are looked up. The time is only logged,
    // not asserted, so slow lookups show in the output without failing the test.
    QCOMPARE(ctrl.rowOfId(100000 + rows - 1), rows - 1);
    QCOMPARE(ctrl.rowOfId(100000 + rows / 2), rows / 2);
    QCOMPARE(ctrl.rowOfId(7), -1);
    qInfo("three lookups over %d rows: %lld ms", rows, clock.elapsed());
}

// QTEST_MAIN supplies a main that creates the application object the widgets need; the moc include
// is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
