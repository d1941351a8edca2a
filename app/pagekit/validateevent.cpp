#include "app/pagekit/validateevent.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// While one box validates or takes its focus back, the focus moves made for it run no other
// box's check (two refused boxes would otherwise pass the focus to each other forever).
bool busy = false;

class ValidateFilter : public QObject {
public:
    ValidateFilter(QLineEdit* box, std::function<void(bool&)> handler)
        : QObject(box), box(box), handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box || event->type() != QEvent::FocusOut || busy)
            return false;
        // Only the user leaves a box: the focus the program moves (a check that gives it to
        // another box, a page change) runs no check.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            break;
        default:
            return false;
        }
        const QScopedValueRollback guard(busy, true);
        bool cancel = false;
        handler(cancel);
        // The focus comes back at once, before the control that took it has had it: its
        // own Validate does not run for a focus it never held.
        if (cancel && box->isVisible() && box->isEnabled() && QApplication::focusWidget() != box)
            box->setFocus(Qt::OtherFocusReason);
        return false;
    }

private:
    QLineEdit* box;
    std::function<void(bool&)> handler;
};

} // namespace

void onValidate(QLineEdit* box, std::function<void(bool& Cancel)> handler) {
    if (box)
        box->installEventFilter(new ValidateFilter(box, std::move(handler)));
}
