/*
 * Builds the frameless main window and keeps it in step with the server clock. A category list on
 * the left picks one page of form buttons in m_pages, and a button shows its form in m_formStack
 * below. kButtons is indexed by FormSlot and gives each form its caption, icon and registered
 * name. Forms are created from OrvFormRegistry on first use and then kept in m_forms; m_marked
 * tracks the button of the form on show. The constructor reads the server time once, and a 1000 ms
 * timer drives clockTick from then on. maxWindow and normalWindow swap the geometry, the margins
 * and the title-bar buttons between them.
 */
#include "InfoCenterMgr.h"

#include "OrvAppConfig.h"
#include "OrvTitleDClicked.h"

#include <OrvDragHandler.h>
#include <OrvFormNames.h>
#include <OrvFormRegistry.h>
#include <OrvManageCenter.h>
#include <OrvStatusRegistry.h>

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// One row of kButtons: the form's button text, its resource icon (also used for the button's
// disabled look) and its registry name.
struct ButtonInfo
{
    const char *caption; // English captions pass through the translator
    const char *icon;
    const char *form; // the name the form is registered under
};

// Indexed by FormSlot, so the order must follow the enum: kButtons[MediaForm], index 9, is the
// "Media Mgr" row. The array holds FormCount (20) rows, and any row left out would be zero-filled.
const ButtonInfo kButtons[InfoCenterMgr::FormCount] = {
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Player"), ":/images/player_term.png",
     OrvFormNames::Player},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Server Mic"), ":/images/server_mic.png",
     OrvFormNames::Mic},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "TTS"), ":/images/term_tts.png", OrvFormNames::Tts},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Capture"), ":/images/plate_svr.png",
     OrvFormNames::Capture},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Call Mic"), ":/images/call_mic.png", OrvFormNames::M02},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Emergency Mic"), ":/images/alarm_info.png",
     OrvFormNames::M04},
    {"移动设备", ":/images/term_m12.png", OrvFormNames::M12},
    {"消防联动", ":/images/term_falarm.png", OrvFormNames::FAlarm},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Server Group"), ":/images/server_group.png",
     OrvFormNames::MicGroup},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Media Mgr"), ":/images/media_mgr.png",
     OrvFormNames::Media},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Region Mgr"), ":/images/region_mgr.png",
     OrvFormNames::Region},
    {"音源管理", ":/images/task_ss.png", OrvFormNames::SsTask},
    {"消防/人工", ":/images/task_manual.png", OrvFormNames::ManualTask},
    {"定时任务", ":/images/task_timer.png", OrvFormNames::TimerTask},
    {"对接任务", ":/images/task_sdk.png", OrvFormNames::SdkTask},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "System Setting"), ":/images/parameter_setting.png",
     OrvFormNames::SystemSet},
    {"用户日志", ":/images/userlog.png", OrvFormNames::UserLog},
    {"广播日志", ":/images/talklog.png", OrvFormNames::TalkLog},
    {"终端日志", ":/images/termlog.png", OrvFormNames::TermLog},
    {QT_TRANSLATE_NOOP("InfoCenterMgr", "Talkback Record"), ":/images/talk_record.png",
     OrvFormNames::TalkRecord},
};

// A form button is never narrower than its icon and caption need (a caption cut or run into
// the next button reads wrong), and the buttons of a row share one width where they can.
class FormButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    // Floor for the button width; a wider caption still widens the button.
    static constexpr int kUsualWidth = 96;

    QSize sizeHint() const override
    {
        QSize s = QToolButton::sizeHint();
        // A hint of 70 becomes 96, while a caption needing 120 keeps 120.
        s.setWidth(qMax(s.width(), kUsualWidth));
        return s;
    }
    // Equal to sizeHint, so a layout never squeezes a button below its full size; the scroll areas
    // take up the shortfall instead.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The first form each category opens.
const InfoCenterMgr::FormSlot kFirstForm[] = {InfoCenterMgr::SsTaskForm, InfoCenterMgr::PlayerForm,
                                              InfoCenterMgr::MediaForm, InfoCenterMgr::UserLogForm,
                                              InfoCenterMgr::TalkRecordForm};

} // namespace

// Any value outside 0..FormCount-1, FormCount itself included, yields nullptr instead of indexing
// past kButtons.
const char *InfoCenterMgr::formName(FormSlot slot)
{
    return slot >= 0 && slot < FormCount ? kButtons[slot].form : nullptr;
}

