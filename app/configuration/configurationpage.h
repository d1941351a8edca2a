#pragma once
// ConfigurationPage, the "Configuration" page: the loss-of-signal action, the motor's action
// and rest times, the dead band, the maximum motor current, the brushless motor and its valve
// sizes, and the guidance texts and notes of the product. It is the tab's page widget; the
// window reaches it through configuration().

#include <QWidget>

#include <array>

class PageHost;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TableTextBox;

// Fixed catalogue keys, which are also the design captions of the valve data.
inline constexpr std::array<const char*, 4> QuelmKeys{"Lift mm", "Number of turn", "RPM or t/min",
                                                      "Stroke time"};

class ConfigurationPage : public QWidget {
public:
    explicit ConfigurationPage(PageHost& host);

    // Creates the page's controls, in their place of the window's control order.
    void build();
    // The designed guidance texts, until the catalogue's translations replace them.
    void showDesignedTexts(const QString& spring, const QString& notesTqv33,
                           const QString& notesBrushless);

    // ---- Controls ------------------------------------------------------------------------
    QGroupBox* FramePerteDeSignal = nullptr;
    std::array<QRadioButton*, 3> PerteSignal{};
    QGroupBox* FramePWM = nullptr; // "Motor": the action and rest times
    QLabel* LabeAction = nullptr;  // caption of ValeurAction, the action time
    QLineEdit* ValeurAction = nullptr;
    QLabel* LabelRepos = nullptr;
    QLineEdit* ValeurRepos = nullptr;
    std::array<QLabel*, 3> LabelRangeAction{}; // allowed ranges of the times and the dead band
    QLabel* LabelBandeMorte = nullptr;
    QLineEdit* BandeMorte = nullptr;
    QLabel* LabelDeadBand = nullptr;   // the dead band as read, in mA
    QLabel* Labelcourantmax = nullptr; // caption of ValeurCourantMax
    QLineEdit* ValeurCourantMax = nullptr;
    QPushButton* ProgrammerCourantMax = nullptr;
    QPushButton* Programmer = nullptr;
    QFrame* ShapeProgrammer = nullptr;
    QCheckBox* Brushless = nullptr;
    QComboBox* ListeVanne = nullptr;
    std::array<QLabel*, 4> LabelQuelm{}; // captions of the Quelm valve data (lift, turns, ...)
    std::array<QLabel*, 4> LabelvaleurQuelm{}; // the valve data of the ListeVanne choice
    QFrame* Shape4 = nullptr;                  // placeholder whose place texteSpring takes
    QPlainTextEdit* texteSpring = nullptr;
    TableTextBox* TextChoice2 = nullptr; // valve guidance table
    std::array<QRadioButton*, 2> choice{};
    std::array<QPlainTextEdit*, 2> ConfigurationNotes{};

private:
    template <class T> T* make(const QString& name, QWidget* parent);

    PageHost& host;
};
