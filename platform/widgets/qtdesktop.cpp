/*
 * Shows message boxes and file dialogs through Qt, and answers for time, names and processes
 * through Qt and POSIX. message() builds its box with fixedPitchBox when the text has TAB columns
 * and with standardBox otherwise; both take their buttons from buttonsOf, and answerOf turns the
 * chosen one back into an Answer. Boxes and file dialogs open over boxOwner() and hold an
 * OrdinaryPointer while they wait.
 */
#include "platform/widgets/qtdesktop.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// The order of each list counts: MessageBox::defaultButton is an index into it, and its last
// button answers a close request when there is no Cancel, so YesNo closes as No and
// AbortRetryIgnore as Ignore.
QList<QMessageBox::StandardButton> buttonsOf(Buttons buttons) {
    using B = QMessageBox;
    switch (buttons) {
    case Buttons::Ok: return {B::Ok};
    case Buttons::OkCancel: return {B::Ok, B::Cancel};
    case Buttons::AbortRetryIgnore: return {B::Abort, B::Retry, B::Ignore};
    case Buttons::YesNoCancel: return {B::Yes, B::No, B::Cancel};
    case Buttons::YesNo: return {B::Yes, B::No};
    case Buttons::RetryCancel: return {B::Retry, B::Cancel};
    }
    // Reached only by a value outside the cases; it keeps the list from being empty, which last()
    // and the index clamps rely on.
    return {B::Ok};
}

Answer answerOf(int button) {
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

QMessageBox::Icon iconOf(Icon icon) {
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QStyle::StandardPixmap pictureOf(Icon icon) {
    switch (icon) {
    case Icon::Critical: return QStyle::SP_MessageBoxCritical;
    case Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case Icon::Exclamation: return QStyle::SP_MessageBoxWarning;
    case Icon::Information:
    case Icon::None: break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// The text with each TAB run out to the next multiple of columns, and CR LF as one break.
QString expandTabs(const QString& text, int columns) {
    const QString lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString out;
    int column = 0;
    for (const QChar c : lines) {
        if (c == QLatin1Char('\t')) {
            // With columns 8, a TAB at column 2 gives 6 spaces and one at column 8 gives 8, so a
            // TAB moves on by at least one. columns must be above 0, which message() checks before
            // it takes this path.
            const int next = (column / columns + 1) * columns;
            out += QString(next - column, QLatin1Char(' '));
            column = next;
        } else {
            out += c;
            column = c == QLatin1Char('\n') ? 0 : column + 1;
        }
    }
    return out;
}

} // namespace

namespace {
// A box or file dialog that waits for the user shows the ordinary pointer, also in the middle
// of a sequence that holds the busy pointer.
class OrdinaryPointer {
public:
    // The arrow is pushed only over an override already in place; pushed without one it would hide
    // the widgets' own cursors, such as the text cursor in an entry. The choice is kept in busy so
    // that the destructor pops exactly what was pushed.
    OrdinaryPointer() : busy(QGuiApplication::overrideCursor() != nullptr) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~OrdinaryPointer() {
        if (busy)
            QGuiApplication::restoreOverrideCursor();
    }
    OrdinaryPointer(const OrdinaryPointer&) = delete;
    OrdinaryPointer& operator=(const OrdinaryPointer&) = delete;

private:
    bool busy;
};

const char* const PassingProperty = "tarvixPassingWindow";
} // namespace

void markPassingWindow(QWidget& window) {
    window.setProperty(PassingProperty, true);
}

QWidget* boxOwner() {
    // Null when none of the program's windows is active, and the box then has no owner. The climb
    // below goes through window() because a parent can be a widget inside a window.
    QWidget* owner = QApplication::activeWindow();
    while (owner && owner->property(PassingProperty).toBool())
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    return owner;
}

int titleBarRoom(const QString& title) {
    // Window managers draw titles in a bold face, often larger than the window's, beside the
    // window's icon and its buttons; the box leaves room for all of them.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarFurniture;
}

std::unique_ptr<QDialog> fixedPitchBox(const MessageBox& box, QWidget* parent) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("fixedPitchBox"));
    dialog->setWindowTitle(box.title);
    auto* layout = new QGridLayout(dialog.get());
    if (box.icon != Icon::None) {
        auto* picture = new QLabel(dialog.get());
        QStyle* style = dialog->style();
        const int side = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog.get());
        picture->setPixmap(style->standardIcon(pictureOf(box.icon), nullptr, dialog.get())
                               .pixmap(side, side));
        layout->addWidget(picture, 0, 0, Qt::AlignTop);
    }
    auto* text = new QLabel(expandTabs(box.text, box.tabColumns), dialog.get());
    text->setObjectName(QStringLiteral("text"));
    // Keeps QLabel from taking a message for rich text because of the characters in it.
    text->setTextFormat(Qt::PlainText);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text, 0, 1);
    auto* buttons = new QDialogButtonBox(dialog.get());
    const auto list = buttonsOf(box.buttons);
    // The cast works because QMessageBox and QDialogButtonBox give their standard buttons the same
    // values, which also lets answerOf read the result.
    for (auto b : list)
        buttons->addButton(QDialogButtonBox::StandardButton(int(b)));
    // An index out of range falls on the nearest button: with YesNo, 5 gives No and -1 gives Yes.
    const int index = qBound(0, box.defaultButton, int(list.size()) - 1);
    if (QPushButton* chosen = buttons->button(QDialogButtonBox::StandardButton(int(list[index]))))
        chosen->setDefault(true);
    // Each click ends the box with the button's own value, which is not 0, so the 0 of Escape or a
    // closed window stays apart.
    QObject::connect(buttons, &QDialogButtonBox::clicked, dialog.get(),
                     [d = dialog.get(), buttons](QAbstractButton* b) {
                         d->done(int(buttons->standardButton(b)));
                     });
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->addItem(new QSpacerItem(titleBarRoom(box.title), 0), 2, 0, 1, 2);
    return dialog;
}