// buildForm must run first: it creates every widget used below and resizes the window to 1280x800,
// which is the size the centring works from.
InfoCenterMgr::InfoCenterMgr(OrvManageCenter *center, int windowMode, QWidget *parent)
    : ShadowWidget<QMainWindow>(parent), m_center(center)
{
    setObjectName(QStringLiteral("InfoCenterMgr"));
    buildForm();
    if (QScreen *screen = this->screen()) {
        QRect g = geometry();
        g.moveCenter(screen->availableGeometry().center());
        move(g.topLeft());
    }
    m_normalGeometry = geometry();
    // Open on the terminals, what operators look at most.
    m_categories->setCurrentRow(1);

    // The clock shows local time until the server's answer arrives.
    if (m_center) {
        // The reply may not be stored yet when systemTimeText is read. Text that is not a positive
        // number leaves m_serverTime at 0, and clockTick keeps polling until it is.
        m_center->sendSystemTimeQuery();
        bool ok = false;
        const qint64 t = QString::fromStdString(m_center->systemTimeText()).toLongLong(&ok);
        if (ok && t > 0)
            m_serverTime = t;
    }
    // Fills the labels at once, so they are not blank for the first second before the timer fires.
    showClock(m_serverTime ? QDateTime::fromSecsSinceEpoch(m_serverTime)
                           : QDateTime::currentDateTime());
    // The id is kept so timerEvent can tell this timer from any the base class runs.
    m_clockTimer = startTimer(1000);

    // Any non-zero windowMode opens the window maximized; 0 keeps the centred 1280x800 window.
    if (windowMode != 0)
        maxWindow();
}

