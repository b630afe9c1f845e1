// The console's compiled-in resources and its translation file: every picture the forms ask
// for exists at its size, the style sheet parses and reaches the widgets it names, and zh.qm
// translates what zh.ts says.

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <vector>

#ifndef ORV_RESOURCES_DIR
#error "ORV_RESOURCES_DIR must name the resources source directory"
#endif
#ifndef ORV_QM_FILE
#error "ORV_QM_FILE must name the compiled translation"
#endif
#if !defined(ORV_SOURCE_DIR) || !defined(ORV_LUPDATE) || !defined(ORV_LCONVERT)
#error "ORV_SOURCE_DIR, ORV_LUPDATE and ORV_LCONVERT must be defined"
#endif

namespace {

// Resource path of the console's style sheet. It is read both by styleSheetText and by
// styleSheetIsAsciiAndParses.
const char *const kStyleSheet = ":/files/talkback_center.css";

// A global, because qInstallMessageHandler takes a plain function. collectMessages appends every
// message whatever its type, and MessageCapture clears the list when it starts.
QStringList g_messages;

void collectMessages(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

// Captures Qt's warnings for the lifetime of the object.
class MessageCapture
{
public:
    // The previous handler is saved before the list is cleared and reinstalled by the destructor,
    // so captures restore handlers in reverse order when they nest.
    MessageCapture() : m_previous(qInstallMessageHandler(collectMessages)) { g_messages.clear(); }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }

    QStringList parseFailures() const
    {
        // Only messages containing "Could not parse" count as failures.
        // parseCheckCatchesBrokenSheet shows that a broken sheet really produces such a message.
        return g_messages.filter(QStringLiteral("Could not parse"));
    }

private:
    QtMessageHandler m_previous;
};

// Returns an empty string when the resource cannot be opened. Callers check isEmpty, so a missing
// sheet fails their test instead of passing unstyled.
QString styleSheetText()
{
    QFile f(QString::fromLatin1(kStyleSheet));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The console reads it the same way.
    return QString::fromLatin1(f.readAll());
}

// Forces style sheet parsing and polishing of a small widget tree.
void polishTree(QWidget *root)
{
    // findChildren searches recursively by default, so the root and every descendant get polished,
    // and the application sheet is applied to the whole tree before anything is checked.
    root->ensurePolished();
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *w : children)
        w->ensurePolished();
}

// Compares only the red, green and blue channels, each within tolerance, and ignores alpha.
// Example: actual #33414A against "#334148" differs by 2 in blue, which passes at the default
// tolerance of 2.
bool near(QRgb actual, const char *expected, int tolerance = 2)
{
    const QColor e(QString::fromLatin1(expected));
    return qAbs(qRed(actual) - e.red()) <= tolerance &&
           qAbs(qGreen(actual) - e.green()) <= tolerance &&
           qAbs(qBlue(actual) - e.blue()) <= tolerance;
}

// Formats a pixel as #rrggbb for failure messages, so a failed colour check shows what was
// actually drawn.
QString hex(QRgb c)
{
    return QColor(c).name();
}

// One message of a .ts file, with the context it appeared under and the state its translation
// element declares.
struct TsMessage
{
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
    bool gone = false; // obsolete or vanished: no longer in the sources
};

// Walks start elements in document order. "name" sets the context for the messages that follow,
// "message" resets the current entry, "source" fills it, and "translation" completes it and pushes
// it. A message without a translation element is never emitted.
std::vector<TsMessage> readTs(const QString &path, QString *error)
{
    std::vector<TsMessage> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open ") + path;
        return out;
    }
    QXmlStreamReader xml(&f);
    QString context;
    TsMessage current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            // readElementText consumes everything up to the matching end element, so text inside
            // name never reaches the later branches.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            current = TsMessage();
            current.context = context;
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const auto type = xml.attributes().value(QLatin1String("type"));
            // Both flags come from the type attribute. A missing attribute, or any other type,
            // leaves both false, which counts as a finished translation.
            current.unfinished = type == QLatin1String("unfinished");
            current.gone = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            current.translation = xml.readElementText();
            // The copy is pushed at the translation element, so the source must come before the
            // translation inside each message or it is recorded empty.
            out.push_back(current);
        }
    }
    // On an XML error, the messages read so far are still returned. error is only written on
    // failure, so callers must pass it in empty.
    if (xml.hasError())
        *error = xml.errorString();
    return out;
}

