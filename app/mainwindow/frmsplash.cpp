#include "app/mainwindow/frmsplash.h"

#include "app/mainwindow/picture.h"
#include "platform/widgets/qtdesktop.h"
#include "platform/widgets/windowplace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

frmSplash::frmSplash(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Its timer closes it whatever box is open: the box must belong to a window that stays.
    platform::markPassingWindow(*this);
    setFocusPolicy(Qt::StrongFocus);
    const QSize size(420, 260);
    setFixedSize(size);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(programPicture(size));
    Image1->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

void frmSplash::Form_KeyPress(int /*KeyAscii*/) {
    FermeSplash();
}

void frmSplash::Image1_Click() {
    FermeSplash();
}

void frmSplash::Timer1_Timer() {
    FermeSplash();
}

void frmSplash::FermeSplash() {
    Timer1->stop();
    close();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    Form_KeyPress(event->text().isEmpty() ? 0 : event->text().at(0).unicode());
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// How long the splash waits for the window system to put it on screen.
constexpr int SplashMappedWaitMs = 1000;
} // namespace

frmSplash* showSplash(QWidget* owner) {
    auto* splash = new frmSplash(owner);
    platform::placeWindow(*splash, owner);
    splash->show();
    splash->raise();
    splash->activateWindow();
    // The activation goes on to read the device, which holds the event loop: the splash is
    // painted first, and its time runs from then on, so that it is seen for all of it.
    const QDeadlineTimer mapped(SplashMappedWaitMs);
    while (splash->windowHandle() && !splash->windowHandle()->isExposed() && !mapped.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    splash->repaint();
    splash->Timer1->setInterval(2000);
    splash->Timer1->start();
    return splash;
}
