#pragma once

#include <ShadowWidget.h>

#include <QDialog>
#include <QString>

class OrvDragHandler;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The frame of the talk-family settings dialogs: a draggable title bar with a close button, a
// body the dialog fills, and the confirm and cancel buttons. Confirm runs accept(), which each
// dialog overrides with its write sequence; cancel and close reject.
class OrvTalkDialogBase : public ShadowWidget<QDialog>
{
    Q_OBJECT

public:
    explicit OrvTalkDialogBase(QWidget *parent = nullptr);
    ~OrvTalkDialogBase() override;

    QString title() const;
    QAbstractButton *confirmButton() const;
    QAbstractButton *cancelButton() const;
    QAbstractButton *closeButton() const;

protected:
    void setTitle(const QString &title);
    QVBoxLayout *bodyLayout() const { return m_body; }
    // Adds the name row ("fEditName") with an optional hint line under it.
    QLineEdit *addNameRow(const QString &label, const QString &hint = QString());
    // The one-button message dialog titled "Tips"; returns when the operator closed it.
    void showTips(const QString &text);

private:
    OrvDragHandler *m_drag = nullptr;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
};
