#include "skin_label.h"

#include <QLayout>

namespace {

// Hears of every change to a child's size hint, which a label's new text is, and
// refits the parent's SkinLabels then and there. It places nothing: the children
// keep the geometry they were given.
class TextFitting : public QLayout {
public:
    explicit TextFitting(QWidget* parent) : QLayout(parent) {
        setSizeConstraint(SetNoConstraint);
        setContentsMargins(0, 0, 0, 0);
    }

    void invalidate() override {
        if (QWidget* parent = parentWidget()) {
            for (auto* label : parent->findChildren<SkinLabel*>(Qt::FindDirectChildrenOnly))
                label->fit();
        }
        QLayout::invalidate();
    }
    void addItem(QLayoutItem* item) override { delete item; }
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    QSize sizeHint() const override { return {}; }
};

}  // namespace

SkinLabel::SkinLabel(QWidget* parent) : SkinLabel(QString(), parent) {}

SkinLabel::SkinLabel(const QString& text, QWidget* parent) : MouseReporting(parent) {
    setTextFormat(Qt::PlainText);
    setSizeMode(AutoLeft);
    setText(text);
    hearTextChangesThroughParent();
}

void SkinLabel::setSizeMode(SizeMode mode) {
    m_mode = mode;
    // In the automatic modes the width is the text's, so only Fixed really needs
    // the alignment; the others keep the text against the edge that stays put.
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    setAlignment(horizontal[mode] | Qt::AlignTop);
    fit();
}

void SkinLabel::fit() {
    if (m_mode == Fixed) return;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    if (width() == textWidth) return;
    if (m_mode == AutoLeft) {
        resize(textWidth, height());
    } else {
        setGeometry(x() + width() - textWidth, y(), textWidth, height());
    }
}

void SkinLabel::hearTextChangesThroughParent() {
    QWidget* parent = parentWidget();
    if (parent && !parent->layout()) new TextFitting(parent);
}

void SkinLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) fit();
    if (event->type() == QEvent::ParentChange) {
        hearTextChangesThroughParent();
        fit();
    }
}

// A new geometry keeps its left or right edge and is refitted from there.
void SkinLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

// A hidden label's text changes tell no layout.
void SkinLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    fit();
}
