// The form design of the main window: every control under its own name, on its page, at
// its place, with its design caption. Handlers are connected by the files of their topic.

#include "app/curve/courbe.h"
#include "app/mainwindow/language.h"
#include "app/mainwindow/mainscreen.h"
#include "app/pagekit/pagecontrols.h"
#include "app/setrange/units.h"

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

void swatch(QFrame* shape, const QColor& colour) {
    shape->setFrameShape(QFrame::Box);
    shape->setAutoFillBackground(true);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
}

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
        if (i == 2)
            pages[i] = configurationPage = new ConfigurationPage(*this);
        else if (i == 1)
            pages[i] = setRangePage = new SetRangePage(*this);
        else if (i == 3)
            pages[i] = alarmsPage = new AlarmsPage(*this);
        else if (i == 4)
            pages[i] = maintenancePage = new MaintenancePage(*this);
        else
            pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("TabulationsPage%1").arg(i));
        Tabulations->addTab(pages[i], QString::fromLatin1(PageKeys[std::size_t(i)]));
    }
    buildDisplayPage(pages[0]);
    setRangePage->build();
    configurationPage->build();
    configurationPage->showDesignedTexts(units::springGuidanceText(),
                                         units::configurationNotesTqv33(),
                                         units::configurationNotesBrushless());
    alarmsPage->build();
    maintenancePage->build();

    TimerLecture = new QTimer(this);
    registerControl(TimerLecture, QStringLiteral("TimerLecture"));
    TimerLecture->setInterval(1000);
    TimerOverRide = new QTimer(this);
    registerControl(TimerOverRide, QStringLiteral("TimerOverRide"));
    TimerOverRide->setInterval(1000);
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

