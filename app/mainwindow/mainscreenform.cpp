// The form design of the main window: every control under its own name, on its page, at
// its place, with its design caption. Handlers are connected by the files of their topic.

#include "app/curve/courbe.h"
#include "app/mainwindow/language.h"
#include "app/mainwindow/mainscreen.h"
#include "app/pagekit/pagecontrols.h"
#include "app/settings/units.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using pagekit::place;
using pagekit::styleShape;
using pagekit::surround;

} // namespace

void MainScreen::registerControl(QObject* control, const QString& name) {
    control->setObjectName(name);
    controlOrder.append(control);
}

template <class T> T* MainScreen::make(const QString& name, QWidget* parent) {
    return pagekit::make<T>(*this, name, parent);
}

void MainScreen::buildForm() {
    setWindowTitle(QStringLiteral("Tarvix"));
    resize(1040, 706);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    buildMenus();
    buildHeader(central);

    Tabulations = place(make<QTabWidget>(QStringLiteral("Tabulations"), central), 5, 66, 1030, 612);
    for (int i = 0; i < 5; ++i) {
        if (i == 0)
            pages[i] = displayPage = new DisplayPage(*this);
        else if (i == 2)
            pages[i] = configurationPage = new ConfigurationPage(*this);
        else if (i == 3)
            pages[i] = alarmsPage = new AlarmsPage(*this);
        else if (i == 4)
            pages[i] = maintenancePage = new MaintenancePage(*this);
        else
            pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("TabulationsPage%1").arg(i));
        Tabulations->addTab(pages[i], QString::fromLatin1(PageKeys[std::size_t(i)]));
    }
    displayPage->buildPositionFrame();
    // The curve lies on the "Display" page first, between its position frame and its legend.
    Courbe = make<::Courbe>(QStringLiteral("Courbe"), displayPage);
    Courbe->moveTwips(270, 1100);
    displayPage->build();
    buildSetRangePage(pages[1]);
    configurationPage->build();
    configurationPage->showDesignedTexts(units::springGuidanceText(),
                                         units::configurationNotesTqv33(),
                                         units::configurationNotesBrushless());
    alarmsPage->build();
    maintenancePage->build();

    displayPage->buildTimers();
    Timeur = new QTimer(this);
    registerControl(Timeur, QStringLiteral("Timeur"));
}

void MainScreen::buildMenus() {
    nmuparametres = make<QMenu>(QStringLiteral("nmuparametres"), this);
    nmuparametres->setTitle(QStringLiteral("Settings"));
    menuBar()->addMenu(nmuparametres);
    const auto entry = [this](QMenu* menu, const QString& name, const QString& caption) {
        auto* action = new QAction(caption, this);
        registerControl(action, name);
        menu->addAction(action);
        return action;
    };
    mnuConnect = entry(nmuparametres, QStringLiteral("mnuConnect"), QStringLiteral("Connect"));
    nmuBootLoad =
        entry(nmuparametres, QStringLiteral("nmuBootLoad"), QStringLiteral("Firmware update"));
    MnuRapport = entry(nmuparametres, QStringLiteral("MnuRapport"), QStringLiteral("Rapport"));

    MnuAide = make<QMenu>(QStringLiteral("MnuAide"), this);
    MnuAide->setTitle(QStringLiteral("Help"));
    menuBar()->addMenu(MnuAide);
    MnuModeAide = entry(MnuAide, QStringLiteral("MnuModeAide"), QStringLiteral("Help mode"));
    MnuModeAide->setCheckable(true);
    mnuApropos = entry(MnuAide, QStringLiteral("mnuApropos"), QStringLiteral("About"));
}

