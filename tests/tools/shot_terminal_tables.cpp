// Takes the pictures of the terminal tables shown in the README: a form while its list is still
// on its way (the simulator delays its replies), and the amplifier table sorted by name with the
// tooltip of a cut name. Run under a real X server so the tooltip window is in the picture:
//   xvfb-run -a -s "-screen 0 1600x1000x24" bin/shot_terminal_tables <dir>
// With the offscreen platform the form alone is grabbed, without the tooltip.
#include <OrvManageCenter.h>
#include <OrvPlayerInfoForm.h>
#include <OrvTerBaseCtr.h>
#include <OrvTerminalInstall.h>
#include <SimServer.h>
#include <SimStore.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>

namespace {

void runUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The whole screen on a real X server (tooltips are windows of their own), else the form.
bool save(QWidget &form, const QString &path)
{
    const bool real = QGuiApplication::platformName() != QLatin1String("offscreen");
    QPixmap shot;
    if (real) {
        const QRect area = form.frameGeometry().adjusted(-2, -2, 2, 2);
        shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                            area.height());
    } else {
        shot = form.grab();
    }
    const bool ok = !shot.isNull() && shot.save(path, "PNG");
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(path), shot.width(),
                shot.height());
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    QDir::setCurrent(QDir::tempPath()); // remembered column widths stay out of the pictures
    QTranslator translator;
    if (translator.load(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/translate/zh.qm")))
        QApplication::installTranslator(&translator);

    sim::SimOptions o;
    o.port = 0;
    o.verbose = false;
    sim::SimServer server(o);
    if (!server.start())
        return 1;
    server.store().exec("update ipamp set name = '教学楼东侧三层走廊吸顶扬声器（靠近楼梯间和多媒体"
                        "教室）' where terminalId = 5");
    auto *center = new OrvManageCenter; // the list managers keep it for the process
    orvInstallTerminalManagers(center);
    center->setServer("127.0.0.1", server.port());
    center->setUser("admin", "admin123");
    center->startWorker();
    runUntil([&] { return center->state() == StateLoggedIn; }, 5000);
    if (center->state() != StateLoggedIn)
        return 1;

    bool ok = true;
    {
        server.setReplyDelayMs(3000);
        OrvPlayerInfoForm form;
        form.resize(1100, 520);
        form.move(40, 40);
        // Taken from inside the blocking list request, after the busy cursor came up.
        QTimer::singleShot(1200, &form, [&] {
            ok = save(form, dir + QStringLiteral("/loading-table.png")) && ok;
        });
        form.show();
        runUntil([&] { return form.showAllCount() > 0; }, 10000);
        server.setReplyDelayMs(0);
    }
    {
        OrvPlayerInfoForm form;
        form.resize(1100, 520);
        form.move(40, 40);
        form.show();
        runUntil([&] { return form.showAllCount() > 0; }, 5000);
        QTableView *view = form.tableView();
        view->sortByColumn(0, Qt::AscendingOrder);
        form.controller()->selectIds({5});
        view->scrollTo(view->model()->index(form.controller()->rowOfId(5), 0));
        runUntil([] { return false; }, 300);
        const QRect cell = view->visualRect(view->model()->index(form.controller()->rowOfId(5), 0));
        const QPoint at = cell.center();
        QHelpEvent tip(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &tip);
        runUntil([] { return false; }, 700);
        ok = save(form, dir + QStringLiteral("/sorted-table-tooltip.png")) && ok;
    }
    center->stopWorker();
    std::fflush(nullptr);
    std::_Exit(ok ? 0 : 1);
}
