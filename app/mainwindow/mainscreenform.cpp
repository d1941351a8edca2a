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
#include <QTextEdit>
#include <QTimer>

namespace {

using pagekit::place;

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
    // What one page takes of another goes straight to that page.
    setRange().setConfiguration(configuration());
    setRange().setDisplay(display());
    setRange().setAlarms(alarms());
    display().setSetRange(setRange());
    display().setConfiguration(configuration());
    configuration().setSetRange(setRange());
    display().buildPositionFrame();
    // The curve lies on the "Display" page first, between its position frame and its legend.
    Courbe = make<::Courbe>(QStringLiteral("Courbe"), &display());
    Courbe->moveTwips(270, 1100);
    display().build();
    setRange().build();
    configuration().build();
    configuration().showDesignedTexts(units::springGuidanceText(), units::configurationNotesTqv33(),
                                      units::configurationNotesBrushless());
    alarms().build();
    maintenance().build();

    display().buildTimers();
    Timeur = new QTimer(this);
    registerControl(Timeur, QStringLiteral("Timeur"));
    arrangeTabOrder();
    keepDesignedSize(*central);
}

void MainScreen::keepDesignedSize(QWidget& central) {
    // The controls stand where the design puts them, in no layout: a smaller window would
    // cut off the header's buttons and the pages' right and bottom parts.
    QRect used;
    for (const QWidget* control : central.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow())
            used |= control->geometry();
    // The design's margin on the left repeats on the right and below.
    central.setMinimumSize(used.right() + 1 + used.left(), used.bottom() + 1 + used.left());
}

void MainScreen::arrangeTabOrder() {
    // Tab follows the order the window is built in, which is the order it is read in: the
    // header, the tabs, then the page shown from its top. A box that only shows a text is no
    // stop for Tab (it would take the focus without showing it), and Tab in it goes on.
    QWidget* previous = nullptr;
    for (QObject* control : std::as_const(controlOrder)) {
        auto* widget = qobject_cast<QWidget*>(control);
        if (!widget)
            continue;
        auto* plain = qobject_cast<QPlainTextEdit*>(widget);
        auto* rich = qobject_cast<QTextEdit*>(widget);
        auto* line = qobject_cast<QLineEdit*>(widget);
        if ((plain && plain->isReadOnly()) || (rich && rich->isReadOnly()) ||
            (line && line->isReadOnly())) {
            if (plain)
                plain->setTabChangesFocus(true);
            if (rich)
                rich->setTabChangesFocus(true);
            widget->setFocusPolicy(Qt::ClickFocus);
            continue;
        }
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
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
