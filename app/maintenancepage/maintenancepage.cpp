// The "Maintenance" page: its controls, the autotest, the programming of the Modbus slave
// address and the serial number, the dump window and what the window shows or quotes here.

#include "app/maintenancepage/maintenancepage.h"

#include "app/basics/bytepacking.h"
#include "app/decoders/memorymap.h"
#include "app/maintenance/frmdump.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <limits>

using pagekit::place;

namespace {

// Passes the key releases of one button to its KeyUp handler.
class KeyUpFilter : public QObject {
public:
    // The filter is made a child of the QObject it is given. connectHandlers() passes the button
    // itself, so the filter and the handler it holds are deleted with that button.
    KeyUpFilter(QObject* parent, std::function<void(int&, int)> handler)
        : QObject(parent), keyUp(std::move(handler)) {}

protected:
    // Only looks on: a key release runs the handler, then every event, that release included, goes
    // on to the base class, whose answer lets the button handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            // The event type has just been checked, which is what makes this static_cast valid;
            // QEvent::KeyRelease is delivered as a QKeyEvent.
            const auto* key = static_cast<QKeyEvent*>(event);
            // A local copy, because the handler takes the code by reference and may rewrite it.
            // The event keeps its own key, so what the button receives does not change.
            int code = key->key();
            keyUp(code, int(key->modifiers()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int&, int)> keyUp;
};

// The fixed, untranslated boxes of the entry checks.
void refuseEntry(const char* text) {
    // The texts are decoded as UTF-8 because some hold characters outside ASCII, such as the
    // degree sign and the accents in the serial number messages.
    platform::messageBox(QString::fromUtf8(text));
}

} // namespace

// Keeps a reference to the host, which must therefore outlive the page. The control pointers stay
// null until build() has run, so the methods that touch controls may be called only after it.
MaintenancePage::MaintenancePage(PageHost& host) : host(host) {}

template <class T> T* MaintenancePage::make(const QString& name, QWidget* parent) {
    return pagekit::make<T>(host, name, parent);
}

// To be run once, before the page is used: a second run would create a second set of controls and
// leave the members pointing at it. Each frame is created before its contents, since it is passed
// to them as their parent and their coordinates count from its corner.
void MaintenancePage::build() {
    QWidget* p = this;
    const auto button = [this](const QString& name, QWidget* parent, const QString& text, int x,
                               int y, int width) {
        QPushButton* b = place(make<QPushButton>(name, parent), x, y, width, 26);
        b->setText(text);
        return b;
    };
    // The label sits 2 lower than the y it is given, so that its bottom edge meets that of a
    // 22-high entry box on the same row: with y = 60 the label covers 62 to 82 and the box 60 to
    // 82.
    const auto label = [this](const QString& name, QWidget* parent, const QString& text, int x,
                              int y, int width) {
        QLabel* l = place(make<QLabel>(name, parent), x, y + 2, width, 20);
        l->setText(text);
        return l;
    };
    const auto box = [this](const QString& name, QWidget* parent, int x, int y, int width) {
        return place(make<QLineEdit>(name, parent), x, y, width, 22);
    };

    FrameNumeroSerie =
        place(make<QGroupBox>(QStringLiteral("FrameNumeroSerie"), p), 10, 10, 330, 172);
    FrameNumeroSerie->setTitle(QStringLiteral("Factory Settings"));
    RazCompteurs = button(QStringLiteral("RazCompteurs"), FrameNumeroSerie,
                          QStringLiteral("Raz Compteurs"), 10, 24, 150);
    cmdAutotest = button(QStringLiteral("cmdAutotest"), FrameNumeroSerie,
                         QStringLiteral("Autotest"), 170, 24, 150);
    LabelModbusSlaveAddress = label(QStringLiteral("LabelModbusSlaveAddress"), FrameNumeroSerie,
                                    QStringLiteral("Modbus slave address"), 10, 60, 150);
    TextModbusAddress = box(QStringLiteral("TextModbusAddress"), FrameNumeroSerie, 165, 60, 55);
    CommandWriteAddress = button(QStringLiteral("CommandWriteAddress"), FrameNumeroSerie,
                                 QStringLiteral("Write Address"), 224, 58, 96);
    ValeurNumeroSerie = box(QStringLiteral("ValeurNumeroSerie"), FrameNumeroSerie, 10, 98, 140);
    ProgNumeroSerie = button(QStringLiteral("ProgNumeroSerie"), FrameNumeroSerie,
                             QStringLiteral("Programmer le N° de série"), 155, 96, 165);
    QuelmQuickSet = button(QStringLiteral("QuelmQuickSet"), FrameNumeroSerie,
                           QStringLiteral("Quelm Quick Set"), 10, 134, 150);

    FrameCPUCTN = place(make<QGroupBox>(QStringLiteral("FrameCPUCTN"), p), 350, 10, 330, 300);
    FrameCPUCTN->setTitle(QStringLiteral("CPU counters"));
    // Rows are 24 apart, so the last one (i = 9) starts at 236 and its box ends at 258, just above
    // the reset button at 264. One more row would start at 260 and run into that button.
    for (int i = 0; i < 10; ++i) {
        // The ten labels share one object name, as do the ten boxes; here the array index is what
        // tells the rows apart. Label i, box i and CounterKeys[i] belong together.
        Labelctn[i] = label(QStringLiteral("Labelctn"), FrameCPUCTN,
                            QString::fromLatin1(CounterKeys[std::size_t(i)]), 10, 20 + 24 * i, 180);
        ctn_text[i] = box(QStringLiteral("ctn_text"), FrameCPUCTN, 195, 20 + 24 * i, 120);
        // What the device counted, which the report quotes: never typed over.
        ctn_text[i]->setReadOnly(true);
    }
    RazCtn = button(QStringLiteral("RazCtn"), FrameCPUCTN, QStringLiteral("Raz CPU counters"), 10,
                    264, 150);

    FrameDates = place(make<QGroupBox>(QStringLiteral("FrameDates"), p), 10, 320, 670, 170);
    FrameDates->setTitle(QStringLiteral("Modification dates"));
    // Five rows, 28 apart: the last starts at 132 and its labels end at 154, within the frame's
    // height of 170.
    for (int i = 0; i < 5; ++i) {
        Labeldatemod[i] =
            label(QStringLiteral("Labeldatemod"), FrameDates,
                  QString::fromLatin1(StampKeys[std::size_t(i)]), 10, 20 + 28 * i, 150);
        // The two dots stand until a stamp is read. clearValues() empties the label and does not
        // bring them back.
        Labelvaldatemod[i] = label(QStringLiteral("Labelvaldatemod"), FrameDates,
                                   QStringLiteral(".."), 165, 20 + 28 * i, 495);
    }

    Frame1 = place(make<QGroupBox>(QStringLiteral("Frame1"), p), 690, 10, 325, 160);
    Frame1->setTitle(QStringLiteral("Input Calibration"));
    // The calibration boxes are left open to typing, unlike the counter boxes, because they take
    // entries as well as show results.
    ValeurLowPoint = box(QStringLiteral("ValeurLowPoint"), Frame1, 10, 24, 70);
    LowPoint =
        button(QStringLiteral("LowPoint"), Frame1, QStringLiteral("Low point (mA)"), 85, 22, 150);
    ValeurHighPoint = box(QStringLiteral("ValeurHighPoint"), Frame1, 10, 56, 70);
    HighPoint =
        button(QStringLiteral("HighPoint"), Frame1, QStringLiteral("High point (mA)"), 85, 54, 150);
    EtalonnerEntrees = button(QStringLiteral("EtalonnerEntrees"), Frame1,
                              QStringLiteral("Input Calibration"), 10, 88, 225);
    Labelpente = label(QStringLiteral("Labelpente"), Frame1, QStringLiteral("Slope"), 10, 124, 60);
    Pente = box(QStringLiteral("Pente"), Frame1, 75, 124, 80);
    LabelOffset =
        label(QStringLiteral("LabelOffset"), Frame1, QStringLiteral("Offset"), 165, 124, 60);
    Ordonnee = box(QStringLiteral("Ordonnee"), Frame1, 228, 124, 84);

    FrameEtalonnageSortie =
        place(make<QGroupBox>(QStringLiteral("FrameEtalonnageSortie"), p), 690, 180, 325, 165);
    FrameEtalonnageSortie->setTitle(QStringLiteral("Output Calibration"));
    Output4 = button(QStringLiteral("Output4"), FrameEtalonnageSortie,
                     QStringLiteral("Output 4 mA"), 10, 22, 130);
    Valeur4 = box(QStringLiteral("Valeur4"), FrameEtalonnageSortie, 150, 24, 70);
    Output20 = button(QStringLiteral("Output20"), FrameEtalonnageSortie,
                      QStringLiteral("Output 20 mA"), 10, 54, 130);
    Valeur20 = box(QStringLiteral("Valeur20"), FrameEtalonnageSortie, 150, 56, 70);
    EtalonnerSorties = button(QStringLiteral("EtalonnerSorties"), FrameEtalonnageSortie,
                              QStringLiteral("Output Calibration"), 10, 88, 150);
    ReadCalibrationsValues = button(QStringLiteral("ReadCalibrationsValues"), FrameEtalonnageSortie,
                                    QStringLiteral("Read Calibration"), 165, 88, 150);
    Labelpente_o = label(QStringLiteral("Labelpente_o"), FrameEtalonnageSortie,
                         QStringLiteral("Slope"), 10, 126, 60);
    pente_o = box(QStringLiteral("pente_o"), FrameEtalonnageSortie, 75, 126, 80);
    LabelOffset_o = label(QStringLiteral("LabelOffset_o"), FrameEtalonnageSortie,
                          QStringLiteral("Offset"), 165, 126, 60);
    ordonnee_o = box(QStringLiteral("ordonnee_o"), FrameEtalonnageSortie, 228, 126, 84);

    // Placed directly and not through the button helper, which fixes the height at 26; this one is
    // 30 high.
    Dump = place(make<QPushButton>(QStringLiteral("Dump"), p), 690, 360, 150, 30);
    Dump->setText(QStringLiteral("Dump Flash"));
    // Comes last because the connections use the control pointers, which must all be set by then.
    connectHandlers();
}

// Qt keeps duplicate connections, so running this twice would make each click call its handler
// twice. QuelmQuickSet is not connected here, as the page has no handler for it.
void MaintenancePage::connectHandlers() {
    connect(CommandWriteAddress, &QPushButton::clicked, this,
            &MaintenancePage::CommandWriteAddress_Click);
    connect(cmdAutotest, &QPushButton::clicked, this, &MaintenancePage::cmdAutotest_Click);
    // installEventFilter() does not take ownership of the filter; the button passed as its parent
    // does.
    cmdAutotest->installEventFilter(new KeyUpFilter(
        cmdAutotest, [this](int& code, int shift) { cmdAutotest_KeyUp(code, shift); }));
    connect(ProgNumeroSerie, &QPushButton::clicked, this, &MaintenancePage::ProgNumeroSerie_Click);
    connect(RazCompteurs, &QPushButton::clicked, this, &MaintenancePage::RazCompteurs_Click);
    connect(RazCtn, &QPushButton::clicked, this, &MaintenancePage::RazCtn_Click);
    connect(Dump, &QPushButton::clicked, this, &MaintenancePage::Dump_Click);
    connect(LowPoint, &QPushButton::clicked, this, &MaintenancePage::LowPoint_Click);
    connect(HighPoint, &QPushButton::clicked, this, &MaintenancePage::HighPoint_Click);
    connect(EtalonnerEntrees, &QPushButton::clicked, this,
            &MaintenancePage::EtalonnerEntrees_Click);
    connect(Output4, &QPushButton::clicked, this, &MaintenancePage::Output4_Click);
    connect(Output20, &QPushButton::clicked, this, &MaintenancePage::Output20_Click);
    connect(EtalonnerSorties, &QPushButton::clicked, this,
            &MaintenancePage::EtalonnerSorties_Click);
    connect(ReadCalibrationsValues, &QPushButton::clicked, this,
            &MaintenancePage::ReadCalibrationsValues_Click);
}

// Asks the host at each call and keeps no pointer of its own, so the page always works on the
// session the host gives at that moment.
DeviceSession& MaintenancePage::session() {
    return host.session();
}

void MaintenancePage::cmdAutotest_Click() {
    session().autotest();
}

void MaintenancePage::cmdAutotest_KeyUp(int& KeyCode, int /*Shift*/) {
    KeyCode = 10;
}

void MaintenancePage::CommandWriteAddress_Click() {
    const std::optional<double> value = textToNumber(TextModbusAddress->text());
    if (!value) {
        refuseEntry("Invalid Modbus Address");
        return;
    }
    // The range is tested before rounding, so 255.4 is refused although it would round to 255, and
    // -0.4 although it would round to 0. What passes is rounded half to even: 3.5 is sent as 4,
    // 254.5 as 254.
    if (*value < 0 || *value > 255) {
        refuseEntry("Modbus address must be >= 0 and <= 255 ");
        return;
    }
    // One write and nothing after it: a failure has shown its box.
    static_cast<void>(session().EcritEEprom(memmap::ModbusAddress, int(roundHalfEven(*value))));
}

// All checks come before the first exchange, so a refused entry leaves the device untouched.
void MaintenancePage::ProgNumeroSerie_Click() {
    const std::optional<double> value = textToNumber(ValeurNumeroSerie->text());
    if (!value) {
        refuseEntry("Le n° de série n'est pas valide");
        return;
    }
    // The upper limit is tested on the number as typed: 2147483647.4 is refused even though it
    // would round to the limit.
    if (*value > std::numeric_limits<std::int32_t>::max()) {
        refuseEntry("Le n° de série est trop grand (> 32 bits)");
        return;
    }
    const double rounded = roundHalfEven(*value);
    // The lower limit is tested after rounding: -2147483648.5 rounds half to even to -2147483648
    // and is accepted. Together the two tests keep the conversion to 32 bits below in range,
    // outside which its result would be undefined.
    if (rounded < std::numeric_limits<std::int32_t>::min()) {
        refuseEntry("Le n° de série est trop petit (< -2147483648)");
        return;
    }
    const Octets bytes = LongVersOctets(std::int32_t(rounded));
    // Both guards last until the function returns, by the early return as well, and are released
    // in reverse order. They are created after the checks, so neither is held while a refusal box
    // is open.
    const DeviceSession::Sequence sequence(session());
    const BusyPointer busy;
    // A device that stops answering gets one box, not one per byte still to go.
    if (!session().writeBytes(memmap::SerialNumber, bytes))
        return;
    // The device holds the new number: the header (and the report that quotes it) follow.
    host.showSerialNumber(std::int32_t(rounded));
}

// Replaces whatever is in the box, including a number typed but not yet programmed.
void MaintenancePage::showSerialNumber(const QString& serial) {
    ValeurNumeroSerie->setText(serial);
}

void MaintenancePage::showModbusAddress(int address) {
    TextModbusAddress->setText(QString::number(address));
}

// Removes values only: the captions and the visibility of the controls stay as they are. Boxes
// that are already empty are no problem, so it can be called repeatedly.
void MaintenancePage::clearValues() {
    for (QLabel* label : Labelvaldatemod)
        label->clear();
    for (QLineEdit* box : ctn_text)
        box->clear();
    ValeurNumeroSerie->clear();
    TextModbusAddress->clear();
    // What was read, measured or computed for one device's calibration is never written
    // into another.
    for (QLineEdit* box :
         {ValeurLowPoint, ValeurHighPoint, Pente, Ordonnee, Valeur4, Valeur20, pente_o, ordonnee_o})
        box->clear();
    // The bootloader version belongs to the device too.
    const QString frame = FrameCPUCTN->title();
    // Cuts the title back to its fixed part: in "CPU counters (Bootloader V..." the match is at
    // 12, and the first 12 characters are kept. A title without a version gives -1 and is left
    // alone. The text searched for must match the caption that showBootloaderVersion() sets, or
    // the old version would stay.
    const qsizetype bootloader = frame.indexOf(QStringLiteral(" (Bootloader V"));
    if (bootloader >= 0)
        FrameCPUCTN->setTitle(frame.left(bootloader));
}

// Labels and keys are paired by position, so the arrays must keep the same order. reportLines()
// reads these captions, so the report takes on the new language too.
void MaintenancePage::applyLanguage() {
    pagekit::captionByKeys(host, Labeldatemod, StampKeys);
    pagekit::captionByKeys(host, Labelctn, CounterKeys);
}

void MaintenancePage::showFactorySettings(bool shown) {
    FrameNumeroSerie->setVisible(shown);
}

// isVisible() would also be false whenever the page itself is not on screen, for example behind
// another tab. isHidden() tells whether the frame itself was hidden.
bool MaintenancePage::factorySettingsShown() const {
    return !FrameNumeroSerie->isHidden();
}

void MaintenancePage::showOutputCalibrationEntries(bool shown) {
    // The list type is spelled out because it mixes line edits and buttons, from which no common
    // element type can be deduced.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Valeur4, Valeur20, Output4, Output20, pente_o, ordonnee_o})
        control->setVisible(shown);
}

void MaintenancePage::Dump_Click() {
    // dumpForm is a QPointer, which becomes null by itself when the window is destroyed; the next
    // click then creates a new one.
    if (!dumpForm) {
        // A window of its own over the main window.
        dumpForm = new frmDump(session(), window());
        dumpForm->show();
        return;
    }
    // Already open: brought to the front.
    dumpForm->show();
    // raise() puts the window on top and activateWindow() asks for the keyboard focus; neither
    // shows a hidden window, hence show() first.
    dumpForm->raise();
    dumpForm->activateWindow();
}

// Null before the first opening and after the window is destroyed, so callers must test it.
frmDump* MaintenancePage::dumpWindow() const {
    return dumpForm;
}

// Takes the texts as they stand on the page, with no exchange with the device. A value that was
// cleared gives its caption followed by a space.
QStringList MaintenancePage::reportLines(int cpuCounters) const {
    QStringList lines;
    // cpuCounters must not exceed 10, as the array access is unchecked. With 8, the report gets 8
    // counter lines and 5 stamp lines, 13 in all; with 0, the stamps alone.
    for (int i = 0; i < cpuCounters; ++i)
        lines << Labelctn[std::size_t(i)]->text() + QLatin1Char(' ') +
                     ctn_text[std::size_t(i)]->text();
    for (std::size_t k = 0; k < Labeldatemod.size(); ++k)
        lines << Labeldatemod[k]->text() + QLatin1Char(' ') + Labelvaldatemod[k]->text();
    return lines;
}
