#include "main.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <utility>

#include "colours_and_fonts.h"
#include "compositor_move.h"
#include "discs.h"
#include "errorbox.h"
#include "file_drops.h"
#include "film_reading.h"
#include "formaccessibility.h"
#include "formlook.h"
#include "formtexts.h"
#include "keyed_picture.h"
#include "list_follows_text.h"
#include "qt_texts.h"
#include "skin_label.h"
#include "up_down_arrows.h"
#include "whole_characters.h"
#include "window_keys.h"

TForm1* Form1 = nullptr;
const char* const kHomePage = "http://www.orlevin.de/dvd/mirandel.html";

namespace {

// The conversions read 8-bit text; characters beyond Latin-1 become '?',
// which no number contains.
std::string eightBit(const QString& text) { return text.toLatin1().toStdString(); }

// In a Wayland session only the compositor moves windows, those of XWayland too.
bool compositorMoves() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Only the left button alone, without Shift, Ctrl or Alt, drags the window.
bool dragsWindow(const QMouseEvent* event) {
    const Qt::MouseButtons tracked = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return (event->buttons() & tracked) == Qt::LeftButton && !(event->modifiers() & keys);
}

}  // namespace

TForm1::TForm1(const QString& settingsPath, QWidget* parent)
    : QWidget(parent), m_languageSetting(QFile::encodeName(settingsPath).toStdString()) {
    Form1 = this;
    setupUi(this);
    buildLanguageMenu();
    putDesignedTexts(*this);
    m_filmReading = new FilmReading(this, *this);
    // Group boxes lie above the window's pictures and labels, whatever their order.
    for (QGroupBox* box : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) box->raise();
    applyFormLook(this, *this);
    connectHandlers();
    bindKeys();
    prepareFields();
    attachAccessibility();
    FormCreate();
}

TForm1::~TForm1() {
    // A reading under way ends here, before any component goes: nothing it
    // would tell may reach a window that is being torn down.
    delete std::exchange(m_filmReading, nullptr);
    if (Form1 == this) Form1 = nullptr;
}

void ApplyLanguage(std::int32_t n) {
    if (Form1) Form1->applyLanguage(n);
}

// What the window shows is the language in force: the refusal, the film's words
// and the film dialog follow it, and Quit keeps it.
void TForm1::applyLanguage(std::int32_t n) {
    const std::optional<TextSet> set = textSetOf(n);
    if (!set) return;
    Language = n;
    putLanguageTexts(*this, *set);
    useQtTextsIn(languageOf(*set).qtLanguage);
    emit languageApplied(n);
}

// One item a language, in the table's order, each with its number; one at most is checked.
void TForm1::buildLanguageMenu() {
    auto* items = new QActionGroup(PopupMenu1);
    for (const WindowLanguage& language : kLanguages) {
        QAction* item = items->addAction(QString::fromUtf8(language.menuText));
        item->setCheckable(true);
        item->setData(language.number);
        connect(item, &QAction::triggered, this,
                [this, n = language.number] { chooseLanguage(n); });
        if (language.set == TextSet::kGerman) Deutsch1 = item;
        if (language.set == TextSet::kEnglish) English1 = item;
    }
    PopupMenu1->addActions(items->actions());
}

void TForm1::prepareFields() {
    for (const Disc& disc : kDiscs) cb_Medium->addItem(QString::fromLatin1(disc.name));
    for (QComboBox* box : {comb_bps1, comb_bps2}) {
        box->lineEdit()->setMaxLength(4);
        box->setEditText(QStringLiteral("0"));
        makeListFollowText(box);
    }
    for (QLineEdit* field :
         {ed_Laenge, ed_Anz1, comb_bps1->lineEdit(), ed_Anz2, comb_bps2->lineEdit(), ed_Menu}) {
        keepCharactersWhole(field);
    }
    // The first keys replace the 0, as when Tab reaches a field.
    ed_Laenge->setFocus();
    ed_Laenge->selectAll();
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

    connect(World, &KeyedPicture::clicked, this, &TForm1::WorldClick);

    connect(Image1, &KeyedPicture::pressed, this, &TForm1::Image1MouseDown);
    connect(Image1, &KeyedPicture::moved, this, &TForm1::Image1MouseMove);
    Image1->setPopupMenu(PopupMenu1);
    connect(lb_Rechnen, &SkinLabel::pressed, this, &TForm1::lb_RechnenMouseDown);
    connect(lb_Ende, &SkinLabel::pressed, this, &TForm1::lb_EndeMouseDown);
    // A left press captures the mouse, so its release reaches the label wherever
    // the pointer is; right and middle releases come where the pointer is (the
    // skin's release rule).
    connect(lb_Rechnen, &SkinLabel::released, this, &TForm1::lb_RechnenMouseUp);
    connect(lb_Ende, &SkinLabel::released, this, &TForm1::lb_EndeMouseUp);

    // A film or a DVD dropped anywhere on the window fills the fields; with
    // neither ffprobe nor the DVD reader the window takes no drop.
    if (m_filmReading->canRead()) {
        connect(new FileDrops(this), &FileDrops::dropped, m_filmReading,
                [this](const QString& path, const QPoint& at) { m_filmReading->read(path, at); });
    }
}

