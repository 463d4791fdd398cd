#include "main.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include "errorbox.h"
#include "formlook.h"
#include "hint_rule.h"
#include "keyed_picture.h"
#include "round_shape.h"
#include "settingsfile.h"
#include "skin_label.h"
#include "sprachen.h"
#include "ui_main.h"
#include "up_down_arrows.h"

TForm1* Form1 = nullptr;
std::int32_t Language = 0;
const char* const kHomePage = "http://www.orlevin.de/dvd/mirandel.html";

namespace {

// Set when the start could not read the settings file: Quit must not write a
// language over the stored one unless one has been chosen since.
bool languageUnread = false;

// The conversions read 8-bit text; characters beyond Latin-1 become '?',
// which no number contains.
std::string eightBit(const QString& text) { return text.toLatin1().toStdString(); }

void setBackground(SkinLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    Form1 = this;
    bindComponents();
    applyFormLook(this);
    QCoreApplication::instance()->installEventFilter(new HintRule(this));
    connectMouseHandlers();
    FormCreate();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::bindComponents() {
    Ui::TForm1 ui;
    ui.setupUi(this);
    GroupBox6 = ui.GroupBox6;
    Label2 = ui.Label2;
    lb_Speicher = ui.lb_Speicher;
    Label10 = ui.Label10;
    lb_Bitrate = ui.lb_Bitrate;
    GroupBox3 = ui.GroupBox3;
    Label1 = ui.Label1;
    Label4 = ui.Label4;
    ed_Laenge = ui.ed_Laenge;
    GroupBox2 = ui.GroupBox2;
    Label5 = ui.Label5;
    Label6 = ui.Label6;
    ed_Menu = ui.ed_Menu;
    GroupBox4 = ui.GroupBox4;
    Label7 = ui.Label7;
    cb_Medium = ui.cb_Medium;
    Label3 = ui.Label3;
    lb_Film = ui.lb_Film;
    Image1 = ui.Image1;
    Shape1 = ui.Shape1;
    Shape2 = ui.Shape2;
    Label8 = ui.Label8;
    Rechnen1 = ui.Rechnen1;
    Ende1 = ui.Ende1;
    Rechnen2 = ui.Rechnen2;
    Ende2 = ui.Ende2;
    GroupBox1 = ui.GroupBox1;
    World = ui.World;
    Label9 = ui.Label9;
    PopupMenu1 = ui.PopupMenu1;
    Deutsch1 = ui.Deutsch1;
    English1 = ui.English1;
    lb_Rechnen = ui.lb_Rechnen;
    lb_Ende = ui.lb_Ende;
    comb_bps1 = ui.comb_bps1;
    comb_bps2 = ui.comb_bps2;
    Label11 = ui.Label11;
    Label12 = ui.Label12;
    UpDown1 = ui.UpDown1;
    UpDown2 = ui.UpDown2;
    ed_Anz1 = ui.ed_Anz1;
    ed_Anz2 = ui.ed_Anz2;
    Label13 = ui.Label13;
    Label14 = ui.Label14;
    // A form file cannot keep a carriage return, the hints' line break: it holds LF.
    for (QWidget* component : findChildren<QWidget*>()) {
        component->setToolTip(component->toolTip().replace(QLatin1Char('\n'), QLatin1Char('\r')));
    }
}

void TForm1::connectMouseHandlers() {
    connect(Image1, &KeyedPicture::pressed, this, &TForm1::Image1MouseDown);
    connect(Image1, &KeyedPicture::moved, this, &TForm1::Image1MouseMove);
    connect(lb_Rechnen, &SkinLabel::pressed, this, &TForm1::lb_RechnenMouseDown);
    connect(lb_Ende, &SkinLabel::pressed, this, &TForm1::lb_EndeMouseDown);
    // A left press captures the mouse, so its release reaches the label
    // wherever the pointer is; right and middle releases are routed below.
    connect(lb_Rechnen, &SkinLabel::released, this, &TForm1::lb_RechnenMouseUp);
    connect(lb_Ende, &SkinLabel::released, this, &TForm1::lb_EndeMouseUp);
    UpDown1->setBuddy(ed_Anz1);
    UpDown2->setBuddy(ed_Anz2);
    for (QWidget* component : findChildren<QWidget*>()) {
        if (component->window() == this) component->installEventFilter(this);  // no popups
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        return routeRelease(watched, static_cast<QMouseEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

// Qt grabs the mouse for every button, but only the left one captures: a
// right or middle release belongs to whatever lies under the pointer then.
bool TForm1::routeRelease(QObject* watched, QMouseEvent* event) {
    if (event->button() != Qt::RightButton && event->button() != Qt::MiddleButton) return false;
    const QPoint at = mapFromGlobal(event->globalPosition().toPoint());
    QWidget* target = rect().contains(at) ? childAt(at) : nullptr;
    if (target == lb_Rechnen) {
        lb_RechnenMouseUp();
    } else if (target == lb_Ende) {
        lb_EndeMouseUp();
    } else if (target == Image1 && event->button() == Qt::RightButton) {
        PopupMenu1->popup(event->globalPosition().toPoint());
    }
    // Fields keep their own handling; the skin's components have none for it.
    return qobject_cast<KeyedPicture*>(watched) || qobject_cast<RoundShape*>(watched) ||
           qobject_cast<SkinLabel*>(watched) || qobject_cast<QGroupBox*>(watched);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSeeThrough(this);
}

void TForm1::Image1MouseDown(QMouseEvent* event) {
    DragStartX = static_cast<std::int32_t>(event->position().x());
    DragStartY = static_cast<std::int32_t>(event->position().y());
}

void TForm1::Image1MouseMove(QMouseEvent* event) {
    const Qt::MouseButtons tracked = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if ((event->buttons() & tracked) != Qt::LeftButton || (event->modifiers() & keys)) return;
    if (isWayland()) {
        // A Wayland client may not place itself: the compositor moves it.
        windowHandle()->startSystemMove();
        return;
    }
    const auto X = static_cast<std::int32_t>(event->position().x());
    const auto Y = static_cast<std::int32_t>(event->position().y());
    move(x(), y() + Y - DragStartY);
    move(x() + X - DragStartX, y());
}

void TForm1::WorldClick() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePage))); }

void TForm1::ed_LaengeChange() { updateFilmLength(Calculator, eightBit(ed_Laenge->text())); }

void TForm1::ed_MenuChange() { updateExtraSize(Calculator, eightBit(ed_Menu->text())); }

void TForm1::ed_Anz1Change() {
    updateAudioRate1(Calculator, eightBit(ed_Anz1->text()), eightBit(comb_bps1->currentText()));
}

void TForm1::ed_Anz2Change() {
    updateAudioRate2(Calculator, eightBit(ed_Anz2->text()), eightBit(comb_bps2->currentText()));
}

void TForm1::lb_RechnenMouseDown() { Rechnen2->show(); }

void TForm1::lb_RechnenMouseUp() {
    Rechnen2->hide();
    const auto result = calculate(Calculator, cb_Medium->currentIndex(), Language);
    if (!result) return;
    lb_Speicher->setText(QString::fromLatin1(result->audioSpace));
    lb_Film->setText(QString::fromLatin1(result->filmSpace));
    lb_Bitrate->setText(QString::fromLatin1(result->bitrate));
    const QColor colour = result->fits ? kClGray : kClRed;
    setBackground(lb_Film, colour);
    setBackground(lb_Bitrate, colour);
}

void TForm1::lb_EndeMouseDown() { Ende2->show(); }

void TForm1::lb_EndeMouseUp() {
    if (!languageUnread) {
        // On failure the pressed face stays and the window stays open.
        if (const int error = writeLanguageFile(kSettingsFileName, Language)) {
            showIoError(error);
            return;
        }
    }
    close();
}

void TForm1::FormCreate() {
    languageUnread = false;
    if (!settingsFileExists(kSettingsFileName)) {
        Language = 1;
        ApplyLanguage(1);
        return;
    }
    if (const int error = readLanguageFile(kSettingsFileName, &Language)) {
        languageUnread = true;
        showIoError(error);  // the designed texts stay
        return;
    }
    ApplyLanguage(Language);
}

void TForm1::Deutsch1Click() {
    English1->setChecked(false);
    languageUnread = false;
    Language = 1;
    ApplyLanguage(1);
}

void TForm1::English1Click() {
    Deutsch1->setChecked(false);
    languageUnread = false;
    Language = 2;
    ApplyLanguage(2);
}
