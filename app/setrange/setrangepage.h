#pragma once
// SetRangePage, the "Set Range" page: the calibration mode and its procedure, the unit pair,
// the set range in both units with the numbers of turns or the taught points, the motor jog,
// the product list with its description and the guidance text. It is the tab's page widget;
// the window reaches it through setRange().

#include <QWidget>

#include <array>

class PageHost;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TableTextBox;

class SetRangePage : public QWidget {
public:
    explicit SetRangePage(PageHost& host);

    // Creates the page's controls, in their place of the window's control order.
    void build();

    // ---- Controls ------------------------------------------------------------------------
    QLabel* LabelMode = nullptr; // caption of ModeCalibration
    QComboBox* ModeCalibration = nullptr;
    QLabel* LabelUnites = nullptr;
    QComboBox* ListeUnites = nullptr;
    QLabel* LabelValue4 = nullptr; // caption of ValeurEtalonnageBas, the value at 4 mA
    std::array<QLineEdit*, 2> ValeurEtalonnageBas{};
    std::array<QLabel*, 2> LabelUnitePoint{}; // unit captions of the set-range boxes
    QLabel* LabelEtalonnagePointBas = nullptr;
    QLineEdit* ValeurEtalonnageTopBas = nullptr;
    QPushButton* EtalonnagePointBas = nullptr;
    QLabel* LabelValue20 = nullptr; // caption of ValeurEtalonnageHaut, the value at 20 mA
    std::array<QLineEdit*, 2> ValeurEtalonnageHaut{};
    QLabel* LabelEtalonnagePointHaut = nullptr;
    QLineEdit* ValeurEtalonnageTopHaut = nullptr;
    QPushButton* EtalonnagepointHaut = nullptr;
    QLabel* LabelValue20Reel = nullptr; // caption of ValeurEtalonnageHautReel
    std::array<QLineEdit*, 2> ValeurEtalonnageHautReel{};
    QPushButton* MoteurPlus = nullptr;
    QPushButton* MoteurMoins = nullptr;
    QPushButton* ArretMoteur = nullptr;
    QPushButton* Etalonnage = nullptr;
    QPushButton* ExitEtalonnage = nullptr;
    QPushButton* SetRange = nullptr;
    QLabel* LabelValeurPointHaut = nullptr;
    QLineEdit* ValeurPointHaut = nullptr;
    QComboBox* ListID = nullptr;
    TableTextBox* TextIdProduit = nullptr;
    QPlainTextEdit* TexteGuidance = nullptr;
    QFrame* ShapeSetRange = nullptr;
    QFrame* ShapeMoteurMoins = nullptr;
    QFrame* ShapeMoteurPlus = nullptr;
    QFrame* ShapeLabelEtalonnagePointBas = nullptr;
    QFrame* ShapeLabelEtalonnagePointHaut = nullptr;

private:
    template <class T> T* make(const QString& name, QWidget* parent);

    PageHost& host;
};