// What a screen reader learns of the window follows its signals; its presses
// name the keys that do the same.
void TForm1::attachAccessibility() {
    const auto press = [this](void (TForm1::*handler)()) {
        return FormAccessibility::Press{[this, handler] { (this->*handler)(); }, keyName(handler)};
    };
    auto* accessibility =
        new FormAccessibility(this, *this, press(&TForm1::lb_RechnenMouseUp),
                              press(&TForm1::lb_EndeMouseUp), press(&TForm1::WorldClick));
    connect(this, &TForm1::languageApplied, accessibility, &FormAccessibility::nameFor);
    connect(this, &TForm1::resultsShown, accessibility, &FormAccessibility::announceResults);
    connect(m_filmReading, &FilmReading::filmRead, this, &TForm1::filmRead);
    connect(this, &TForm1::filmRead, accessibility, &FormAccessibility::announceFilm);
}

// The keyboard's way to what only the mouse reached. None of these keys does
// anything in a field.
std::span<const TForm1::WindowKey> TForm1::windowKeys() {
    static const WindowKey keys[] = {
        {QKeyCombination(Qt::Key_Return), &TForm1::lb_RechnenMouseUp},
        {QKeyCombination(Qt::Key_Enter), &TForm1::lb_RechnenMouseUp},
        {Qt::CTRL | Qt::Key_Q, &TForm1::lb_EndeMouseUp},
        {QKeyCombination(Qt::Key_F10), &TForm1::openLanguageMenu},
        {QKeyCombination(Qt::Key_F1), &TForm1::WorldClick},
        {Qt::CTRL | Qt::Key_O, &TForm1::openFilm},
    };
    return keys;
}

QString TForm1::keyName(void (TForm1::*handler)()) {
    for (const WindowKey& key : windowKeys()) {
        if (key.handler == handler)
            return QKeySequence(key.keys).toString(QKeySequence::PortableText);
    }
    return {};
}

void TForm1::bindKeys() {
    auto* keys = new WindowKeys(this);
    for (const WindowKey& key : windowKeys()) {
        if (key.handler == &TForm1::openFilm && !m_filmReading->canRead())
            continue;  // nothing to open
        keys->bind(key.keys, [this, handler = key.handler] { (this->*handler)(); });
    }
}

// The keyboard's and the screen reader's way to what a drop does.
void TForm1::openFilm() { m_filmReading->open(); }

// Under the field with the focus, the checked language current, for Up/Down and Return.
void TForm1::openLanguageMenu() {
    const QWidget* at = focusWidget() ? focusWidget() : this;
    PopupMenu1->popup(at->mapToGlobal(QPoint(0, at->height())));
    PopupMenu1->setActiveAction(Deutsch1->actionGroup()->checkedAction());
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSeeThrough(this);
}

void TForm1::Image1MouseDown(QMouseEvent* event) {
    DragStartX = static_cast<std::int32_t>(event->position().x());
    DragStartY = static_cast<std::int32_t>(event->position().y());
    // A Wayland client may not place itself: the compositor moves it, and must be
    // asked at the press. Asked at the first motion it misses that motion, and
    // through XWayland it may miss the release and carry the window on.
    m_compositorDrags =
        event->button() == Qt::LeftButton && dragsWindow(event) && compositorMoves();
    if (m_compositorDrags) QTimer::singleShot(0, this, &TForm1::startCompositorDrag);
}

// Once the events that came with the press are handled: a quick click's release
// may be among them, and a move asked for after it would follow the pointer until
// the next click. A release that comes later ends the move.
void TForm1::startCompositorDrag() {
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    m_compositorDrags = moveByCompositor(this);  // else the window moves itself
}

void TForm1::Image1MouseMove(QMouseEvent* event) {
    if (m_compositorDrags || !dragsWindow(event)) return;
    // From the pointer's place on the screen: a motion sent before the window's last
    // move arrived holds a place in the window as it was, which would count twice.
    const auto X = static_cast<std::int32_t>(event->globalPosition().x());
    const auto Y = static_cast<std::int32_t>(event->globalPosition().y());
    move(X - DragStartX, Y - DragStartY);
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
    const auto result = calculate(Calculator, cb_Medium->currentIndex());
    if (!result) return;
    lb_Speicher->setText(QString::fromLatin1(result->audioSpace));
    lb_Film->setText(QString::fromLatin1(result->filmSpace));
    // An over-full disc is refused in words where a language is in force.
    const QString refusal = refusalText(Language);
    lb_Bitrate->setText(result->fits || refusal.isEmpty() ? QString::fromLatin1(result->bitrate)
                                                          : refusal);
    const QColor colour = result->fits ? kClGray : kClRed;
    setColour(lb_Film, QPalette::Window, colour);
    setColour(lb_Bitrate, QPalette::Window, colour);
    emit resultsShown(result->fits);
}

void TForm1::lb_EndeMouseDown() { Ende2->show(); }

void TForm1::lb_EndeMouseUp() {
    // On failure the pressed face stays and the window stays open.
    if (const int error = m_languageSetting.writeOnQuit(Language)) {
        showIoError(error, this);
        return;
    }
    close();
}

void TForm1::FormCreate() {
    useQtTextsIn(languageOf(kDesignedSet).qtLanguage);  // until a language is applied
    if (const int error = m_languageSetting.readAtStart(&Language)) {
        showIoError(error, this);  // the designed texts stay
        return;
    }
    applyLanguage(Language);
}

// A language chosen in the menu, also the one in force already: it is applied
// again, and Quit keeps it.
void TForm1::chooseLanguage(std::int32_t n) {
    m_languageSetting.chosen();
    applyLanguage(n);
}

void TForm1::Deutsch1Click() { chooseLanguage(Deutsch1->data().toInt()); }

void TForm1::English1Click() { chooseLanguage(English1->data().toInt()); }
