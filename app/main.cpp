#include "app/mainwindow/mainscreen.h"
#include "platform/widgets/firstshowstamp.h"
#include "platform/widgets/qtdesktop.h"
#include "platform/widgets/windowplace.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvix"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIX_VERSION));
    platform::QtDesktop desktop;
    platform::setDesktop(&desktop);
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
