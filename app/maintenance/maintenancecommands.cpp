// The window's maintenance commands: the dump and the production report; the page's own
// commands are MaintenancePage's.

#include "app/mainwindow/mainscreen.h"

#include <QAction>
#include <QPushButton>

void MainScreen::connectMaintenanceHandlers() {
    connect(maintenancePage->Dump, &QPushButton::clicked, this, &MainScreen::Dump_Click);
    connect(MnuRapport, &QAction::triggered, this, &MainScreen::MnuRapport_Click);
    connect(Rapport, &QPushButton::clicked, this, &MainScreen::Rapport_Click);
}