// Runs a Qt tool; an empty result means it went well, otherwise what went wrong.
QString runTool(const QString &program, const QStringList &arguments, const QString &workDir)
{
    // Output and error channels are merged, so readAll returns everything the tool printed for the
    // failure text. A timeout after 60 s, a crash and a non-zero exit code all count as failure.
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
    return QString();
}

// The English source texts lupdate finds under sourceDirs (relative to workDir) that the
// project's .ts files leave without a finished translation, as "context / text". lupdate
// reads the sources the way the translation is built from them, so QT_TRANSLATE_NOOP tables
// and .ui texts are seen as well as tr() calls.
QStringList untranslatedEnglish(const QString &workDir, const QStringList &sourceDirs,
                                QString *error)
{
    // The merged file lives in a QTemporaryDir, so it is deleted when the function returns,
    // whatever the outcome.
    QTemporaryDir tmp;
    const QString merged = tmp.filePath(QStringLiteral("all.ts"));
    QStringList tsFiles;
    // Every zh*.ts file is merged into one with lconvert. A text translated in any of them then
    // counts as translated. An empty match is reported instead of passing with nothing checked.
    QDirIterator it(QStringLiteral(ORV_RESOURCES_DIR "/translate"), {QStringLiteral("zh*.ts")},
                    QDir::Files);
    while (it.hasNext())
        tsFiles << it.next();
    if (tsFiles.isEmpty()) {
        *error = QStringLiteral("no .ts files");
        return {};
    }
    *error = runTool(QStringLiteral(ORV_LCONVERT),
                     QStringList{QStringLiteral("-i")} + tsFiles +
                         QStringList{QStringLiteral("-o"), merged},
                     workDir);
    if (!error->isEmpty())
        return {};
    *error = runTool(QStringLiteral(ORV_LUPDATE),
                     QStringList{QStringLiteral("-silent"), QStringLiteral("-recursive")} +
                         sourceDirs + QStringList{QStringLiteral("-ts"), merged},
                     workDir);
    if (!error->isEmpty())
        return {};
    const auto messages = readTs(merged, error);
    // han matches any character in the given CJK range, so a Chinese source text is skipped. word
    // needs two ASCII letters in a row, so a text like "1:" is skipped too.
    const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList left;
    for (const TsMessage &m : messages) {
        // Texts lupdate no longer finds in the sources are ignored. An English text is reported
        // when its translation is unfinished or blank after trimming. For example, "Close" is not
        // reported as long as some zh*.ts file already translates it.
        if (m.gone || han.match(m.source).hasMatch() || !word.match(m.source).hasMatch())
            continue;
        if (m.unfinished || m.translation.trimmed().isEmpty())
            left << m.context + QStringLiteral(" / ") + m.source;
    }
    return left;
}

} // namespace

class tst_Resources : public QObject
{
    Q_OBJECT

private slots:
    void imageSize_data();
    void imageSize();
    void shadowFadesOutward_data();
    void shadowFadesOutward();
    void everyRenderedIconIsCompiledIn();
    void everyIconHasItsSource();
    void styleSheetIsAsciiAndParses();
    void parseCheckCatchesBrokenSheet();
    void styleSheetPicturesExist();
    void styleSheetReachesMainWindowParts();
    void translationKnowsTerminalManage();
    void translationMatchesTsFile();
    void everyEnglishSourceTextIsTranslated();
    void untranslatedCheckFindsNewText();
    void namesAgreeAcrossButtonListAndDialog_data();
    void namesAgreeAcrossButtonListAndDialog();
};

