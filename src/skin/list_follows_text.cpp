#include "list_follows_text.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

class ListFollowsText : public QObject {
public:
    explicit ListFollowsText(QComboBox* box) : QObject(box), m_box(box) {
        box->installEventFilter(this);
        connect(box->lineEdit(), &QLineEdit::textChanged, this, &ListFollowsText::follow);
        leaveNoEntryIfUnnamed();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // What goes on from the current entry: the steps, the wheel and the list.
        const bool steps =
            event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress ||
            (event->type() == QEvent::KeyPress && isStepKey(static_cast<QKeyEvent*>(event)->key()));
        if (steps) leaveNoEntryIfUnnamed();
        return false;
    }

private:
    static bool isStepKey(int key) {
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
               key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End ||
               key == Qt::Key_F4;
    }

    // A named entry becomes current without touching the text; leaving none is
    // put off until it matters, as QComboBox can do it only by rewriting the
    // text, which would cost the field its undo steps at every keystroke.
    void follow(const QString& text) {
        const int named = m_box->findText(text);
        if (named >= 0 && named != m_box->currentIndex()) m_box->setCurrentIndex(named);
    }

    void leaveNoEntryIfUnnamed() {
        if (m_box->currentIndex() < 0 || m_box->findText(m_box->currentText()) >= 0) return;
        const QString text = m_box->currentText();
        const QSignalBlocker quietBox(m_box);
        const QSignalBlocker quietField(m_box->lineEdit());
        m_box->setCurrentIndex(-1);  // empties the text
        m_box->lineEdit()->setText(text);
    }

    QComboBox* m_box;
};

}  // namespace

void makeListFollowText(QComboBox* box) {
    if (box->isEditable()) new ListFollowsText(box);
}
