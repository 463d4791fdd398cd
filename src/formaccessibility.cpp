#include "formaccessibility.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include "keyed_picture.h"
#include "main.h"
#include "skin_accessibility.h"
#include "skin_label.h"
#include "sprachen.h"
#include "up_down_arrows.h"

namespace {

// A field's label (its buddy) carries the field's name, since a screen reader
// prefers the label's name to the field's own.
void nameField(QWidget* field, const QString& name) {
    field->setAccessibleName(name);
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

    // Each names the key that does the same.
    setAccessiblePress(
        f->lb_Rechnen, QAccessible::Button, [f] { f->lb_RechnenMouseUp(); },
        TForm1::keyName(&TForm1::lb_RechnenMouseUp));
    setAccessiblePress(
        f->lb_Ende, QAccessible::Button, [f] { f->lb_EndeMouseUp(); },
        TForm1::keyName(&TForm1::lb_EndeMouseUp));
    setAccessiblePress(
        f->World, QAccessible::Link, [f] { f->WorldClick(); },
        TForm1::keyName(&TForm1::WorldClick));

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
    const std::optional<AccessibleNames> names = accessibleNames(language);
    if (!names) return;
    const AccessibleNames& t = *names;
    TForm1* f = m_form;
    nameField(f->ed_Laenge, t.length);
    nameField(f->ed_Anz1, t.count1);
    nameField(f->comb_bps1, t.bitrate1);
    nameField(f->ed_Anz2, t.count2);
    nameField(f->comb_bps2, t.bitrate2);
    nameField(f->cb_Medium, t.medium);
    nameField(f->ed_Menu, t.features);
    f->World->setAccessibleName(t.homePage);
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

// The film's name, then what it filled in.
void FormAccessibility::announceFilm(const QString& path, const FilmFacts& facts) {
    m_announcer->announce(QFileInfo(path).fileName(),
                          filmReadWords(m_form, facts).join(QLatin1String(", ")));
}
