#include "formaccessibility.h"

#include <QComboBox>
#include <QLineEdit>

#include "formtexts.h"
#include "keyed_picture.h"
#include "skin_accessibility.h"
#include "skin_label.h"
#include "sprachen.h"
#include "ui_main.h"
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

FormAccessibility::FormAccessibility(QWidget* window, const Ui::TForm1& form,
                                     const Press& calculate, const Press& quit,
                                     const Press& homePage)
    : QObject(window), m_window(window), m_form(form), m_announcer(new Announcer(this)) {
    const Ui::TForm1& f = form;
    for (QWidget* face :
         std::initializer_list<QWidget*>{f.Image1, f.Shape1, f.Shape2, f.Rechnen1, f.Rechnen2,
                                         f.Ende1, f.Ende2, f.UpDown1, f.UpDown2}) {
        setDecorative(face);  // the arrows too: the count fields' Up/Down keys step
    }
    // Labels for the fields and the results; the names come with the language.
    f.Label1->setBuddy(f.ed_Laenge);
    f.Label11->setBuddy(f.comb_bps1);
    f.Label12->setBuddy(f.comb_bps2);
    f.Label7->setBuddy(f.cb_Medium);
    f.Label5->setBuddy(f.ed_Menu);
    f.Label3->setBuddy(f.lb_Film);
    f.Label2->setBuddy(f.lb_Speicher);
    f.Label10->setBuddy(f.lb_Bitrate);

    // Each names the key that does the same.
    setAccessiblePress(f.lb_Rechnen, QAccessible::Button, calculate.action, calculate.keyName);
    setAccessiblePress(f.lb_Ende, QAccessible::Button, quit.action, quit.keyName);
    setAccessiblePress(f.World, QAccessible::Link, homePage.action, homePage.keyName);

    // A screen reader reads neither a count that the Up/Down keys rewrote nor the
    // disc type they chose: say them.
    connect(f.UpDown1, &UpDownArrows::keyStepped, this,
            [this] { announceValue(m_form.ed_Anz1, m_form.ed_Anz1->text()); });
    connect(f.UpDown2, &UpDownArrows::keyStepped, this,
            [this] { announceValue(m_form.ed_Anz2, m_form.ed_Anz2->text()); });
    connect(f.cb_Medium, &QComboBox::activated, this,
            [this] { announceValue(m_form.cb_Medium, m_form.cb_Medium->currentText()); });
    connect(f.cb_Medium, &QComboBox::currentIndexChanged, this, &FormAccessibility::nameDiscType);

    nameFor(1);  // the designed texts are German; a language applied later renames
}

void FormAccessibility::nameFor(std::int32_t language) {
    const std::optional<TextSet> set = textSetOf(language);
    if (!set) return;
    const Ui::TForm1& f = m_form;
    nameField(f.ed_Laenge, texts::kLengthName.in(*set));
    nameField(f.ed_Anz1, texts::kCount1Name.in(*set));
    nameField(f.comb_bps1, texts::kBitrate1Name.in(*set));
    nameField(f.ed_Anz2, texts::kCount2Name.in(*set));
    nameField(f.comb_bps2, texts::kBitrate2Name.in(*set));
    nameField(f.cb_Medium, texts::kMediumName.in(*set));
    nameField(f.ed_Menu, texts::kFeaturesName.in(*set));
    f.World->setAccessibleName(texts::kHomePageName.in(*set));
    nameDiscType();
    describeByHints(m_window);
}

// The disc type's label also says the disc chosen: a screen reader reads no value
// of that list when it gets the focus.
void FormAccessibility::nameDiscType() {
    m_form.Label7->setAccessibleName(m_form.cb_Medium->accessibleName() + QLatin1String(": ") +
                                     m_form.cb_Medium->currentText());
}

void FormAccessibility::announceValue(QWidget* field, const QString& value) {
    if (field->hasFocus()) m_announcer->announce(field->accessibleName(), value);
}

// The results in screen order, each after its caption; first, where the window
// shows them red, that the film does not fit.
void FormAccessibility::announceResults(bool fits) {
    const Ui::TForm1& f = m_form;
    const QStringList results = {f.Label3->text() + u' ' + f.lb_Film->text(),
                                 f.Label2->text() + u' ' + f.lb_Speicher->text(),
                                 f.Label10->text() + u' ' + f.lb_Bitrate->text()};
    QString words = results.join(QLatin1String(", "));
    if (!fits) words.prepend(texts::kDoesNotFit.in(textSetInForce(Language)) + u' ');
    m_announcer->announce(f.GroupBox6->title(), words);
}

// The film's name, then what it filled in.
void FormAccessibility::announceFilm(const QString& path, const QStringList& words) {
    m_announcer->announce(shownFileName(path), words.join(QLatin1String(", ")));
}
