#include "main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "colours_and_fonts.h"
#include "errorbox.h"
#include "formlook.h"
#include "hint_rule.h"
#include "keyed_picture.h"
#include "round_shape.h"
#include "settingsfile.h"
#include "skin_accessibility.h"
#include "skin_label.h"
#include "sprachen.h"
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

// In a Wayland session only the compositor moves windows, those of XWayland too.
bool compositorMoves() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    Form1 = this;
    installSkinAccessibility();  // before the components: their interfaces are kept from the first
    setupUi(this);
    // A form file cannot keep a carriage return, the hints' line break: it holds LF.
    for (QWidget* component : findChildren<QWidget*>()) {
        component->setToolTip(component->toolTip().replace(QLatin1Char('\n'), QLatin1Char('\r')));
    }
    // Group boxes lie above the window's pictures and labels, whatever their order.
    for (QGroupBox* box : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) box->raise();
    applyFormLook(this);
    connectHandlers();
    prepareFields();
    prepareAccessibility();
    FormCreate();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::prepareFields() {
    for (QComboBox* box : {comb_bps1, comb_bps2}) {
        box->lineEdit()->setMaxLength(4);
        box->setEditText(QStringLiteral("0"));
    }
    ed_Laenge->setFocus();
}

void TForm1::connectHandlers() {
    connect(ed_Laenge, &QLineEdit::textChanged, this, &TForm1::ed_LaengeChange);
    connect(ed_Menu, &QLineEdit::textChanged, this, &TForm1::ed_MenuChange);
    // One handler serves a group's count and its bitrate; a pick from the list
    // changes the text too.
    connect(ed_Anz1, &QLineEdit::textChanged, this, &TForm1::ed_Anz1Change);
    connect(comb_bps1, &QComboBox::currentTextChanged, this, &TForm1::ed_Anz1Change);
    connect(ed_Anz2, &QLineEdit::textChanged, this, &TForm1::ed_Anz2Change);
    connect(comb_bps2, &QComboBox::currentTextChanged, this, &TForm1::ed_Anz2Change);
    UpDown1->setBuddy(ed_Anz1);
    UpDown2->setBuddy(ed_Anz2);

    connect(Deutsch1, &QAction::triggered, this, &TForm1::Deutsch1Click);
    connect(English1, &QAction::triggered, this, &TForm1::English1Click);
    connect(World, &KeyedPicture::clicked, this, &TForm1::WorldClick);

    connect(Image1, &KeyedPicture::pressed, this, &TForm1::Image1MouseDown);
    connect(Image1, &KeyedPicture::moved, this, &TForm1::Image1MouseMove);
    connect(lb_Rechnen, &SkinLabel::pressed, this, &TForm1::lb_RechnenMouseDown);
    connect(lb_Ende, &SkinLabel::pressed, this, &TForm1::lb_EndeMouseDown);
    // A left press captures the mouse, so its release reaches the label
    // wherever the pointer is; right and middle releases go through routeRelease.
    connect(lb_Rechnen, &SkinLabel::released, this, &TForm1::lb_RechnenMouseUp);
    connect(lb_Ende, &SkinLabel::released, this, &TForm1::lb_EndeMouseUp);
    for (QWidget* component : findChildren<QWidget*>()) {
        if (component->window() == this) component->installEventFilter(this);  // no popups
    }

    // The keyboard's way to what only the mouse reached; Return is in eventFilter.
    // None of these keys does anything in a field.
    const auto addShortcut = [this](QKeyCombination keys, void (TForm1::*handler)()) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    addShortcut(Qt::CTRL | Qt::Key_Q, &TForm1::lb_EndeMouseUp);
    addShortcut(QKeyCombination(Qt::Key_F10), &TForm1::openLanguageMenu);
    addShortcut(QKeyCombination(Qt::Key_F1), &TForm1::WorldClick);

    // What a screen reader's press does, and the disc type it is told of.
    setAccessiblePress(
        lb_Rechnen, QAccessible::Button, [this] { lb_RechnenMouseUp(); }, QStringLiteral("Return"));
    setAccessiblePress(
        lb_Ende, QAccessible::Button, [this] { lb_EndeMouseUp(); }, QStringLiteral("Ctrl+Q"));
    setAccessiblePress(
        World, QAccessible::Link, [this] { WorldClick(); }, QStringLiteral("F1"));
    // A screen reader does not read the disc type that a key chose: say it.
    connect(cb_Medium, &QComboBox::activated, this,
            [this] { announceValue(cb_Medium, cb_Medium->currentText()); });
    connect(cb_Medium, &QComboBox::currentIndexChanged, this, &nameDiscType);

    QCoreApplication::instance()->installEventFilter(new HintRule(this));
}

// What assistive technology needs beyond the language's names (ApplyLanguage).
void TForm1::prepareAccessibility() {
    for (QWidget* face : std::initializer_list<QWidget*>{Image1, Shape1, Shape2, Rechnen1, Rechnen2,
                                                         Ende1, Ende2, UpDown1, UpDown2}) {
        setDecorative(face);  // the arrows too: the count fields' Up/Down keys step
    }
    // Labels for the fields; ApplyLanguage gives them the fields' names.
    Label1->setBuddy(ed_Laenge);
    Label11->setBuddy(comb_bps1);
    Label12->setBuddy(comb_bps2);
    Label7->setBuddy(cb_Medium);
    Label5->setBuddy(ed_Menu);
    Label3->setBuddy(lb_Film);
    Label2->setBuddy(lb_Speicher);
    Label10->setBuddy(lb_Bitrate);
    m_announcer = new Announcer(this);
    nameForAssistiveTechnology(1);  // the designed texts are German; FormCreate may change them
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        return routeRelease(watched, static_cast<QMouseEvent*>(event));
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (calculatesOnKey(watched, key)) lb_RechnenMouseUp();  // the field has no use for it
        // A screen reader does not read a count that the arrows' key rule rewrote: say
        // it once the key has done its work, also when it stayed at an end.
        if ((watched == ed_Anz1 || watched == ed_Anz2) &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            auto* field = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, field, [this, field] { announceValue(field, field->text()); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Return or keypad Enter in an input field, seen once: by the field that has the focus,
// not again by the parents it travels on to.
bool TForm1::calculatesOnKey(QObject* watched, const QKeyEvent* event) const {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    if (watched != QApplication::focusWidget()) return false;
    return qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched);
}

// Under the field with the focus, the checked language current, for Up/Down and Return.
void TForm1::openLanguageMenu() {
    const QWidget* at = focusWidget() ? focusWidget() : this;
    PopupMenu1->popup(at->mapToGlobal(QPoint(0, at->height())));
    PopupMenu1->setActiveAction(English1->isChecked() ? English1 : Deutsch1);
}

void TForm1::announceValue(QWidget* field, const QString& value) {
    if (field->hasFocus()) m_announcer->announce(field->accessibleName(), value);
}

// The results in screen order, each after its caption.
void TForm1::announceResults() {
    const QStringList results = {Label3->text() + u' ' + lb_Film->text(),
                                 Label2->text() + u' ' + lb_Speicher->text(),
                                 Label10->text() + u' ' + lb_Bitrate->text()};
    m_announcer->announce(GroupBox6->title(), results.join(QLatin1String(", ")));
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
    // A Wayland client may not place itself: the compositor moves it. Where it
    // cannot, the window moves itself.
    if (compositorMoves() && windowHandle()->startSystemMove()) return;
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
    setColour(lb_Film, QPalette::Window, colour);
    setColour(lb_Bitrate, QPalette::Window, colour);
    announceResults();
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