// Each row names a compiled-in picture, its exact size and whether its top-left corner must be
// transparent. The add helper defaults that flag to true.
void tst_Resources::imageSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("clearCorner"); // drawn on a transparent ground

    auto add = [](const QString &path, int w, int h, bool clear = true) {
        // The row is named after the resource path, so a failing row names the picture it checked.
        QTest::newRow(qPrintable(path)) << path << w << h << clear;
    };
    add(QStringLiteral(":/images/info18x18.png"), 18, 18);
    add(QStringLiteral(":/images/info32x32.png"), 32, 32);
    add(QStringLiteral(":/images/edit20x20.png"), 20, 20);

    // These names all become :/images/<name>.png with a 32x32 size and a transparent corner.
    const char *const big[] = {
        "top_task32px", "top_terminal32px",  "top_setting32px", "top_log32px", "top_record",
        "player_term",  "server_mic",        "call_mic",        "alarm_info",  "plate_svr",
        "event_svr",    "term_tts",          "term_m12",        "term_falarm", "task_ss",
        "task_manual",  "task_timer",        "task_sdk",        "media_mgr",   "server_group",
        "region_mgr",   "parameter_setting", "userlog",         "talklog",     "termlog",
        "talk_record"};
    for (const char *name : big)
        add(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)), 32, 32);

    const char *const small[] = {"folder",  "file", "up",     "online", "offline", "busy",
                                 "refresh", "add",  "delete", "edit",   "search"};
    for (const char *name : small)
        add(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)), 16, 16);

    // Four buttons times three states give twelve 23x25 rows. Only the normal state checks the
    // corner.
    const char *const windowButtons[] = {"maximize", "show_normal", "minimize", "close"};
    const char *const states[] = {"normal", "hover", "pressed"};
    for (const char *b : windowButtons) {
        for (const char *s : states) {
            // Hover and pressed pictures fill the whole button with their own ground.
            add(QStringLiteral(":/images/button/%1_btn_%2.png")
                    .arg(QLatin1String(b), QLatin1String(s)),
                23, 25, qstrcmp(s, "normal") == 0);
        }
    }

    add(QStringLiteral(":/images/close.png"), 37, 17);
    add(QStringLiteral(":/images/close_hover.png"), 37, 17);
    add(QStringLiteral(":/images/close_pressed.png"), 37, 17);
    add(QStringLiteral(":/images/dialog_header.png"), 300, 30, false);

    // Shadow pieces are addressed without a .png extension, matching the chop in
    // everyRenderedIconIsCompiledIn. Their corners are not checked.
    add(QStringLiteral(":/images/shadow/shadow-left"), 6, 16, false);
    add(QStringLiteral(":/images/shadow/shadow-right"), 6, 16, false);
    add(QStringLiteral(":/images/shadow/shadow-top"), 16, 6, false);
    add(QStringLiteral(":/images/shadow/shadow-bottom"), 16, 6, false);
    add(QStringLiteral(":/images/shadow/shadow-left-top"), 6, 6, false);
    add(QStringLiteral(":/images/shadow/shadow-right-top"), 6, 6, false);
    add(QStringLiteral(":/images/shadow/shadow-left-bottom"), 6, 6, false);
    add(QStringLiteral(":/images/shadow/shadow-right-bottom"), 6, 6, false);
}

// Existence is checked first, so a missing resource is reported by its path rather than as a
// confusing null-image failure.
void tst_Resources::imageSize()
{
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(int, height);

    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QImage img(path);
    QVERIFY2(!img.isNull(), qPrintable(path + QStringLiteral(" does not load")));
    QFETCH(bool, clearCorner);
    QCOMPARE(img.size(), QSize(width, height));
    if (clearCorner) {
        // The alpha channel is required before the corner is sampled, because a format without
        // alpha reads as fully opaque everywhere and would fail with a less helpful message.
        QVERIFY2(img.hasAlphaChannel(), qPrintable(path));
        // Anti-aliased rounded corners leave a trace of colour at most.
        QVERIFY2(qAlpha(img.pixel(0, 0)) < 16, qPrintable(path));
    }
}

void tst_Resources::shadowFadesOutward_data()
{
    // For each piece: a point on the side that touches the window and one on the outer edge.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("inner");
    QTest::addColumn<QPoint>("outer");
    // The side pieces are 6 pixels thick, so 5 is the last index and 0 the first. The value 8 is
    // the middle of the 16-pixel length.
    QTest::newRow("left") << "shadow-left" << QPoint(5, 8) << QPoint(0, 8);
    QTest::newRow("right") << "shadow-right" << QPoint(0, 8) << QPoint(5, 8);
    QTest::newRow("top") << "shadow-top" << QPoint(8, 5) << QPoint(8, 0);
    QTest::newRow("bottom") << "shadow-bottom" << QPoint(8, 0) << QPoint(8, 5);
    QTest::newRow("left-top") << "shadow-left-top" << QPoint(5, 5) << QPoint(0, 0);
    QTest::newRow("right-top") << "shadow-right-top" << QPoint(0, 5) << QPoint(5, 0);
    QTest::newRow("left-bottom") << "shadow-left-bottom" << QPoint(5, 0) << QPoint(0, 5);
    QTest::newRow("right-bottom") << "shadow-right-bottom" << QPoint(0, 0) << QPoint(5, 5);
}