void InfoCenterMgr::buildForm()
{
    setWindowIcon(QIcon(QStringLiteral(":/images/info32x32.png")));
    QString title = OrvAppConfig::title();
    // With no configured title, a built-in title is used for both the window and the title bar.
    if (title.isEmpty())
        title = QStringLiteral("对讲管理中心");
    setWindowTitle(title);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("windowBody"));
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTitleBar());
    // m_titleLabel exists only after buildTitleBar has run in the line above.
    m_titleLabel->setText(title);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_categories = new QListWidget(central);
    m_categories->setObjectName(QStringLiteral("categoryList"));
    m_categories->setIconSize(QSize(32, 32));
    m_categories->setFixedWidth(170);
    // Row i of this list, page i of m_pages and kFirstForm[i] belong together; changePage relies
    // on the three staying in the same order.
    const struct
    {
        const char *icon;
        const char *caption;
    } categories[] = {
        {":/images/top_task32px.png", QT_TRANSLATE_NOOP("InfoCenterMgr", "Programme Source")},
        {":/images/top_terminal32px.png", QT_TRANSLATE_NOOP("InfoCenterMgr", "Terminal Manage")},
        {":/images/top_setting32px.png", QT_TRANSLATE_NOOP("InfoCenterMgr", "Advanced Setup ")},
        {":/images/top_log32px.png", QT_TRANSLATE_NOOP("InfoCenterMgr", "User Log")},
        {":/images/top_record.png", QT_TRANSLATE_NOOP("InfoCenterMgr", "Record")},
    };
    for (const auto &c : categories) {
        new QListWidgetItem(QIcon(QString::fromLatin1(c.icon)), tr(c.caption), m_categories);
    }
    // The Record row is hidden but not removed, so the row numbers and page indexes still match.
    m_categories->item(4)->setHidden(true);
    middle->addWidget(m_categories);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_pages = new QStackedWidget(central);
    m_pages->setObjectName(QStringLiteral("pageStack"));
    // Pages are added in the category order. Across the five pages each of the 20 slots appears
    // exactly once, so every m_buttons entry is set exactly once.
    m_pages->addWidget(buildCategoryPage(QStringLiteral("预案管理"),
                                         {SsTaskForm, ManualTaskForm, TimerTaskForm, SdkTaskForm}));
    m_pages->addWidget(
        buildCategoryPage(tr("Terminal Type"), {PlayerForm, MicForm, M02Form, M04Form, CaptureForm,
                                                FAlarmForm, M12Form, TtsForm}));
    m_pages->addWidget(buildCategoryPage(QStringLiteral("高级设置"),
                                         {MediaForm, MicGroupForm, RegionForm, SystemSetForm}));
    m_pages->addWidget(
        buildCategoryPage(QStringLiteral("日志类型"), {UserLogForm, TalkLogForm, TermLogForm}));
    m_pages->addWidget(buildCategoryPage(QStringLiteral("录音类型"), {TalkRecordForm}));
    // The stack is fixed to the tallest page's hint, so switching category never moves the form
    // area. For example, pages of 90 and 100 pixels both get 100.
    int rowHeight = 0;
    for (int i = 0; i < m_pages->count(); ++i)
        rowHeight = qMax(rowHeight, m_pages->widget(i)->sizeHint().height());
    m_pages->setFixedHeight(rowHeight);
    right->addWidget(m_pages);
    m_formStack = new QStackedWidget(central);
    m_formStack->setObjectName(QStringLiteral("formStack"));
    // Disabled while empty; showForm enables it when the first form is added.
    m_formStack->setEnabled(false);
    // A form keeps the width its rows of buttons ask for (its size hint: the style sheet's
    // minimum widths would let captions be cut); in a narrower window it scrolls rather than
    // squeezing its buttons or laying them over each other.
    m_formStack->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto *formScroll = new QScrollArea(central);
    formScroll->setObjectName(QStringLiteral("formScroll"));
    formScroll->setFrameShape(QFrame::NoFrame);
    // When the viewport is wider than the form's hint, the form stretches to fill it; when
    // narrower, the area scrolls.
    formScroll->setWidgetResizable(true);
    formScroll->viewport()->setAutoFillBackground(false);
    formScroll->setWidget(m_formStack);
    // Stretch 1 gives the forms all the height left over after the fixed button rows and the
    // status bar.
    right->addWidget(formScroll, 1);
    middle->addLayout(right, 1);
    outer->addLayout(middle, 1);

    auto *status = new QWidget(central);
    status->setObjectName(QStringLiteral("statusBar"));
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(10, 2, 10, 2);
    m_captionLabel = new QLabel(status);
    m_captionLabel->setObjectName(QStringLiteral("captionLabel"));
    m_clockDate = new QLabel(status);
    m_clockDate->setObjectName(QStringLiteral("clockDate"));
    m_clockTime = new QLabel(status);
    m_clockTime->setObjectName(QStringLiteral("clockTime"));
    // The window has no frame of the window manager's, so the grip is how a restored window
    // is resized.
    m_sizeGrip = new QSizeGrip(status);
    m_sizeGrip->setObjectName(QStringLiteral("sizeGrip"));
    statusRow->addWidget(m_captionLabel, 1);
    // The registry's widgets go between the scrolling caption and the clock. They can open forms
    // by name through showFormNamed, which returns nullptr for a name the window has no slot for.
    for (QWidget *w : OrvStatusRegistry::create(
             status, [this](const std::string &name) { return showFormNamed(name); }))
        statusRow->addWidget(w);
    statusRow->addWidget(m_clockDate);
    statusRow->addWidget(m_clockTime);
    statusRow->addWidget(m_sizeGrip, 0, Qt::AlignBottom | Qt::AlignRight);
    outer->addWidget(status);

    setCentralWidget(central);
    // Connected only after every page exists, since changePage indexes m_pages and kFirstForm by
    // row.
    connect(m_categories, &QListWidget::currentItemChanged, this, &InfoCenterMgr::changePage);
    // Small enough for a 1024x768 screen; the form button rows scroll below their full width.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(1280, 800);
}

