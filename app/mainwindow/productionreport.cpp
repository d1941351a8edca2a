// The production report of the main window: what it quotes of the window, and the menu entry
// and button that open it.

#include "app/mainwindow/productionreport.h"

#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/modal.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

void MainScreen::connectReportHandlers() {
    connect(MnuRapport, &QAction::triggered, this, &MainScreen::MnuRapport_Click);
    connect(Rapport, &QPushButton::clicked, this, &MainScreen::Rapport_Click);
}

// The functions keep a reference to the window and read its controls when called, not here. The
// window must therefore outlive the returned value, and each call gives the texts of that moment.
frmProduction::Shown reportQuotes(MainScreen& window) {
    frmProduction::Shown shown;
    shown.language = [&window] { return window.currentLanguage(); };
    shown.identity = [&window] {
        return QStringList{
            window.LabelVersion->text() + QStringLiteral(" : ") + window.Version->text(),
            window.LabelDateActivation->text() + QStringLiteral(" : ") + window.NumeroSerie->text(),
            window.display().LeResume->toPlainText()};
    };
    shown.maintenance = [&window] {
        return window.maintenance().reportLines(frmProduction::CpuCounterLines);
    };
    return shown;
}

void MainScreen::MnuRapport_Click() {
    // Created at the first opening and kept; later openings show the same form, whose quotes still
    // read the window's current state.
    if (!productionForm)
        productionForm = new frmProduction(session(), reportQuotes(*this), this);
    showModal(*productionForm);
}

void MainScreen::Rapport_Click() {
    // Shares the menu's handler, so both ways in use the one form.
    MnuRapport_Click();
}
