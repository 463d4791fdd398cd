#pragma once

#include <QGroupBox>

// The grey panel: a grey background with a thin etched frame and a white caption,
// white text on opaque grey labels, while the edit fields, spin boxes and combo
// boxes inside keep black text on white. Colours come from palettes only, so a
// label's background can still be switched through its own palette.
//
// Direct children are styled when they are polished, which happens before the box
// is first shown. Mouse presses and context-menu requests stop at the box. It paints
// its own frame and caption, without a check box.
class SkinGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit SkinGroupBox(QWidget* parent = nullptr);
    explicit SkinGroupBox(const QString& title, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
