#include "OrvBaseDialog.h"

#include "OrvDragHandler.h"
#include "OrvWidgetLook.h"
#include "ui_OrvBaseDialog.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace {

QString dialogStyle()
{
    // The header colour shows while the header image is missing. The white ground stops at
    // the frame margin, where the shadow or the border is painted; a translucent window
    // draws no style sheet ground of its own, so paintEvent() lays it as well.
    return QStringLiteral("QWidget#OrvDialog{\nbackground: white;\n}\n"
                          "QGroupBox#fGrpHeader{background-color: %1; "
                          "border-image: url(:/images/dialog_header.png); border: 0px; "
                          "margin: 0px; padding: 0px; max-height: 30px;}\n"
                          "QLabel#fLblCaption{color: white; background: transparent;}\n"
                          "QLabel#fLblIcon{background: transparent;}\n"
                          "QPushButton#fBtnClosed{border-image: url(:/images/close.png); "
                          "color: white; border: 0px; min-width: 37px; max-width: 37px; "
                          "min-height: 17px; max-height: 17px;}\n"
                          "QPushButton#fBtnClosed:hover{"
                          "border-image: url(:/images/close_hover.png);}\n"
                          "QPushButton#fBtnClosed:pressed{"
                          "border-image: url(:/images/close_pressed.png);}\n")
        .arg(QLatin1String(OrvWidgetLook::titleBarColor()));
}

} // namespace

OrvBaseDialog::OrvBaseDialog(QWidget *parent) : ShadowWidget<QDialog>(parent), ui(new Ui::OrvDialog)
{
    ui->setupUi(this);
    setStyleSheet(dialogStyle() +
                  QStringLiteral("QWidget#OrvDialog{margin: %1px;}\n").arg(frameMargin()));
    setWindowTitle(ui->fLblCaption->text());
    ui->fLblIcon->setPixmap(QPixmap(QStringLiteral(":/images/info18x18.png")));
    // Without its image the close button would be an empty patch on the header.
    if (!QFile::exists(QStringLiteral(":/images/close.png")))
        ui->fBtnClosed->setText(QStringLiteral("✕"));

    m_drag = new OrvDragHandler(this, this);
    m_drag->attach(ui->fGrpHeader);
    connect(ui->fBtnClosed, &QPushButton::clicked, this, &QDialog::reject);
}

OrvBaseDialog::~OrvBaseDialog() = default;

void OrvBaseDialog::setCaption(const QString &caption)
{
    ui->fLblCaption->setText(caption);
}

QString OrvBaseDialog::caption() const
{
    return ui->fLblCaption->text();
}

QVBoxLayout *OrvBaseDialog::centerLayout() const
{
    return ui->fLayoutCenter;
}

QHBoxLayout *OrvBaseDialog::buttonLayout() const
{
    return ui->fLayoutBtn;
}

QAbstractButton *OrvBaseDialog::closeButton() const
{
    return ui->fBtnClosed;
}

void OrvBaseDialog::paintEvent(QPaintEvent *event)
{
    ShadowWidget<QDialog>::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(contentsRect(), Qt::white);
}