void MainScreen::buildHeader(QWidget* c) {
    LabelVersion = place(make<QLabel>(QStringLiteral("LabelVersion"), c), 8, 6, 70, 20);
    LabelVersion->setText(QStringLiteral("Version"));
    Version = place(make<QLabel>(QStringLiteral("Version"), c), 80, 6, 110, 20);
    Version->setText(QStringLiteral("-"));
    LabelDateActivation =
        place(make<QLabel>(QStringLiteral("LabelDateActivation"), c), 8, 32, 70, 20);
    LabelDateActivation->setText(QStringLiteral("Serial N°"));
    NumeroSerie = place(make<QLabel>(QStringLiteral("NumeroSerie"), c), 80, 32, 110, 20);
    NumeroSerie->setText(QStringLiteral("-"));

    LabelDateModification =
        place(make<QLabel>(QStringLiteral("LabelDateModification"), c), 194, 6, 132, 20);
    LabelDateModification->setText(QStringLiteral("Last modification"));
    DateModification = place(make<QLabel>(QStringLiteral("DateModification"), c), 327, 6, 180, 20);
    DateModification->setText(QStringLiteral("-"));
    LabelSeries = place(make<QLabel>(QStringLiteral("LabelSeries"), c), 194, 32, 132, 20);
    LabelSeries->setText(QStringLiteral("Series"));
    ComboSeriesLabel =
        place(make<QComboBox>(QStringLiteral("ComboSeriesLabel"), c), 327, 30, 180, 24);
    ComboSeriesLabel->addItems({QStringLiteral("Tarvix"), QStringLiteral("Quelm")});

    FrameMessage = place(make<QGroupBox>(QStringLiteral("FrameMessage"), c), 515, 0, 272, 62);
    FrameMessage->setTitle(QStringLiteral("Message"));
    Message = place(make<QLabel>(QStringLiteral("Message"), FrameMessage), 8, 18, 256, 40);
    Message->setWordWrap(true);
    Message->setText(QStringLiteral(" "));

    ListeLangues = place(make<QComboBox>(QStringLiteral("ListeLangues"), c), 795, 4, 240, 24);
    Lire = place(make<QPushButton>(QStringLiteral("Lire"), c), 795, 32, 120, 28);
    Lire->setText(QStringLiteral("Read From Tarvix"));
    Rapport = place(make<QPushButton>(QStringLiteral("Rapport"), c), 918, 32, 55, 28);
    Rapport->setText(QStringLiteral("Rapport"));
    Sortir = place(make<QPushButton>(QStringLiteral("Sortir"), c), 976, 32, 59, 28);
    Sortir->setText(QStringLiteral("Exit"));
}