std::unique_ptr<QMessageBox> standardBox(const MessageBox& box, QWidget* parent) {
    auto dialog = std::make_unique<QMessageBox>(iconOf(box.icon), box.title, box.text,
                                                QMessageBox::NoButton, parent);
    dialog->setTextFormat(Qt::PlainText);
    const auto buttons = buttonsOf(box.buttons);
    for (auto b : buttons)
        dialog->addButton(b);
    const int index = qBound(0, box.defaultButton, int(buttons.size()) - 1);
    dialog->setDefaultButton(buttons[index]);
    // Gives Escape and a close request the same answer as message() gives them for the fixed-pitch
    // box: Cancel when there is one, otherwise the last button.
    if (buttons.contains(QMessageBox::Cancel))
        dialog->setEscapeButton(QMessageBox::Cancel);
    else
        dialog->setEscapeButton(buttons.last());
    // The box sizes itself to its layout when shown: a row as wide as the title bar needs
    // keeps the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addItem(new QSpacerItem(titleBarRoom(box.title), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return dialog;
}

Answer QtDesktop::message(const MessageBox& box) {
    const OrdinaryPointer pointer;
    if (box.tabColumns > 0) {
        const auto dialog = fixedPitchBox(box, boxOwner());
        const int chosen = dialog->exec();
        if (chosen != 0)
            return answerOf(chosen);
        // A close request: Cancel when the box has one, otherwise its last button.
        const auto list = buttonsOf(box.buttons);
        return answerOf(list.contains(QMessageBox::Cancel) ? QMessageBox::Cancel : list.last());
    }
    return answerOf(standardBox(box, boxOwner())->exec());
}

// Returns an empty string when the user cancels, as saveFile does.
QString QtDesktop::openFile(const FileDialog& d) {
    const OrdinaryPointer pointer;
    return QFileDialog::getOpenFileName(boxOwner(), d.title, fileDialogStart(d), d.filter);
}

QString QtDesktop::saveFile(const FileDialog& d) {
    const OrdinaryPointer pointer;
    return QFileDialog::getSaveFileName(
        boxOwner(), d.title, fileDialogStart(d), d.filter, nullptr,
        d.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

void QtDesktop::pause(int milliseconds) {
    // A negative value cast to unsigned long would become a very long sleep.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void QtDesktop::pauseResponsive(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        // AllEvents includes the user's input, so a handler can run while the caller is still in
        // its pause. processEvents returns at once when nothing is pending; the sleep below keeps
        // the loop from spinning then.
        QCoreApplication::processEvents(QEventLoop::AllEvents,
                                        int(qMin<qint64>(deadline.remainingTime(), 20)));
        QThread::msleep(1);
    }
}

QDateTime QtDesktop::now() { return QDateTime::currentDateTime(); }

qint64 QtDesktop::monotonicMs() {
    // Started by the first call, which therefore returns about 0: only the difference between two
    // readings means something.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

QString QtDesktop::computerName() {
    char name[256] = {};
    // One byte less than the buffer, whose last zero then ends a name that was cut short without a
    // terminator.
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QString QtDesktop::userName() {
    // A user id without an entry falls back to the environment, which gives an empty string when
    // USER is unset.
    if (const passwd* entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

bool QtDesktop::startProcess(const QString& program, const QStringList& arguments,
                             const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace platform