void MainScreen::buildDisplayPage(QWidget* p) {
    Frame4 = place(make<QGroupBox>(QStringLiteral("Frame4"), p), 10, 2, 548, 68);
    Frame4->setTitle(QStringLiteral("Position"));
    const int positionX[4] = {8, 0, 76, 140};
    const char* positionCaption[4] = {"Input (mA)", "", "Output ", "mA"};
    for (int i = 0; i < 4; ++i) {
        LabelPosition[i] = make<QLabel>(QStringLiteral("LabelPosition"), Frame4);
        LabelPosition[i]->setText(QString::fromLatin1(positionCaption[i]));
        place(LabelPosition[i], positionX[i], i == 3 ? 44 : 20, i == 3 ? 24 : 66, 18);
    }
    const int valueX[3] = {8, 0, 76};
    for (int i = 0; i < 3; ++i)
        ValeurPosition[i] =
            place(make<QLineEdit>(QStringLiteral("ValeurPosition"), Frame4), valueX[i], 40, 60, 22);
    // Index 1 of the position arrays has no role.
    LabelPosition[1]->hide();
    ValeurPosition[1]->hide();
    for (int i : {1, 0}) {
        const int x = i == 1 ? 200 : 350;
        ValeurSortie[i] =
            place(make<QLineEdit>(QStringLiteral("ValeurSortie"), Frame4), x, 40, 80, 22);
        LabelUniteSortie[i] =
            place(make<QLabel>(QStringLiteral("LabelUniteSortie"), Frame4), x + 84, 44, 60, 18);
    }

    Courbe = make<::Courbe>(QStringLiteral("Courbe"), p);
    Courbe->moveTwips(270, 1100);
    // The legend of the curve's bands lies below it.
    const QColor legend[3] = {QColor(0, 192, 192), QColor(255, 128, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        Shapecourbe[i] =
            place(make<QFrame>(QStringLiteral("Shapecourbe"), p), 20 + 175 * i, 395, 16, 12);
        swatch(Shapecourbe[i], legend[i]);
    }
    Labelalarmebasse = place(make<QLabel>(QStringLiteral("Labelalarmebasse"), p), 40, 392, 150, 18);
    Labelalarmebasse->setText(QStringLiteral("Low alarm span"));
    Labelhysteresis = place(make<QLabel>(QStringLiteral("Labelhysteresis"), p), 215, 392, 150, 18);
    Labelhysteresis->setText(QStringLiteral("Hysteresys"));
    Labelalarmehaute =
        place(make<QLabel>(QStringLiteral("Labelalarmehaute"), p), 390, 392, 160, 18);
    Labelalarmehaute->setText(QStringLiteral("High alarm span"));

    LeResume = place(make<QPlainTextEdit>(QStringLiteral("LeResume"), p), 10, 416, 548, 165);
    LeResume->setReadOnly(true);

    LectureContinu = place(make<QCheckBox>(QStringLiteral("LectureContinu"), p), 575, 8, 250, 22);
    LectureContinu->setText(QStringLiteral("Lecture en continu"));
    CheckOveride = place(make<QCheckBox>(QStringLiteral("CheckOveride"), p), 575, 36, 280, 22);
    CheckOveride->setText(QStringLiteral("Override Setpoint Activated (mA)"));
    ValeurSetPoint = place(make<QLineEdit>(QStringLiteral("ValeurSetPoint"), p), 860, 36, 70, 22);
    LabelWarning = place(make<QLabel>(QStringLiteral("LabelWarning"), p), 575, 62, 440, 36);
    LabelWarning->setWordWrap(true);
    LabelWarning->setText(
        QStringLiteral("Warning: the override set point replaces the command signal."));
    EndOfCourseOn = place(make<QPushButton>(QStringLiteral("EndOfCourseOn"), p), 575, 102, 205, 28);
    EndOfCourseOn->setText(QStringLiteral("End of Course Enabled"));
    EndOfCourseOff =
        place(make<QPushButton>(QStringLiteral("EndOfCourseOff"), p), 790, 102, 205, 28);
    EndOfCourseOff->setText(QStringLiteral("End of Course Disabled"));

    Frame6 = place(make<QGroupBox>(QStringLiteral("Frame6"), p), 575, 140, 440, 182);
    Frame6->setTitle(QStringLiteral("Statistics"));
    const auto row = [this](QLabel*& caption, const QString& captionName, const QString& text,
                            QLabel*& value, const QString& valueName, int y) {
        caption = place(make<QLabel>(captionName, Frame6), 10, y, 225, 18);
        caption->setText(text);
        value = place(make<QLabel>(valueName, Frame6), 240, y, 190, 18);
        value->setText(QStringLiteral("0"));
    };
    row(Label17, QStringLiteral("Label17"), QStringLiteral("Nbr de commande moteur"),
        NbCommandesMoteur, QStringLiteral("NbCommandesMoteur"), 22);
    row(LabelDureeCommande, QStringLiteral("LabelDureeCommande"),
        QStringLiteral("Durée totale de commande"), DureeTotaleCommande,
        QStringLiteral("DureeTotaleCommande"), 44);
    row(Labeldureemoyenne, QStringLiteral("Labeldureemoyenne"),
        QStringLiteral("Durée moyenne de commande"), DureeMoyenne, QStringLiteral("DureeMoyenne"),
        66);
    row(Label8, QStringLiteral("Label8"), QStringLiteral("°C Max"), TempMax,
        QStringLiteral("TempMax"), 88);
    row(labelTempMin, QStringLiteral("labelTempMin"), QStringLiteral("°C Min"), TempMin,
        QStringLiteral("TempMin"), 110);
    row(LabelFinDeCourse, QStringLiteral("LabelFinDeCourse"), QStringLiteral("Nb. EoC (L/H)"),
        LabelNbFDC, QStringLiteral("LabelNbFDC"), 132);
    LabelNbFDC->setText(QStringLiteral("0 / 0"));
    LabelExtraTops =
        place(make<QLabel>(QStringLiteral("LabelExtraTops"), Frame6), 10, 154, 420, 18);
    LabelExtraTops->setText(QStringLiteral("extra tops = 0"));
}
