#include "formaccessibility.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include "keyed_picture.h"
#include "main.h"
#include "skin_accessibility.h"
#include "skin_label.h"
#include "up_down_arrows.h"

namespace {

// What a screen reader says for a field: its own words with its unit, the two
// audio groups told apart. A field's label (its buddy) carries the same name,
// since a screen reader prefers the label's name to the field's own.
struct AccessibleNames {
    const char* length;
    const char* count1;
    const char* bitrate1;
    const char* count2;
    const char* bitrate2;
    const char* medium;
    const char* features;
    const char* homePage;
    // What a read film filled in.
    const char* firstGroup;
    const char* secondGroup;
    const char* nothingRead;
};

const AccessibleNames kGermanNames = {
    "Länge in Minuten",
    "Erste Audiogruppe: Anzahl der Spuren",
    "Erste Audiogruppe: Bitrate in kbps",
    "Zweite Audiogruppe: Anzahl der Spuren",
    "Zweite Audiogruppe: Bitrate in kbps",
    "Medientyp",
    "Größe des Zusatzmaterials in MB",
    "Mirandel-Homepage",
    "Erste Audiogruppe",
    "Zweite Audiogruppe",
    "Nichts lesbar",
};

const AccessibleNames kEnglishNames = {
    "Length in minutes",
    "First audio group: number of tracks",
    "First audio group: bitrate in kbps",
    "Second audio group: number of tracks",
    "Second audio group: bitrate in kbps",
    "Media type",
    "Size of features in MB",
    "Mirandel homepage",
    "First audio group",
    "Second audio group",
    "Nothing could be read",
};

const AccessibleNames& namesFor(std::int32_t language) {
    return language == 2 ? kEnglishNames : kGermanNames;
}

void nameField(QWidget* field, const char* name) {
    field->setAccessibleName(QString::fromUtf8(name));
    for (QLabel* label : field->parentWidget()->findChildren<QLabel*>()) {
        if (label->buddy() == field) label->setAccessibleName(field->accessibleName());
    }
}

}  // namespace

FormAccessibility::FormAccessibility(TForm1* form)
    : QObject(form), m_form(form), m_announcer(new Announcer(this)) {
    TForm1* f = form;
    for (QWidget* face :
         std::initializer_list<QWidget*>{f->Image1, f->Shape1, f->Shape2, f->Rechnen1, f->Rechnen2,
                                         f->Ende1, f->Ende2, f->UpDown1, f->UpDown2}) {
        setDecorative(face);  // the arrows too: the count fields' Up/Down keys step
    }
    // Labels for the fields and the results; the names come with the language.
    f->Label1->setBuddy(f->ed_Laenge);
    f->Label11->setBuddy(f->comb_bps1);
    f->Label12->setBuddy(f->comb_bps2);
    f->Label7->setBuddy(f->cb_Medium);
    f->Label5->setBuddy(f->ed_Menu);
    f->Label3->setBuddy(f->lb_Film);
    f->Label2->setBuddy(f->lb_Speicher);
    f->Label10->setBuddy(f->lb_Bitrate);

    setAccessiblePress(
        f->lb_Rechnen, QAccessible::Button, [f] { f->lb_RechnenMouseUp(); },
        QStringLiteral("Return"));
    setAccessiblePress(
        f->lb_Ende, QAccessible::Button, [f] { f->lb_EndeMouseUp(); }, QStringLiteral("Ctrl+Q"));
    setAccessiblePress(
        f->World, QAccessible::Link, [f] { f->WorldClick(); }, QStringLiteral("F1"));

    connect(f, &TForm1::languageApplied, this, &FormAccessibility::nameFor);
    connect(f, &TForm1::resultsShown, this, &FormAccessibility::announceResults);
    connect(f, &TForm1::filmRead, this, &FormAccessibility::announceFilm);
    // A screen reader reads neither a count that the Up/Down keys rewrote nor the
    // disc type they chose: say them.
    connect(f->UpDown1, &UpDownArrows::keyStepped, this,
            [this, f] { announceValue(f->ed_Anz1, f->ed_Anz1->text()); });
    connect(f->UpDown2, &UpDownArrows::keyStepped, this,
            [this, f] { announceValue(f->ed_Anz2, f->ed_Anz2->text()); });
    connect(f->cb_Medium, &QComboBox::activated, this,
            [this, f] { announceValue(f->cb_Medium, f->cb_Medium->currentText()); });
    connect(f->cb_Medium, &QComboBox::currentIndexChanged, this, &FormAccessibility::nameDiscType);

    nameFor(1);  // the designed texts are German; a language applied later renames
}

void FormAccessibility::nameFor(std::int32_t language) {
    if (language != 1 && language != 2) return;
    const AccessibleNames& t = namesFor(language);
    TForm1* f = m_form;
    nameField(f->ed_Laenge, t.length);
    nameField(f->ed_Anz1, t.count1);
    nameField(f->comb_bps1, t.bitrate1);
    nameField(f->ed_Anz2, t.count2);
    nameField(f->comb_bps2, t.bitrate2);
    nameField(f->cb_Medium, t.medium);
    nameField(f->ed_Menu, t.features);
    f->World->setAccessibleName(QString::fromUtf8(t.homePage));
    nameDiscType();
    describeByHints(f);
}

// The disc type's label also says the disc chosen: a screen reader reads no value
// of that list when it gets the focus.
void FormAccessibility::nameDiscType() {
    m_form->Label7->setAccessibleName(m_form->cb_Medium->accessibleName() + QLatin1String(": ") +
                                      m_form->cb_Medium->currentText());
}

void FormAccessibility::announceValue(QWidget* field, const QString& value) {
    if (field->hasFocus()) m_announcer->announce(field->accessibleName(), value);
}

// The results in screen order, each after its caption.
void FormAccessibility::announceResults() {
    TForm1* f = m_form;
    const QStringList results = {f->Label3->text() + u' ' + f->lb_Film->text(),
                                 f->Label2->text() + u' ' + f->lb_Speicher->text(),
                                 f->Label10->text() + u' ' + f->lb_Bitrate->text()};
    m_announcer->announce(f->GroupBox6->title(), results.join(QLatin1String(", ")));
}

QStringList filmReadWords(const TForm1* f, const FilmFacts& facts) {
    const AccessibleNames& t = namesFor(Language);
    QStringList filled;
    if (facts.minutes) filled << f->ed_Laenge->accessibleName() + u' ' + f->ed_Laenge->text();
    if (facts.audio) {
        const auto group = [](const char* name, const QLineEdit* count, const QComboBox* kbps) {
            return QString::fromUtf8(name) + QLatin1String(": ") + count->text() +
                   QString::fromUtf8(" × ") + kbps->currentText() + QLatin1String(" kbps");
        };
        filled << group(t.firstGroup, f->ed_Anz1, f->comb_bps1)
               << group(t.secondGroup, f->ed_Anz2, f->comb_bps2);
    }
    if (filled.isEmpty()) filled << QString::fromUtf8(t.nothingRead);
    return filled;
}

// The film's name, then what it filled in.
void FormAccessibility::announceFilm(const QString& path, const FilmFacts& facts) {
    m_announcer->announce(QFileInfo(path).fileName(),
                          filmReadWords(m_form, facts).join(QLatin1String(", ")));
}
