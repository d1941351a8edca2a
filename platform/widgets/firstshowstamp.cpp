/*
 * Installs an event filter on the application that waits for the first exposed window, prints the
 * monotonic time once, then removes and deletes itself. The filter sees the events of other
 * objects too, so it acts on a QWindow alone.
 */
#include "platform/widgets/firstshowstamp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace platform {

namespace {

class FirstShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen && event->type() == QEvent::Expose) {
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                // Set before the timer fires: more expose events can arrive in between, and each
                // would print a line.
                seen = true;
                // The window paints while it handles this expose: the stamp is taken right
                // after, once the frame is on the screen.
                QTimer::singleShot(0, this, [this] {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::fprintf(stderr, "first-show %lld\n",
                                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stderr);
                    QCoreApplication::instance()->removeEventFilter(this);
                    deleteLater();
                });
            }
        }
        return false;
    }

private:
    bool seen = false;
};

} // namespace

void stampFirstShowWhenAsked() {
    auto* app = QCoreApplication::instance();
    if (!app || qEnvironmentVariableIsEmpty("TARVIX_FIRST_SHOW_STAMP"))
        return;
    // The application owns the watcher, which goes with it if no window ever shows.
    app->installEventFilter(new FirstShowWatcher(app));
}

} // namespace platform