void MainScreen::buildSetRangePage(QWidget* p) {
    const auto caption = [this, p](const QString& name, const QString& text, int y) {
        QLabel* label = place(make<QLabel>(name, p), 10, y + 2, 230, 20);
        label->setText(text);
        return label;
    };
    const auto pair = [this, p](std::array<QLineEdit*, 2>& boxes, const QString& name, int y) {
        for (int i : {1, 0})
            boxes[i] = place(make<QLineEdit>(name, p), i == 1 ? 250 : 390, y, 80, 22);
    };

    LabelMode = caption(QStringLiteral("LabelMode"), QStringLiteral("1 - Calibration mode"), 10);
    ModeCalibration =
        place(make<QComboBox>(QStringLiteral("ModeCalibration"), p), 250, 10, 220, 24);
    LabelUnites = caption(QStringLiteral("LabelUnites"), QStringLiteral("2 - Units"), 44);
    ListeUnites = place(make<QComboBox>(QStringLiteral("ListeUnites"), p), 250, 44, 220, 24);
    for (int i : {1, 0})
        LabelUnitePoint[i] = place(make<QLabel>(QStringLiteral("LabelUnitePoint"), p),
                                   i == 1 ? 250 : 390, 78, 80, 18);

    LabelValue4 = caption(QStringLiteral("LabelValue4"), QStringLiteral("3 - Value at 4 mA"), 100);
    pair(ValeurEtalonnageBas, QStringLiteral("ValeurEtalonnageBas"), 100);

    LabelEtalonnagePointBas =
        place(make<QLabel>(QStringLiteral("LabelEtalonnagePointBas"), p), 20, 138, 210, 20);
    LabelEtalonnagePointBas->setText(QStringLiteral("4 - Turns to Low Point"));
    ValeurEtalonnageTopBas =
        place(make<QLineEdit>(QStringLiteral("ValeurEtalonnageTopBas"), p), 250, 136, 80, 22);
    EtalonnagePointBas =
        place(make<QPushButton>(QStringLiteral("EtalonnagePointBas"), p), 340, 134, 180, 26);
    EtalonnagePointBas->setText(QStringLiteral("Teach low point"));

    LabelValue20 =
        caption(QStringLiteral("LabelValue20"), QStringLiteral("5 - Value at 20 mA"), 172);
    pair(ValeurEtalonnageHaut, QStringLiteral("ValeurEtalonnageHaut"), 172);

    LabelEtalonnagePointHaut =
        place(make<QLabel>(QStringLiteral("LabelEtalonnagePointHaut"), p), 20, 210, 210, 20);
    LabelEtalonnagePointHaut->setText(QStringLiteral("5 - Turns to High Point"));
    ValeurEtalonnageTopHaut =
        place(make<QLineEdit>(QStringLiteral("ValeurEtalonnageTopHaut"), p), 250, 208, 80, 22);
    EtalonnagepointHaut =
        place(make<QPushButton>(QStringLiteral("EtalonnagepointHaut"), p), 340, 206, 180, 26);
    EtalonnagepointHaut->setText(QStringLiteral("Teach high point"));

    LabelValue20Reel = caption(QStringLiteral("LabelValue20Reel"),
                               QStringLiteral("7 - Attainable high point value"), 244);
    pair(ValeurEtalonnageHautReel, QStringLiteral("ValeurEtalonnageHautReel"), 244);

    LabelValeurPointHaut =
        caption(QStringLiteral("LabelValeurPointHaut"), QStringLiteral("Nb Turns"), 280);
    ValeurPointHaut =
        place(make<QLineEdit>(QStringLiteral("ValeurPointHaut"), p), 250, 280, 80, 22);

    MoteurMoins = place(make<QPushButton>(QStringLiteral("MoteurMoins"), p), 20, 330, 110, 30);
    MoteurMoins->setText(QStringLiteral("Motor -"));
    ArretMoteur = place(make<QPushButton>(QStringLiteral("ArretMoteur"), p), 150, 330, 110, 30);
    ArretMoteur->setText(QStringLiteral("Stop"));
    MoteurPlus = place(make<QPushButton>(QStringLiteral("MoteurPlus"), p), 280, 330, 110, 30);
    MoteurPlus->setText(QStringLiteral("Motor +"));
    Etalonnage = place(make<QPushButton>(QStringLiteral("Etalonnage"), p), 20, 384, 200, 32);
    Etalonnage->setText(QStringLiteral("Enter Calibration mode"));
    ExitEtalonnage =
        place(make<QPushButton>(QStringLiteral("ExitEtalonnage"), p), 240, 384, 200, 32);
    ExitEtalonnage->setText(QStringLiteral("Cancel Calibration"));
    SetRange = place(make<QPushButton>(QStringLiteral("SetRange"), p), 460, 384, 170, 32);
    SetRange->setText(QStringLiteral("Write Set Range"));

    ListID = place(make<QComboBox>(QStringLiteral("ListID"), p), 530, 10, 480, 24);
    TextIdProduit =
        place(make<TableTextBox>(QStringLiteral("TextIdProduit"), p), 530, 40, 480, 168);
    TexteGuidance =
        place(make<QPlainTextEdit>(QStringLiteral("TexteGuidance"), p), 530, 218, 480, 330);
    TexteGuidance->setReadOnly(true);

    const auto shape = [this, p](const QString& name, QWidget* around) {
        auto* frame = make<QFrame>(name, p);
        styleShape(frame);
        surround(frame, around);
        return frame;
    };
    ShapeSetRange = shape(QStringLiteral("ShapeSetRange"), SetRange);
    ShapeMoteurMoins = shape(QStringLiteral("ShapeMoteurMoins"), MoteurMoins);
    ShapeMoteurPlus = shape(QStringLiteral("ShapeMoteurPlus"), MoteurPlus);
    ShapeLabelEtalonnagePointBas =
        shape(QStringLiteral("ShapeLabelEtalonnagePointBas"), LabelEtalonnagePointBas);
    ShapeLabelEtalonnagePointHaut =
        shape(QStringLiteral("ShapeLabelEtalonnagePointHaut"), LabelEtalonnagePointHaut);

    // Outside calibration mode, in static calibration.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             SetRange, ShapeSetRange, ExitEtalonnage, ArretMoteur, EtalonnagePointBas,
             EtalonnagepointHaut, LabelValue20Reel, ValeurEtalonnageHautReel[0],
             ValeurEtalonnageHautReel[1], ShapeMoteurMoins, ShapeMoteurPlus})
        hidden->hide();
}