// Creates and stores m_titleBar, m_titleLabel and the four window buttons; the caller puts the bar
// at the top of the window.
QWidget *InfoCenterMgr::buildTitleBar()
{
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setFixedHeight(36);
    auto *row = new QHBoxLayout(m_titleBar);
    row->setContentsMargins(10, 0, 4, 0);
    auto *icon = new QLabel(m_titleBar);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/info18x18.png")));
    m_titleLabel = new QLabel(m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    row->addWidget(icon);
    row->addWidget(m_titleLabel, 1);

    // NoFocus keeps these buttons from taking the keyboard focus on a click or on Tab.
    auto makeButton = [&](const char *name, const QString &tip) {
        auto *b = new QPushButton(m_titleBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(23, 25);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    m_btnMin = makeButton("btnMin", tr("Minimize"));
    m_btnMax = makeButton("btnMax", tr("Maximize"));
    m_btnRestore = makeButton("btnRestore", tr("Restore"));
    m_btnClose = makeButton("btnClose", tr("Close"));
    m_btnMax->setStyleSheet(QStringLiteral(
        "QPushButton{background:#334148;border:none;"
        "image:url(:/images/button/maximize_btn_normal.png);}"
        "QPushButton:hover{image:url(:/images/button/maximize_btn_hover.png);}"
        "QPushButton:pressed{image:url(:/images/button/maximize_btn_pressed.png);}"));
    m_btnRestore->setStyleSheet(QStringLiteral(
        "QPushButton{background:#334148;border:none;"
        "image:url(:/images/button/show_normal_btn_normal.png);}"
        "QPushButton:hover{image:url(:/images/button/show_normal_btn_hover.png);}"
        "QPushButton:pressed{image:url(:/images/button/show_normal_btn_pressed.png);}"));
    // Only one of Maximize and Restore is visible at a time; maxWindow and normalWindow swap them.
    m_btnRestore->hide();
    connect(m_btnMin, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_btnMax, &QPushButton::clicked, this, &InfoCenterMgr::maxWindow);
    connect(m_btnRestore, &QPushButton::clicked, this, &InfoCenterMgr::normalWindow);
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);

    m_drag = new OrvDragHandler(this, this);
    m_drag->attach(m_titleBar);
    // A double-click on the bar toggles between the two states according to m_maximized.
    m_titleBar->installEventFilter(
        new OrvTitleDClicked([this] { m_maximized ? normalWindow() : maxWindow(); }, this));
    return m_titleBar;
}

// Returns a parentless scroll area, which is reparented when it is added to m_pages. The buttons
// it creates are recorded in m_buttons by slot.
QWidget *InfoCenterMgr::buildCategoryPage(const QString &caption,
                                          std::initializer_list<FormSlot> formSlots)
{
    // The row keeps its buttons at their full size and scrolls sideways when the window is
    // narrower than the row, instead of squeezing the buttons into each other.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("formButtonScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical bar is never needed, because the height set below fits the row.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("formButtonRow"));
    page->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    auto *label = new QLabel(caption, page);
    label->setObjectName(QStringLiteral("pageCaption"));
    row->addWidget(label);
    for (FormSlot slot : formSlots) {
        auto *b = new FormButton(page);
        b->setProperty("formButton", true);
        // For example, slot 9 (MediaForm) gets "formButton9".
        b->setObjectName(QStringLiteral("formButton%1").arg(slot));
        b->setText(tr(kButtons[slot].caption)); // Chinese captions have no translation
        // The current form's button is disabled; keep its icon in colour so it reads as selected.
        QIcon icon(QString::fromLatin1(kButtons[slot].icon));
        // Registering the same file for the Disabled mode stops Qt from drawing the greyed pixmap
        // it would otherwise produce.
        icon.addFile(QString::fromLatin1(kButtons[slot].icon), QSize(), QIcon::Disabled);
        b->setIcon(icon);
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // slot is captured by value, so each button opens its own form.
        connect(b, &QToolButton::clicked, this, [this, slot] { showForm(slot); });
        m_buttons[slot] = b;
        row->addWidget(b);
    }
    // The trailing stretch keeps the buttons left-aligned at their own widths instead of spreading
    // them out.
    row->addStretch();
    scroll->setWidget(page);
    // Room for the row and for the scroll bar that shows when the row does not fit.
    scroll->setFixedHeight(page->sizeHint().height() +
                           scroll->horizontalScrollBar()->sizeHint().height());
    return scroll;
}

// Called once per slot, since showForm caches the result. The placeholder is created without a
// parent, and addWidget in showForm reparents it.
QWidget *InfoCenterMgr::createForm(FormSlot slot)
{
    if (QWidget *form = OrvFormRegistry::create(kButtons[slot].form, m_formStack))
        return form;
    // Until the page exists: an icon and a line, not an empty area.
    auto *placeholder = new QWidget;
    placeholder->setObjectName(QStringLiteral("unavailableForm"));
    auto *column = new QVBoxLayout(placeholder);
    column->addStretch();
    auto *icon = new QLabel(placeholder);
    icon->setObjectName(QStringLiteral("unavailableIcon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/info32x32.png")));
    icon->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(tr("This feature is not available in this build."), placeholder);
    text->setObjectName(QStringLiteral("unavailableText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addWidget(text);
    column->addStretch();
    return placeholder;
}

// Out-of-range slots are ignored.
void InfoCenterMgr::showForm(FormSlot slot)
{
    if (slot < 0 || slot >= FormCount)
        return;
    // The first show creates the form and keeps it; later shows bring the same widget back, along
    // with whatever state it holds.
    if (!m_forms[slot]) {
        m_forms[slot] = createForm(slot);
        m_formStack->addWidget(m_forms[slot]);
        m_formStack->setEnabled(true);
    }
    // The disabled look marks the current form's button.
    if (m_marked && m_marked != m_buttons[slot])
        m_marked->setEnabled(true);
    m_marked = m_buttons[slot];
    if (m_marked)
        m_marked->setEnabled(false);
    m_formStack->setCurrentWidget(m_forms[slot]);
}

// A linear search over all FormCount rows. An unknown name changes nothing and returns nullptr.
QWidget *InfoCenterMgr::showFormNamed(const std::string &name)
{
    for (int slot = 0; slot < FormCount; ++slot) {
        if (name == kButtons[slot].form) {
            showForm(static_cast<FormSlot>(slot));
            return m_forms[slot];
        }
    }
    return nullptr;
}

// Returns nullptr while no form has been added to the stack.
QWidget *InfoCenterMgr::currentForm() const
{
    return m_formStack->currentWidget();
}

// When current is null, the previous item is used instead; with neither, nothing happens.
void InfoCenterMgr::changePage(QListWidgetItem *current, QListWidgetItem *previous)
{
    QListWidgetItem *item = current ? current : previous;
    if (!item)
        return;
    const int row = m_categories->row(item);
    if (row < 0 || row >= m_pages->count())
        return;
    m_pages->setCurrentIndex(row);
    // Each change of category opens that category's first form, not the form last shown in it.
    showForm(kFirstForm[row]);
}

// Repeated calls do nothing. The restored geometry is saved before the window fills the screen's
// available area, and the margins and size grip used by a restored window are dropped.
void InfoCenterMgr::maxWindow()
{
    if (m_maximized)
        return;
    m_maximized = true;
    m_normalGeometry = geometry();
    setContentsMargins(0, 0, 0, 0);
    m_sizeGrip->hide();
    m_btnMax->hide();
    m_btnRestore->show();
    if (QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    setCursor(Qt::ArrowCursor);
}

// Puts back the frame margins and the grip, and then reapplies the size saved by maxWindow. The
// re-centring below means the window comes back centred on its screen, not at its earlier
// position.
void InfoCenterMgr::normalWindow()
{
    if (!m_maximized)
        return;
    m_maximized = false;
    const int m = frameMargin();
    setContentsMargins(m, m, m, m);
    m_sizeGrip->show();
    setGeometry(m_normalGeometry);
    m_btnMax->show();
    m_btnRestore->hide();
    if (QScreen *screen = this->screen()) {
        QRect g = geometry();
        g.moveCenter(screen->availableGeometry().center());
        move(g.topLeft());
    }
}

// Each call drops one more leading character. For "abc" the calls show "abc", "bc", "c" and "",
// after which position 4 exceeds the length 3 and the cycle restarts at "abc". How often it runs
// is up to whoever calls it.
void InfoCenterMgr::slot_scrollCaption()
{
    static int position = 0; // one position for the process
    if (position > m_scrollCaption.length())
        position = 0;
    m_captionLabel->setText(m_scrollCaption.mid(position));
    ++position;
}

// Updates both the system title and the custom title bar, and writes the configuration only when
// the title actually changed.
void InfoCenterMgr::slot_setTitleName(QString title)
{
    setWindowTitle(title);
    m_titleLabel->setText(title);
    if (OrvAppConfig::title() != title)
        OrvAppConfig::setTitle(title);
}

void InfoCenterMgr::showClock(const QDateTime &time)
{
    m_clockDate->setText(time.toString(QStringLiteral("yyyy-MM-dd")));
    m_clockTime->setText(time.toString(QStringLiteral("hh:mm:ss")));
}

// Once the server time is known, it is counted forward one second per tick and never asked for
// again.
void InfoCenterMgr::clockTick()
{
    if (m_serverTime > 0) {
        // At the largest qint64 value the count restarts, so this tick shows 1, and m_wrapCount
        // records the restart.
        if (m_serverTime == std::numeric_limits<qint64>::max()) {
            m_serverTime = 0;
            ++m_wrapCount;
        }
        ++m_serverTime;
        showClock(QDateTime::fromSecsSinceEpoch(m_serverTime));
        return;
    }
    // While the time is unknown, each tick polls the centre's stored reply.
    bool ok = false;
    const qint64 t =
        m_center ? QString::fromStdString(m_center->systemTimeText()).toLongLong(&ok) : 0;
    if (ok && t > 0) {
        // This tick leaves the labels unchanged. If a reply of t is read here, the next tick
        // increments to t+2 and shows that.
        m_serverTime = t + 1; // shown from the next tick
        return;
    }
    showClock(QDateTime::currentDateTime());
}

// Only the clock timer is handled here; any other timer id goes to the base class.
void InfoCenterMgr::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_clockTimer) {
        clockTick();
        return;
    }
    ShadowWidget<QMainWindow>::timerEvent(event);
}
