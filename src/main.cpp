#include "main.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <utility>

#include "busy_pointer.h"
#include "colours_and_fonts.h"
#include "compositor_move.h"
#include "errorbox.h"
#include "file_dialog.h"
#include "file_drops.h"
#include "film_reader.h"
#include "formaccessibility.h"
#include "formlook.h"
#include "formtexts.h"
#include "keyed_picture.h"
#include "list_follows_text.h"
#include "passing_hint.h"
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

// Puts the text into the field as typing over its whole text would: its change
// handler runs, and Undo gives the old text back.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    field->insert(text);
}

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
    : QWidget(parent),
      m_languageSetting(QFile::encodeName(settingsPath).toStdString()),
      m_ffprobe(FilmReader::findFfprobe()),
      m_dvdReader(FilmReader::findDvdReader()) {
    Form1 = this;
    setupUi(this);
    // A form file cannot keep a carriage return, the hints' line break: it holds LF.
    for (QWidget* component : findChildren<QWidget*>()) {
        component->setToolTip(component->toolTip().replace(QLatin1Char('\n'), QLatin1Char('\r')));
    }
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
    delete std::exchange(m_filmReader, nullptr);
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
    useQtTextsIn(*set == TextSet::kEnglish ? QLocale::English : QLocale::German);
    emit languageApplied(n);
}

void TForm1::prepareFields() {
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

    connect(Deutsch1, &QAction::triggered, this, &TForm1::Deutsch1Click);
    connect(English1, &QAction::triggered, this, &TForm1::English1Click);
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
    if (!m_ffprobe.isEmpty() || !m_dvdReader.isEmpty()) {
        connect(new FileDrops(this), &FileDrops::dropped, this,
                [this](const QString& path, const QPoint& at) { readFilm(path, at); });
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
        if (key.handler == &TForm1::openFilm && m_ffprobe.isEmpty() && m_dvdReader.isEmpty())
            continue;  // nothing to open
        keys->bind(key.keys, [this, handler = key.handler] { (this->*handler)(); });
    }
}

// The keyboard's and the screen reader's way to what a drop does.
// It starts in the user's film folder (the current one may be the settings'), and
// then where the last film was.
void TForm1::openFilm() {
    if (m_filmFolder.isEmpty()) {
        m_filmFolder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        if (!QFileInfo(m_filmFolder).isDir()) m_filmFolder = QDir::homePath();
    }
    const FilmDialogTexts texts = filmDialogTexts();
    const QString path = askForFileToOpen(this, texts.title, m_filmFolder, texts.filter);
    if (path.isEmpty()) return;
    m_filmFolder = QFileInfo(path).absolutePath();
    readFilm(path, std::nullopt);
}

void TForm1::readFilm(const QString& path, const std::optional<QPoint>& at) {
    m_filmDroppedAt = at;
    setBusy(this, true);  // the fields stay usable while it reads
    if (!m_filmReader) {
        m_filmReader = new FilmReader(m_ffprobe, 10000, this);
        m_filmReader->setDvdReader(m_dvdReader);
        connect(m_filmReader, &FilmReader::finished, this, &TForm1::fillFromFilm);
    }
    m_filmReader->read(path);
}

// What the film told goes into the fields as if typed; nothing is calculated,
// and the extras and the disc stay.
void TForm1::fillFromFilm(const QString& path, const FilmFacts& facts) {
    if (facts.minutes) typeInto(ed_Laenge, QString::number(*facts.minutes));
    if (facts.audio) {
        const QList<QPair<QLineEdit*, QComboBox*>> groups = {{ed_Anz1, comb_bps1},
                                                             {ed_Anz2, comb_bps2}};
        for (int i = 0; i < groups.size(); ++i) {
            typeInto(groups[i].first, QString::number(facts.audio->at(i).count));
            typeInto(groups[i].second->lineEdit(), QString::number(facts.audio->at(i).kbps));
        }
    }
    setBusy(this, false);
    const QStringList words = filmWords(facts);
    emit filmRead(path, words);
    reportFilm(path, words);
}

// What the film told; once a run, where ffprobe cannot be confined, why no
// film is read instead.
QStringList TForm1::filmWords(const FilmFacts& facts) {
    if (m_filmReader->trouble() != ReaderTrouble::None && !m_warnedUnreadable) {
        m_warnedUnreadable = true;
        return {unreadableHereWords(m_filmReader->trouble())};
    }
    return filmReadWords(*this, facts);
}

// What the screen reader hears, shown near where the film was dropped, or over
// the window when it was opened with the keys; never over the fields it filled.
void TForm1::reportFilm(const QString& path, const QStringList& words) {
    if (!m_filmReport) m_filmReport = new PassingHint(this);
    const QPoint at = m_filmDroppedAt.value_or(mapToGlobal(QPoint(width() / 4, height() / 3)));
    QList<QRect> fields;
    for (const QWidget* field :
         std::initializer_list<const QWidget*>{ed_Laenge, cb_Medium, ed_Anz1, ed_Menu}) {
        // With their captions and units: the boxes they lie in.
        const QWidget* box = field->parentWidget();
        fields << QRect(box->mapToGlobal(QPoint(0, 0)), box->size());
    }
    // A name may hold line breaks and other characters that are not shown.
    QString name;
    for (const uint c : QFileInfo(path).fileName().toUcs4()) {
        const char32_t shown =
            QChar::isPrint(char32_t(c)) ? char32_t(c) : char32_t(QChar::ReplacementCharacter);
        name += QString::fromUcs4(&shown, 1);
    }
    m_filmReport->showAt(at, name + u'\n' + words.join(QLatin1Char('\n')), fields);
}

// Under the field with the focus, the checked language current, for Up/Down and Return.
void TForm1::openLanguageMenu() {
    const QWidget* at = focusWidget() ? focusWidget() : this;
    PopupMenu1->popup(at->mapToGlobal(QPoint(0, at->height())));
    PopupMenu1->setActiveAction(English1->isChecked() ? English1 : Deutsch1);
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
    useQtTextsIn(QLocale::German);  // the designed texts' language, until one is applied
    if (const int error = m_languageSetting.readAtStart(&Language)) {
        showIoError(error, this);  // the designed texts stay
        return;
    }
    applyLanguage(Language);
}

void TForm1::Deutsch1Click() {
    English1->setChecked(false);
    m_languageSetting.chosen();
    applyLanguage(1);
}

void TForm1::English1Click() {
    Deutsch1->setChecked(false);
    m_languageSetting.chosen();
    applyLanguage(2);
}
