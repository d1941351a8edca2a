// The connection dialog and the device-type choice on a real X11 desktop: an Xvfb server of
// the test's own with the openbox window manager, which offers minimise to every dialog
// whatever its hints say. The dialogs ask for their title bar, and a minimise that happens
// all the same puts them back on screen at once.
//
// Needs Xvfb, openbox and xdotool (scripts/test.sh installs them).

#include "app/mainwindow/chooseequipement.h"
#include "app/mainwindow/frmconnect.h"
#include "platform/widgets/titlebar.h"
#include "tests/support/formbench.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// One X11 property of a window as 32-bit values; empty when it is not set.
QList<quint32> windowProperty(xcb_window_t window, const char* name) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    QList<quint32> values;
    if (!atom)
        return values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr);
    std::free(atom);
    if (!reply)
        return values;
    if (reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values << data[i];
    }
    std::free(reply);
    return values;
}

xcb_window_t rootWindow() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data->root;
}

// The window's ICCCM state as its window manager sets it: 1 normal, 3 minimised.
quint32 wmState(const QWidget& window) {
    const QList<quint32> state = windowProperty(xcb_window_t(window.winId()), "WM_STATE");
    return state.isEmpty() ? 0 : state.first();
}

// Starts a program with the given DISPLAY (none: as it is); its process id, or 0. The
// program inherits the test's open descriptors.
pid_t start(const QStringList& command, const QByteArray& display) {
    QList<QByteArray> args;
    for (const QString& a : command)
        args << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> env;
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("DISPLAY="))
            env << QByteArray(*e);
    if (!display.isEmpty())
        env << "DISPLAY=" + display;
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Ends with the test, also when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The servers' chatter stays out of the test's log.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid < 0 ? 0 : pid;
}

void stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// An Xvfb display and openbox on it, for the life of the object.
class Desktop {
public:
    Desktop() {
        for (const char* program : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                missing << QLatin1String(program);
        if (!missing.isEmpty())
            return;
        // Xvfb writes the number of the display it took once it listens.
        int fds[2];
        if (pipe(fds) != 0)
            return;
        xvfb =
            start({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QString::number(fds[1]),
                   QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                  QByteArray());
        close(fds[1]);
        QByteArray number;
        char c = 0;
        while (xvfb && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.isEmpty())
            return;
        display = ':' + number;
        openbox = start({QStringLiteral("openbox")}, display);
    }
    ~Desktop() {
        stop(openbox);
        stop(xvfb);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    QStringList missing;
    QByteArray display;
    pid_t xvfb = 0;
    pid_t openbox = 0;
};

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void minimisedDialogComesBack_data();
    void minimisedDialogComesBack();
};

void TestWindowManager::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // openbox has taken the screen once it names itself on the root window.
    QTRY_VERIFY_WITH_TIMEOUT(!windowProperty(rootWindow(), "_NET_SUPPORTING_WM_CHECK").isEmpty(),
                             10000);
}

void TestWindowManager::minimisedDialogComesBack_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("close"); // the one button the title bar asks for
    QTest::newRow("connection dialog") << "frmConnect" << false;
    QTest::newRow("device-type choice") << "ChooseEquipement" << true;
}

void TestWindowManager::minimisedDialogComesBack() {
    QFETCH(QString, dialog);
    QFETCH(bool, close);
    FormBench b;
    MainScreen& m = b.main;
    std::unique_ptr<frmConnect> connect;
    QDialog* shown = nullptr;
    if (dialog == QLatin1String("frmConnect")) {
        connect = std::make_unique<frmConnect>(m.session(), connectionWindow(m), &m);
        connect->Form_Load();
        shown = connect.get();
    } else {
        ChooseEquipement& choose = ChooseEquipement::load(m.session(), &m);
        choose.Form_Activate();
        shown = &choose;
    }
    // As the program shows it: modal, with nothing else of the program on screen.
    shown->setWindowModality(Qt::ApplicationModal);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTRY_COMPARE_WITH_TIMEOUT(wmState(*shown), 1u, 5000);

    // The window managers that go by the hints get exactly the buttons the dialog has.
    const auto hints = platform::motifHints(platform::TitleBar{.close = close});
    QCOMPARE(windowProperty(xcb_window_t(shown->winId()), "_MOTIF_WM_HINTS"),
             QList<quint32>(hints.begin(), hints.end()));

    bool minimised = false;
    QObject::connect(shown->windowHandle(), &QWindow::windowStateChanged, shown,
                     [&](Qt::WindowState state) { minimised |= state == Qt::WindowMinimized; });
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("windowminimize"), QString::number(shown->winId())}),
             0);
    // The window manager minimised it, and it is back on screen by itself.
    QTRY_VERIFY_WITH_TIMEOUT(minimised, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(wmState(*shown), 1u, 5000);
    QVERIFY(!shown->windowState().testFlag(Qt::WindowMinimized));
    QTRY_VERIFY_WITH_TIMEOUT(shown->windowHandle()->isExposed(), 5000);
    QVERIFY(shown->isVisible());
    shown->hide();
}

int main(int argc, char** argv) {
    const Desktop desktop;
    if (!desktop.missing.isEmpty()) {
        std::fprintf(stderr, "FAIL: %s not installed (scripts/test.sh installs them)\n",
                     qPrintable(desktop.missing.join(QLatin1String(", "))));
        return 1;
    }
    if (desktop.display.isEmpty() || !desktop.openbox) {
        std::fprintf(stderr, "FAIL: Xvfb or openbox did not start\n");
        return 1;
    }
    qputenv("DISPLAY", desktop.display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestWindowManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager.moc"
