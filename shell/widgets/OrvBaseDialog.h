#pragma once

#include "ShadowWidget.h"

#include <QDialog>
#include <QString>

#include <memory>

class OrvDragHandler;
class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

namespace Ui {
class OrvDialog;
}

// A frameless dialog with the console's header (icon, caption, close button), a centre area
// for the content and a button area. Derived dialogs fill centerLayout() and buttonLayout().
class OrvBaseDialog : public ShadowWidget<QDialog>
{
    Q_OBJECT

public:
    explicit OrvBaseDialog(QWidget *parent = nullptr);
    ~OrvBaseDialog() override;

    void setCaption(const QString &caption);
    QString caption() const;

    QVBoxLayout *centerLayout() const;
    QHBoxLayout *buttonLayout() const;
    QAbstractButton *closeButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::OrvDialog> ui;
    OrvDragHandler *m_drag = nullptr;
};
