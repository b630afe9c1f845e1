/*
 * Shows a short "Saved" tip in the window of the form a write came from, and keeps the result of a
 * failed write for a short time so that an error message can add the reason. install() registers
 * onWriteStarting with the core's write observer. At the start of each write, onWriteStarting
 * captures the source form's selected names and window, and it returns a callback that takes the
 * write's result. All state lives in one function-static FeedbackState shared by these functions.
 */
#include "OrvTerWriteFeedback.h"

#include "OrvTerBaseCtr.h"
#include "OrvTerInfoFormBase.h"

#include <MsgTips.h>
#include <MsgTipsGroup.h>
#include <OrvTermListBase.h>
#include <OrvTypes.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

// Size and margins of each tip, passed to MsgTipsGroup when a window's group is first created.
constexpr int kTipWidth = 300;
constexpr int kTipHeight = 36;
constexpr int kTipRightMargin = 16;
constexpr int kTipTopMargin = 60;
constexpr int kTipBottomMargin = 40;
// More names than this are counted, not listed.
constexpr int kMaxNames = 3;

struct FeedbackState
{
    QPointer<OrvTerInfoFormBase> activeForm;
    // Result of the last failed write, or RequestAccepted when there is nothing to report;
    // failedAt marks when that result was recorded.
    int failedResult = RequestAccepted;
    QElapsedTimer failedAt;
    QString lastTip;
};

FeedbackState &state()
{
    static FeedbackState s;
    return s;
}

// The form the write came from: the owner of the dialog that is open, the form with the focus,
// or the one the operator used last.
OrvTerInfoFormBase *sourceForm()
{
    // The modal dialog is tried first, then the focus widget, each walking up its parents to the
    // first OrvTerInfoFormBase.
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::focusWidget()}) {
        for (; w; w = w->parentWidget()) {
            if (auto *form = qobject_cast<OrvTerInfoFormBase *>(w))
                return form;
        }
    }
    // Falls back to the form given to noteActiveForm; this is null once that form has been
    // deleted.
    return state().activeForm.data();
}

QStringList selectedNames(const OrvTerInfoFormBase *form)
{
    QStringList names;
    if (!form)
        return names;
    const OrvTerBaseCtr *ctrl = form->controller();
    for (int id : ctrl->selectedIds()) {
        const OrvTerRow *row = ctrl->model()->rowAt(ctrl->model()->rowOfId(id));
        // Ids without a row are skipped, and a row without a name shows its id instead.
        if (row)
            names << (row->name.isEmpty() ? QString::number(id) : row->name);
    }
    return names;
}

void showTip(QWidget *host, const QString &text)
{
    // Recorded even when there is no window, so lastTip() reflects every success text.
    state().lastTip = text;
    if (!host)
        return;
    // One group of tips per window, living as long as the window.
    auto *group =
        host->findChild<MsgTipsGroup *>(QStringLiteral("writeTips"), Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new MsgTipsGroup(host, kTipWidth, kTipHeight, kTipRightMargin, kTipTopMargin,
                                 kTipBottomMargin, host);
        group->setObjectName(QStringLiteral("writeTips"));
    }
    // A tip already showing the same text is reused, so repeated saves do not stack; when no tip
    // is free, the text is dropped.
    MsgTips *tip = group->findTipByText(text);
    if (!tip)
        tip = group->findFreeTip();
    if (!tip)
        return;
    tip->setKind(MsgTips::Success);
    tip->setText(text);
    tip->showTip(OrvTerWriteFeedback::kTipMs);
}

std::function<void(int)> onWriteStarting(RequestKind)
{
    // Outside a widget application, or off its main thread, no callback is returned, because tips
    // are widgets.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    // The names as the write starts: a removal takes its row away before it ends.
    OrvTerInfoFormBase *form = sourceForm();
    const QStringList names = selectedNames(form);
    QPointer<QWidget> host = form ? form->window() : nullptr;
    // A new write clears any earlier failure, so withReason() reports only a failure of this
    // write.
    state().failedResult = RequestAccepted;
    // The callback holds copies of the names and a guarded window pointer; if the window has
    // closed, host is null and showTip() only records the text.
    return [names, host](int result) {
        if (result == RequestAccepted) {
            showTip(host.data(), OrvTerWriteFeedback::successText(names));
            return;
        }
        state().failedResult = result;
        state().failedAt.start();
    };
}

} // namespace

void OrvTerWriteFeedback::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    orv::setWriteObserver(&onWriteStarting);
}

void OrvTerWriteFeedback::noteActiveForm(OrvTerInfoFormBase *form)
{
    state().activeForm = form;
}

QString OrvTerWriteFeedback::successText(const QStringList &names)
{
    if (names.isEmpty())
        return tr("Saved");
    if (names.size() > kMaxNames) {
        const QStringList first = names.mid(0, kMaxNames);
        // Example with five names: "Saved: a, b, c and 2 more".
        return tr("Saved: %1 and %2 more").arg(first.join(tr(", "))).arg(names.size() - kMaxNames);
    }
    return tr("Saved: %1").arg(names.join(tr(", ")));
}

QString OrvTerWriteFeedback::reasonOf(int result)
{
    switch (result) {
    case RequestRefused: return tr("The server refused it.");
    case RequestTimedOut: return tr("The server did not reply in time.");
    case RequestNotConnected: return tr("Not connected to the server.");
    case RequestBusy: return tr("The server is busy with another request.");
    // Any other result, RequestAccepted included, has no reason text.
    default: return QString();
    }
}

QString OrvTerWriteFeedback::withReason(const QString &text)
{
    FeedbackState &s = state();
    if (s.failedResult == RequestAccepted)
        return text;
    const int result = s.failedResult;
    // The failure is consumed on the first call, so a later message does not repeat its reason.
    s.failedResult = RequestAccepted;
    // Past kReasonMs, or when no time was recorded, the reason no longer belongs to the message
    // being shown, so the text is returned alone.
    if (!s.failedAt.isValid() || s.failedAt.elapsed() > kReasonMs)
        return text;
    const QString reason = reasonOf(result);
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

QString OrvTerWriteFeedback::lastTip()
{
    return state().lastTip;
}