void tst_Resources::shadowFadesOutward()
{
    QFETCH(QString, name);
    QFETCH(QPoint, inner);
    QFETCH(QPoint, outer);

    // Converting to ARGB32 makes qAlpha read a real alpha value whatever format the file was
    // stored in.
    const QImage img =
        QImage(QStringLiteral(":/images/shadow/") + name).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!img.isNull());
    const int in = qAlpha(img.pixel(inner));
    const int out = qAlpha(img.pixel(outer));
    // The inner point must be at least 40 opaque and the outer one at most 10, so opacity falls
    // off from the window side outward.
    QVERIFY2(in >= 40, qPrintable(QStringLiteral("inner alpha %1").arg(in)));
    QVERIFY2(out <= 10, qPrintable(QStringLiteral("outer alpha %1").arg(out)));
    // A shadow, not a coloured band.
    QVERIFY(qRed(img.pixel(inner)) < 40);
}

// Maps every PNG in the source images directory to its resource path and requires it to be
// compiled in.
void tst_Resources::everyRenderedIconIsCompiledIn()
{
    const QString imagesDir = QStringLiteral(ORV_RESOURCES_DIR "/images");
    QDirIterator it(imagesDir, {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int seen = 0;
    while (it.hasNext()) {
        const QString rel = QDir(imagesDir).relativeFilePath(it.next());
        QString resource = QStringLiteral(":/images/") + rel;
        if (rel.startsWith(QLatin1String("shadow/")))
            resource.chop(4); // the shadow pieces are known without their extension
        QVERIFY2(QFile::exists(resource), qPrintable(resource + QStringLiteral(" not in qrc")));
        ++seen;
    }
    // seen > 0 keeps an empty or wrongly configured directory from passing without checking
    // anything.
    QVERIFY(seen > 0);
}

// A two-way check between icons-src and images. Every SVG needs a PNG at the same relative path,
// and every PNG needs an SVG. chopped(4) strips the four-character extension on both sides, so the
// names compare directly.
void tst_Resources::everyIconHasItsSource()
{
    const QDir src(QStringLiteral(ORV_RESOURCES_DIR "/icons-src"));
    const QDir png(QStringLiteral(ORV_RESOURCES_DIR "/images"));
    QStringList svgs;
    QDirIterator it(src.path(), {QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        svgs << src.relativeFilePath(it.next()).chopped(4);
    QVERIFY(!svgs.isEmpty());
    for (const QString &s : svgs) {
        QVERIFY2(QFile::exists(png.filePath(s + QStringLiteral(".png"))),
                 qPrintable(s + QStringLiteral(".svg was never rendered")));
    }
    QDirIterator pit(png.path(), {QStringLiteral("*.png")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (pit.hasNext()) {
        const QString rel = png.relativeFilePath(pit.next()).chopped(4);
        // This also covers the shadow pieces under images/shadow, so each of them needs its own
        // SVG.
        QVERIFY2(svgs.contains(rel), qPrintable(rel + QStringLiteral(".png has no SVG source")));
    }
}

void tst_Resources::styleSheetIsAsciiAndParses()
{
    QFile f(QString::fromLatin1(kStyleSheet));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The size floor of 1000 bytes catches a truncated or empty file. Any byte at 0x80 or above
    // fails with its offset, because the console decodes the sheet as Latin-1.
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.size() > 1000);
    for (int i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        QVERIFY2(c < 0x80, qPrintable(QStringLiteral("non-ASCII byte at offset %1").arg(i)));
    }

    MessageCapture capture;
    // Parse warnings only appear once widgets are polished, so a sample button and table are built
    // under the sheet. The sheet is cleared before asserting, so a failure cannot leave it applied
    // for later tests.
    qApp->setStyleSheet(QString::fromLatin1(bytes));
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(new QPushButton(QStringLiteral("ok")));
    layout->addWidget(new QTableWidget(3, 3));
    polishTree(&w);
    qApp->setStyleSheet(QString());
    QVERIFY2(capture.parseFailures().isEmpty(), qPrintable(capture.parseFailures().join('\n')));
}

void tst_Resources::parseCheckCatchesBrokenSheet()
{
    // Proves the check above can fail: Qt reports a sheet it cannot read.
    MessageCapture capture;
    // The braces are unbalanced, which must make Qt print a parse warning while the label is
    // polished.
    qApp->setStyleSheet(QStringLiteral("QWidget { color: #334148; \nQLabel } } {"));
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(new QLabel(QStringLiteral("x")));
    polishTree(&w);
    qApp->setStyleSheet(QString());
    QVERIFY(!capture.parseFailures().isEmpty());
}

void tst_Resources::styleSheetPicturesExist()
{
    const QString css = styleSheetText();
    QVERIFY(!css.isEmpty());
    // The captured group is everything between the parentheses, trimmed. A quoted url would start
    // with a quote and fail the resource-path check, so the sheet has to use unquoted resource
    // urls.
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    int count = 0;
    for (auto it = url.globalMatch(css); it.hasNext();) {
        const QString path = it.next().captured(1).trimmed();
        QVERIFY2(path.startsWith(QLatin1String(":/")),
                 qPrintable(path + QStringLiteral(" is not a resource path")));
        QVERIFY2(!QImage(path).isNull(), qPrintable(path + QStringLiteral(" does not load")));
        ++count;
    }
    // At least 20 loadable urls must be found, so a regex that stops matching cannot pass with
    // zero checks.
    QVERIFY(count >= 20);
}

// Builds the main window's skeleton with the object names and formButton property the sheet
// selects on. It then screenshots it and samples pixels and palettes to prove the rules reach each
// part.
void tst_Resources::styleSheetReachesMainWindowParts()
{
    qApp->setStyleSheet(styleSheetText());

    // The skeleton of the main window, with the object names the sheet styles.
    QWidget body;
    body.setObjectName(QStringLiteral("windowBody"));
    auto *outer = new QVBoxLayout(&body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *titleBar = new QWidget;
    titleBar->setObjectName(QStringLiteral("titleBar"));
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(8, 0, 0, 0);
    auto *titleLabel = new QLabel(QStringLiteral("Manager Center"));
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleRow->addWidget(titleLabel, 1);
    auto *btnMax = new QPushButton;
    btnMax->setObjectName(QStringLiteral("btnMax"));
    titleRow->addWidget(btnMax);
    outer->addWidget(titleBar);

    auto *middle = new QHBoxLayout;
    auto *categories = new QListWidget;
    categories->setObjectName(QStringLiteral("categoryList"));
    categories->addItem(QStringLiteral("Terminal Manage"));
    middle->addWidget(categories);
    auto *stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("pageStack"));
    auto *page = new QWidget;
    auto *pageRow = new QHBoxLayout(page);
    auto *current = new QToolButton;
    auto *other = new QToolButton;
    for (QToolButton *b : {current, other}) {
        b->setProperty("formButton", true);
        b->setText(QStringLiteral("Player"));
        b->setIcon(QIcon(QStringLiteral(":/images/player_term.png")));
        pageRow->addWidget(b);
    }
    current->setEnabled(false); // the form on show
    auto *table = new QTableWidget(4, 2);
    pageRow->addWidget(table);
    stack->addWidget(page);
    middle->addWidget(stack, 1);
    outer->addLayout(middle, 1);

    body.resize(900, 500);
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    const QImage shot = body.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // Maps a point from a child widget's coordinates into body coordinates, then reads the
    // screenshot there.
    auto at = [&](QWidget *w, QPoint p) { return shot.pixel(w->mapTo(&body, p)); };

    // Sampled two pixels below the top of the bar, halfway across.
    const QRgb bar = at(titleBar, QPoint(titleBar->width() / 2, 2));
    QVERIFY2(near(bar, "#334148"), qPrintable(hex(bar)));
    QCOMPARE(titleLabel->palette().color(QPalette::WindowText), QColor(Qt::white));

    // The maximize picture's top edge is a white bar at rows 8 and 9.
    const QRgb glyph = at(btnMax, QPoint(11, 9));
    QVERIFY2(near(glyph, "#FFFFFF", 30), qPrintable(hex(glyph)));
    // The button must take the 23x25 size of its pictures, the same size imageSize requires for
    // the window-button images.
    QCOMPARE(btnMax->size(), QSize(23, 25));

    // The current form's button reads as selected, the others lie flat on the page.
    const QPoint side(4, current->height() / 2);
    const QRgb selected = at(current, side);
    const QRgb flat = at(other, side);
    QVERIFY2(near(selected, "#FDEBD3"), qPrintable(hex(selected)));
    QVERIFY2(near(flat, "#F4F6F7"), qPrintable(hex(flat)));
    // The underline is sampled two pixels above the bottom edge, halfway across the current
    // button.
    const QRgb underline = at(current, QPoint(current->width() / 2, current->height() - 2));
    QVERIFY2(near(underline, "#F29B30"), qPrintable(hex(underline)));
    // current is disabled, so its text colour comes from the Disabled palette group.
    QCOMPARE(current->palette().color(QPalette::Disabled, QPalette::ButtonText),
             QColor(QStringLiteral("#25313A")));
    QCOMPARE(current->iconSize(), QSize(32, 32));
    QCOMPARE(current->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    QCOMPARE(categories->iconSize(), QSize(32, 32));
    QVERIFY(table->alternatingRowColors());

    // The sheet is cleared so later tests start without it.
    body.hide();
    qApp->setStyleSheet(QString());
}

void tst_Resources::translationKnowsTerminalManage()
{
    QTranslator tr;
    QVERIFY2(tr.load(QStringLiteral(ORV_QM_FILE)), ORV_QM_FILE);
    QCOMPARE(tr.translate("InfoCenterMgr", "Terminal Manage"), QString::fromUtf8("终端管理"));
    // The category caption carries a trailing blank; the blank is part of the key.
    QCOMPARE(tr.translate("InfoCenterMgr", "Advanced Setup "), QString::fromUtf8("高级设置"));
    // The key without the trailing blank must find nothing, which proves that keys are matched
    // exactly.
    QVERIFY(tr.translate("InfoCenterMgr", "Advanced Setup").isEmpty());
    // Through the application, as tr() in the main window would see it.
    QVERIFY(QCoreApplication::installTranslator(&tr));
    QCOMPARE(QCoreApplication::translate("BaseSetNameDialog", "Set Name"),
             QString::fromUtf8("设置名称"));
    // The translator is removed before it goes out of scope, so later translate calls see no
    // Chinese.
    QCoreApplication::removeTranslator(&tr);
}

void tst_Resources::translationMatchesTsFile()
{
    QString error;
    const auto messages = readTs(QStringLiteral(ORV_RESOURCES_DIR "/translate/zh.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.empty());

    QTranslator tr;
    QVERIFY(tr.load(QStringLiteral(ORV_QM_FILE)));
    // The .qm must be no older than zh.ts, so a translation that was edited but not rebuilt fails
    // here.
    QVERIFY(QFileInfo(QStringLiteral(ORV_QM_FILE)).lastModified() >=
            QFileInfo(QStringLiteral(ORV_RESOURCES_DIR "/translate/zh.ts")).lastModified());
    // Each translation must contain at least one character in the range 4e00–9fff. This is a
    // narrower range than the 3400 start used in untranslatedEnglish.
    const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const TsMessage &m : messages) {
        const QString where = m.context + QStringLiteral(" / \"") + m.source + '"';
        QVERIFY2(!m.unfinished, qPrintable(where + QStringLiteral(" is unfinished")));
        QVERIFY2(han.match(m.translation).hasMatch(),
                 qPrintable(where + QStringLiteral(" has no Chinese translation")));
        // The compiled translation must return exactly the text zh.ts gives for the same context
        // and source.
        QCOMPARE(tr.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData()),
                 m.translation);
    }
}

void tst_Resources::everyEnglishSourceTextIsTranslated()
{
    const QDir root(QStringLiteral(ORV_SOURCE_DIR));
    QStringList dirs;
    // Only the listed directories that exist are scanned. shell is required, so a wrong
    // ORV_SOURCE_DIR cannot pass by scanning nothing.
    for (const char *d : {"shell", "terminals", "tasks", "media", "admin", "session"}) {
        if (root.exists(QLatin1String(d)))
            dirs << QLatin1String(d);
    }
    QVERIFY(dirs.contains(QStringLiteral("shell")));
    QString error;
    const QStringList left = untranslatedEnglish(root.path(), dirs, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("English texts without a translation:\n") +
                                        left.join('\n')));
}

void tst_Resources::untranslatedCheckFindsNewText()
{
    // A source with one new English text, one English text zh.ts knows already, one Chinese
    // text and one without words: only the new English text is reported.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("src")));
    QFile f(dir.filePath(QStringLiteral("src/Fixture.cpp")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The fixture is a single source file in a fresh directory, so lupdate sees only these four
    // texts. The expected result holds only while some zh*.ts file translates "Close" under
    // InfoCenterMgr.
    f.write("#include <QCoreApplication>\n"
            "const char *const kTexts[] = {\n"
            "    QT_TRANSLATE_NOOP(\"InfoCenterMgr\", \"A text nobody translated\"),\n"
            "    QT_TRANSLATE_NOOP(\"InfoCenterMgr\", \"Close\"),\n"
            "    QT_TRANSLATE_NOOP(\"InfoCenterMgr\", \"\xe9\x9f\xb3\xe6\xba\x90\"),\n"
            "    QT_TRANSLATE_NOOP(\"InfoCenterMgr\", \"1:\")};\n");
    f.close();
    QString error;
    const QStringList left = untranslatedEnglish(dir.path(), {QStringLiteral("src")}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(left, QStringList{QStringLiteral("InfoCenterMgr / A text nobody translated")});
}

// Each row names the text a widget asks for and the Chinese text its translation must equal
// (whole) or contain. This keeps one device's name the same on its button, its list and its
// dialog.
void tst_Resources::namesAgreeAcrossButtonListAndDialog_data()
{
    // Each row: a text as the operator sees it and a text that must contain it.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("whole"); // equal rather than contained

    const QString emergency = QString::fromUtf8("紧急话筒");
    // The emergency button, list and dialog must all show the same name, and the button shows
    // exactly that name.
    QTest::newRow("emergency button") << "InfoCenterMgr"
                                      << "Emergency Mic" << emergency << true;
    QTest::newRow("emergency list") << "OrvM04InfoForm"
                                    << "Mic04 Panel List" << emergency << false;
    QTest::newRow("emergency dialog") << "OrvM04SettingDialog"
                                      << "Paging Panel Settings" << emergency << false;
    // The call panels keep their own name.
    const QString paging = QString::fromUtf8("寻呼话筒");
    QTest::newRow("paging button") << "InfoCenterMgr"
                                   << "Call Mic" << paging << true;
    QTest::newRow("paging list") << "OrvM02InfoForm"
                                 << "Mic02 Panel List" << paging << false;
    QTest::newRow("paging dialog") << "OrvM02SettingDialog"
                                   << "Paging Panel Settings" << paging << false;
    QTest::newRow("station sources")
        << "OrvM11SettingDialog"
        << "Station's Sound Sources" << QString::fromUtf8("音源列表") << true;
    const QString emptyName = QString::fromUtf8("名称不能为空！");
    // The same empty-name warning must read identically in all three dialogs.
    for (const char *ctx : {"BaseSetNameDialog", "OrvM04SettingDialog", "OrvM11SettingDialog"})
        QTest::newRow(ctx) << ctx << "The name cannot be empty!" << emptyName << true;
    QTest::newRow("name dialog ok") << "BaseSetNameDialog"
                                    << "OK" << QString::fromUtf8("确认") << true;
    QTest::newRow("name dialog cancel") << "BaseSetNameDialog"
                                        << "Cancel" << QString::fromUtf8("取消") << true;
    QTest::newRow("unbuilt page") << "InfoCenterMgr"
                                  << "This feature is not available in this build."
                                  << QString::fromUtf8("尚未开放") << false;
}

void tst_Resources::namesAgreeAcrossButtonListAndDialog()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QFETCH(bool, whole);
    QTranslator tr;
    QVERIFY(tr.load(QStringLiteral(ORV_QM_FILE)));
    // An unknown context or source yields an empty string. That fails the whole comparisons and,
    // since every expected text is non-empty, the contains checks as well.
    const QString shown = tr.translate(context.toUtf8().constData(), source.toUtf8().constData());
    if (whole)
        QCOMPARE(shown, expected);
    else
        QVERIFY2(shown.contains(expected), qPrintable(shown));
    // "终端列表" names the terminal lists of the forms, not a station's own sound sources.
    if (context == QLatin1String("OrvM11SettingDialog"))
        QVERIFY(!shown.contains(QString::fromUtf8("终端列表")));
}

QTEST_MAIN(tst_Resources)
#include "tst_resources.moc"
