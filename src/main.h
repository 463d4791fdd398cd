// The one window: its components and its event handlers.
#pragma once

#include <QWidget>
#include <cstdint>

#include "calculator.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMouseEvent;
class KeyedPicture;
class RoundShape;
class SkinLabel;
class UpDownArrows;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QGroupBox* GroupBox6;
    SkinLabel* Label2;
    SkinLabel* lb_Speicher;
    SkinLabel* Label10;
    SkinLabel* lb_Bitrate;
    QGroupBox* GroupBox3;
    SkinLabel* Label1;
    SkinLabel* Label4;
    QLineEdit* ed_Laenge;
    QGroupBox* GroupBox2;
    SkinLabel* Label5;
    SkinLabel* Label6;
    QLineEdit* ed_Menu;
    QGroupBox* GroupBox4;
    SkinLabel* Label7;
    QComboBox* cb_Medium;
    SkinLabel* Label3;
    SkinLabel* lb_Film;
    KeyedPicture* Image1;
    RoundShape* Shape1;
    RoundShape* Shape2;
    SkinLabel* Label8;
    KeyedPicture* Rechnen1;
    KeyedPicture* Ende1;
    KeyedPicture* Rechnen2;
    KeyedPicture* Ende2;
    QGroupBox* GroupBox1;
    KeyedPicture* World;
    SkinLabel* Label9;
    QMenu* PopupMenu1;
    QAction* Deutsch1;
    QAction* English1;
    SkinLabel* lb_Rechnen;
    SkinLabel* lb_Ende;
    QComboBox* comb_bps1;
    QComboBox* comb_bps2;
    SkinLabel* Label11;
    SkinLabel* Label12;
    UpDownArrows* UpDown1;
    UpDownArrows* UpDown2;
    QLineEdit* ed_Anz1;
    QLineEdit* ed_Anz2;
    SkinLabel* Label13;
    SkinLabel* Label14;

public slots:
    void Image1MouseMove(QMouseEvent* event);
    void Image1MouseDown(QMouseEvent* event);
    void WorldClick();
    void ed_LaengeChange();
    void ed_MenuChange();
    void FormCreate();
    void Deutsch1Click();
    void English1Click();
    void lb_RechnenMouseDown();
    void lb_RechnenMouseUp();
    void lb_EndeMouseDown();
    void lb_EndeMouseUp();
    void ed_Anz1Change();
    void ed_Anz2Change();

public:
    // The calculator fed by the fields; the point of the last press on the background.
    CalculatorState Calculator;
    std::int32_t DragStartX = 0;
    std::int32_t DragStartY = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void bindComponents();
    void connectMouseHandlers();
    bool routeRelease(QObject* watched, QMouseEvent* event);
};

// The one window, set as soon as its creation begins.
extern TForm1* Form1;
// 1 German, 2 English; anything else: no language applied (designed texts).
extern std::int32_t Language;
// Where the globe leads.
extern const char* const kHomePage;
