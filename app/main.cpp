#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvix"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIX_VERSION));

    // The main window takes over here once it exists.
    QMainWindow window;
    window.setObjectName(QStringLiteral("MainScreen"));
    window.setWindowTitle(QStringLiteral("Tarvix"));
    window.resize(900, 650);
    window.show();
    return app.exec();
}
