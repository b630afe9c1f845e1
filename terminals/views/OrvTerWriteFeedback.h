#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class OrvTerInfoFormBase;
class QWidget;

// What the operator is told after a write of any terminal form or dialog: a short tip naming
// the terminals when the server took it, and why it failed when it did not. The list managers
// report every write; this listens to them once for all forms.
class OrvTerWriteFeedback
{
    Q_DECLARE_TR_FUNCTIONS(OrvTerWriteFeedback)

public:
    // How long a success tip stays.
    static constexpr int kTipMs = 2500;
    // How long after a failed write its reason may still be added to the error message.
    static constexpr int kReasonMs = 2000;

    // Listens to the list managers' writes; once per process, by the first form.
    static void install();

    // The form an operator's action last came from (a selection or a click in it).
    static void noteActiveForm(OrvTerInfoFormBase *form);

    // "Saved: A, B" as shown for a write on these terminals ("Saved" alone without names).
    static QString successText(const QStringList &names);
    // The reason of a failed RequestResult, or empty when there is nothing to say.
    static QString reasonOf(int result);
    // text with the reason of a write that failed just now; the reason is given only once.
    static QString withReason(const QString &text);

    // The last success tip shown (tests).
    static QString lastTip();
};
