#pragma once

#include <ShadowWidget.h>

#include <QMainWindow>
#include <QRect>

#include <array>
#include <string>

class OrvDragHandler;
class OrvManageCenter;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSizeGrip;
class QStackedWidget;
class QToolButton;

// The main window: its own title bar, the category list on the left, a row of form buttons per
// category, the forms below them, and the server clock.
class InfoCenterMgr : public ShadowWidget<QMainWindow>
{
    Q_OBJECT
public:
    // One slot per form, in the order of the main window's slots.
    // clang-format off
    enum FormSlot : int {
        PlayerForm = 0, MicForm, TtsForm, CaptureForm, M02Form, M04Form, M12Form, FAlarmForm,
        MicGroupForm, MediaForm, RegionForm, SsTaskForm, ManualTaskForm, TimerTaskForm,
        SdkTaskForm, SystemSetForm, UserLogForm, TalkLogForm, TermLogForm, TalkRecordForm,
        FormCount
    };
    // clang-format on
    // The name of the slot's form in OrvFormRegistry, where the views libraries register their
    // forms before the window opens; a slot with nothing registered shows a page saying the
    // feature is not available in this build. nullptr for a slot out of range.
    static const char *formName(FormSlot slot);
    // The smallest restored window.
    static constexpr int kMinimumWidth = 900;
    static constexpr int kMinimumHeight = 600;

    InfoCenterMgr(OrvManageCenter *center, int windowMode, QWidget *parent = nullptr);

    bool isMaximizedWindow() const { return m_maximized; }
    QWidget *form(FormSlot slot) const { return m_forms[slot]; }
    QToolButton *formButton(FormSlot slot) const { return m_buttons[slot]; }
    QToolButton *markedButton() const { return m_marked; }
    QWidget *currentForm() const;
    // Brings the form registered under that OrvFormNames name to the front; nullptr when the
    // window has no slot for it.
    QWidget *showFormNamed(const std::string &name);
    QListWidget *categoryList() const { return m_categories; }
    QStackedWidget *pageStack() const { return m_pages; }
    QWidget *titleBar() const { return m_titleBar; }
    QLabel *clockDateLabel() const { return m_clockDate; }
    QLabel *clockTimeLabel() const { return m_clockTime; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *captionLabel() const { return m_captionLabel; }
    qint64 serverTime() const { return m_serverTime; }
    void setScrollCaption(const QString &text) { m_scrollCaption = text; }
    // One clock tick, as the 1000 ms timer runs it (tests call it directly).
    void clockTick();

public slots:
    void normalWindow();
    void maxWindow();
    void showTopTermMgr() {}
    void showTopTaskMgr() {}
    void showTopSettingMgr() {}
    void changePage(QListWidgetItem *current, QListWidgetItem *previous);
    void slot_scrollCaption();
    void slot_setTitleName(QString title);

    void showPlayerInfoForm() { showForm(PlayerForm); }
    void showMicInfoForm() { showForm(MicForm); }
    void showTtsInfoForm() { showForm(TtsForm); }
    void showCaptureInfoForm() { showForm(CaptureForm); }
    void showM02InfoForm() { showForm(M02Form); }
    void showM04InfoForm() { showForm(M04Form); }
    void showM12InfoForm() { showForm(M12Form); }
    void showFAlarmInfoForm() { showForm(FAlarmForm); }
    void showMicGroupInfoForm() { showForm(MicGroupForm); }
    void showMediaInfoForm() { showForm(MediaForm); }
    void showRegionInfoForm() { showForm(RegionForm); }
    void showSsTaskInfoForm() { showForm(SsTaskForm); }
    void showManualTaskInfoForm() { showForm(ManualTaskForm); }
    void showTimerTaskInfoForm() { showForm(TimerTaskForm); }
    void showSdkTaskInfoForm() { showForm(SdkTaskForm); }
    void showSystemSetForm() { showForm(SystemSetForm); }
    void showUserLogInfoForm() { showForm(UserLogForm); }
    void showTalkLogInfoForm() { showForm(TalkLogForm); }
    void showTermLogInfoForm() { showForm(TermLogForm); }
    void showTalkRecordInfoForm() { showForm(TalkRecordForm); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void buildForm();
    QWidget *buildTitleBar();
    QWidget *buildCategoryPage(const QString &caption, std::initializer_list<FormSlot> formSlots);
    void showForm(FormSlot slot);
    QWidget *createForm(FormSlot slot);
    void showClock(const QDateTime &time);

    OrvManageCenter *m_center;
    OrvDragHandler *m_drag = nullptr;
    bool m_maximized = false;
    QRect m_normalGeometry;
    QWidget *m_titleBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_captionLabel = nullptr;
    QPushButton *m_btnMin = nullptr;
    QPushButton *m_btnMax = nullptr;
    QPushButton *m_btnRestore = nullptr;
    QPushButton *m_btnClose = nullptr;
    QListWidget *m_categories = nullptr;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_formStack = nullptr;
    QLabel *m_clockDate = nullptr;
    QLabel *m_clockTime = nullptr;
    QSizeGrip *m_sizeGrip = nullptr;
    std::array<QToolButton *, FormCount> m_buttons{};
    std::array<QWidget *, FormCount> m_forms{};
    QToolButton *m_marked = nullptr;
    QString m_scrollCaption;
    qint64 m_serverTime = 0; // seconds since 1970, 0 while unknown
    int m_wrapCount = 0;
    int m_clockTimer = 0;
};
