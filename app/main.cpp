#include "app/mainwindow/mainscreen.h"
#include "platform/ui/firstshowstamp.h"
#include "platform/ui/windowplace.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvix"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIX_VERSION));
    platform::stampFirstShowWhenAsked();

    // The main window is the program: its load step runs first (it ends when the
    // connection dialog closes), then the window shows and its activation step follows.
    MainScreen window;
    window.Form_Load();
    platform::placeWindow(window);
    window.show();
    window.activateWindow();
    return app.exec();
}
