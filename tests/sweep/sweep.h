#pragma once
// The fault sweep: an operation of the main window runs once against the emulated device to
// count its exchanges, then once per exchange k and per fault, each time on a fresh window and
// device. After a fault that fails the exchange (silent from k on, a bad CRC on its three
// attempts, three short replies) the operation must show one box, not one of its own success
// messages, send nothing after the failed exchange's attempts and show on its controls only
// what they showed before or what the device holds. A single bad CRC on the
// first attempt must leave no trace: the same requests but for the one repeated, the same
// boxes and the same controls as the clean run.

#include "tests/support/faultcases.h"
#include "tests/support/screenbench.h"

#include "platform/usb/usbintfc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <optional>

namespace sweep {

// A sequence of more exchanges than this holds the busy pointer from its first to its last.
constexpr int FewExchanges = 3;

// A silent exchange waits out three reads: a short wait keeps the sweep fast. A case whose
// answered exchanges were taken for silence under load runs again with the bench's wait.
constexpr int SilentReadWaitMs = 15;

// A bench whose desktop notes how many requests the device had received when each box
// showed, and whose wall clock stands still, so that stamps come out the same in every run.
class SweepBench : public ScreenBench {
public:
    SweepBench(const QList<emu::DeviceConfig>& devices, const QMap<QString, QString>& keys)
        : ScreenBench(devices, keys) {
        desktop.clockStandsStill = true;
        desktop.onBox = [this](const platform::MessageBox&, platform::Answer) {
            boxAt.append(int(device().requests().size()));
        };
    }
    void forget() {
        desktop.boxes.clear();
        boxAt.clear();
    }
    FakeDesktop desktop;
    QList<int> boxAt;

private:
    FakeDesktop::Installed installed{desktop};
};

// The load step, then the version read of the connection dialog's choice. The dialog's own
// scan is left out (it sees an empty device folder): its probe of old firmware waits out a
// read on every device, a wait each case would pay.
inline void loadAndConnect(SweepBench& b) {
    const QByteArray folder = qgetenv("TARVIX_USB_DIR");
    {
        QTemporaryDir empty;
        qputenv("TARVIX_USB_DIR", QFile::encodeName(empty.path()));
        b.screen.Form_Load();
        qputenv("TARVIX_USB_DIR", folder);
    }
    b.screen.UsbId = b.bench.id();
    b.screen.LitVersionFast();
    b.screen.bUsbConnected = true;
    b.screen.Tabulations->setEnabled(true);
}

// The pages filled by a read-all of a 3.11 device, the unit list as the activation leaves it.
inline void readAllFirst(SweepBench& b) {
    b.screen.Donne_ListeUnites();
    b.screen.setRange().ListeUnites->setCurrentIndex(1);
    b.connectedToFirmware(311);
    b.screen.Lire_Click();
}

struct Operation {
    QList<emu::DeviceConfig> devices{emu::DeviceConfig{}};
    QMap<QString, QString> keys;
    // Brings the window to where the operation starts; the device answers everything.
    std::function<void(SweepBench&)> prepare;
    std::function<void(SweepBench&)> run;
    // The operation chains steps that each show what they read or set before a later step
    // replaces it: a control may show what it showed at any point of the clean run.
    bool steps = false;
};

// The read-all of a device of the given firmware (device: changes its memory first), from the
// window as the activation leaves it: the unit list filled, pair 1 chosen, the firmware
// version known. The set range shows another device's values, so that a value the read-all
// shows without reading it stands out.
inline Operation readAllOf(int firmware, std::function<void(emu::Device&)> device = {}) {
    Operation op;
    op.devices = {deviceAtFirmware(firmware)};
    op.prepare = [firmware, device](SweepBench& b) {
        if (device)
            device(b.device());
        b.screen.Donne_ListeUnites();
        b.screen.setRange().ListeUnites->setCurrentIndex(1);
        b.connectedToFirmware(firmware);
        // Filled as the program fills them, without conversion into the partner box.
        b.screen.setRange().IndexFocus = 2;
        for (QLineEdit* box : {b.screen.setRange().ValeurEtalonnageHaut[0],
                               b.screen.setRange().ValeurEtalonnageHaut[1],
                               b.screen.setRange().ValeurEtalonnageBas[0],
                               b.screen.setRange().ValeurEtalonnageBas[1]})
            box->setText(QStringLiteral("12.5"));
    };
    op.run = [](SweepBench& b) { b.screen.Lire_Click(); };
    return op;
}

// A command of the maintenance page of a 3.11 device read whole, its maintenance data shown.
inline Operation maintenanceCommand(std::function<void(MainScreen&)> action) {
    Operation op;
    op.prepare = [](SweepBench& b) {
        readAllFirst(b);
        b.probe.afficheCompteursV3(true);
    };
    op.run = [action](SweepBench& b) { action(b.screen); };
    return op;
}

// The label that tells why an entry box was refused: it speaks of the entries, not of the
// device.
const QString InputMessage = QStringLiteral("QLabel Message");

// What every control of every window shows, by a key that names it.
using Snapshot = QMap<QString, QString>;

inline Snapshot snapshot(SweepBench& b) {
    Snapshot out;
    QMap<QString, int> seen;
    const auto add = [&](QObject* o, const QString& value) {
        const QString base =
            QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName();
        const int n = seen[base]++;
        out.insert(n ? base + QLatin1Char('#') + QString::number(n) : base, value);
    };
    // The dump and production windows are the main window's children.
    for (QWidget* root : {static_cast<QWidget*>(&b.screen)}) {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                add(w, e->text());
            else if (auto* l = qobject_cast<QLabel*>(w))
                add(w, l->text());
            else if (auto* c = qobject_cast<QComboBox*>(w))
                add(w, QString::number(c->currentIndex()) + QLatin1Char(' ') + c->currentText());
            else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                add(w, p->toPlainText());
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                add(w, g->title() + (g->isCheckable() ? QString::number(g->isChecked()) : ""));
            else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
                QStringList rows;
                for (int i = 0; i < t->topLevelItemCount(); ++i)
                    rows << t->topLevelItem(i)->text(0) + QLatin1Char('|') +
                                t->topLevelItem(i)->text(1) + QLatin1Char('|') +
                                t->topLevelItem(i)->text(2);
                add(w, rows.join(QLatin1Char('\n')));
            } else if (qobject_cast<QRadioButton*>(w))
                // An option group with none chosen shows nothing.
                add(w, static_cast<QRadioButton*>(w)->isChecked() ? QStringLiteral("checked")
                                                                  : QString());
            else if (auto* a = qobject_cast<QAbstractButton*>(w); a && a->isCheckable())
                add(w, a->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear"));
        }
    }
    return out;
}

struct Run {
    QStringList requests; // hex of the whole packets, in order
    QStringList boxes;
    QList<int> boxAt;
    Snapshot before;
    Snapshot after;
    QMap<QString, QStringList> shown; // with Operation::steps: every value shown on the way
    int pausesWithoutBusyPointer = 0; // the link pauses before each write and each read
    bool busyPointerLeft = false;     // still shown after the operation
};

inline QStringList hexPackets(const QList<QByteArray>& packets) {
    QStringList out;
    for (const QByteArray& p : packets)
        out << QString::fromLatin1(p.toHex());
    return out;
}

// Runs the operation on a fresh window and device, with a fault aimed at exchange k (from 1).
inline Run runOnce(const Operation& op, std::optional<FaultKind> fault, int k, int readWaitMs) {
    SweepBench b(op.devices, op.keys);
    if (op.prepare)
        op.prepare(b);
    emu::Device& d = b.device();
    // The summary as the settings handlers keep it, from the pages as they stand now.
    b.screen.Donne_Resume();
    d.clearRequests();
    b.forget();
    Run r;
    r.before = snapshot(b);
    if (fault)
        aimFault(d, k, *fault);
    b.desktop.onPause = [&] {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        if (!pointer || pointer->shape() != Qt::WaitCursor)
            ++r.pausesWithoutBusyPointer;
        if (fault || !op.steps)
            return;
        const Snapshot now = snapshot(b);
        for (auto it = now.begin(); it != now.end(); ++it)
            if (!r.shown[it.key()].contains(it.value()))
                r.shown[it.key()] << it.value();
    };
    const int wait = usb::readTimeoutMs();
    usb::setReadTimeoutMs(readWaitMs);
    op.run(b);
    usb::setReadTimeoutMs(wait);
    r.requests = hexPackets(d.requests());
    for (const auto& box : b.desktop.boxes)
        r.boxes << box.text;
    r.boxAt = b.boxAt;
    b.desktop.onPause = nullptr;
    r.busyPointerLeft = QGuiApplication::overrideCursor() != nullptr;
    r.after = snapshot(b);
    return r;
}

// The clean run of each operation, made by the rows' function and used by the cases.
inline QMap<QString, Run>& cleanRuns() {
    static QMap<QString, Run> runs;
    return runs;
}

// One row per exchange and fault.
inline void rows(const QString& name, const Operation& op) {
    const Run clean = runOnce(op, std::nullopt, 0, EmulatedBench::ReadTimeoutMs);
    cleanRuns().insert(name, clean);
    qInfo("%s: %lld exchanges, %lld cases; boxes: %s", qPrintable(name),
          qlonglong(clean.requests.size()), qlonglong(clean.requests.size() * 4),
          qPrintable(clean.boxes.join(QStringLiteral(" | "))));
    // The clean run must go through: the cases compare with it.
    QVERIFY(!clean.requests.isEmpty());
    for (const QString& box : clean.boxes)
        QVERIFY2(!box.startsWith(QLatin1String("Tarvix Absent")), qPrintable(box));
    // A long sequence shows that it works: the busy pointer from the first exchange to the
    // last, and the ordinary pointer back afterwards.
    if (clean.requests.size() > FewExchanges)
        QVERIFY2(clean.pausesWithoutBusyPointer == 0,
                 qPrintable(QStringLiteral("%1 link pauses without the busy pointer")
                                .arg(clean.pausesWithoutBusyPointer)));
    QVERIFY(!clean.busyPointerLeft);
    QTest::addColumn<int>("k");
    QTest::addColumn<FaultKind>("kind");
    for (int k = 1; k <= clean.requests.size(); ++k)
        addFaultRows(QStringLiteral("exchange %1 (%2)").arg(k).arg(clean.requests[k - 1].left(8)),
                     k);
}

inline QStringList differences(const Snapshot& got, const Snapshot& before, const Run& cleanRun,
                               bool exact) {
    const Snapshot& clean = cleanRun.after;
    QStringList out;
    QStringList keys = got.keys() + before.keys() + clean.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        const QString v = got.value(key);
        // A control emptied shows nothing that was not read; the input message is let be.
        if (v == clean.value(key) ||
            (!exact && (v == before.value(key) || v.isEmpty() ||
                        cleanRun.shown.value(key).contains(v) || key == InputMessage)))
            continue;
        // A list or a text of lines may hold part of what was read: each line was shown
        // before or read, or is a summary line with no value ("label-->").
        if (!exact && (v + clean.value(key)).contains(QLatin1Char('\n'))) {
            QStringList known = before.value(key).split(QLatin1Char('\n')) +
                                clean.value(key).split(QLatin1Char('\n'));
            for (const QString& earlier : cleanRun.shown.value(key))
                known += earlier.split(QLatin1Char('\n'));
            QStringList unknown;
            for (const QString& line : v.split(QLatin1Char('\n')))
                if (!known.contains(line) && !line.endsWith(QLatin1String("-->")))
                    unknown << line;
            if (!unknown.isEmpty())
                out << QStringLiteral("%1 shows the lines \"%2\"")
                           .arg(key, unknown.join(QStringLiteral("\", \"")).left(300));
            continue;
        }
        out << QStringLiteral("%1 shows \"%2\" (before \"%3\", device \"%4\")")
                   .arg(key, v.left(80), before.value(key).left(80), clean.value(key).left(80));
    }
    return out;
}

// Runs the case of the current row against the operation's clean run.
inline void check(const QString& name, const Operation& op) {
    QFETCH(int, k);
    QFETCH(FaultKind, kind);
    const Run clean = cleanRuns().value(name);
    QVERIFY(k >= 1 && k <= clean.requests.size());
    const int done = k - 1; // exchanges before the failed one
    Run r = runOnce(op, kind, k,
                    kind == FaultKind::Silent ? SilentReadWaitMs : EmulatedBench::ReadTimeoutMs);
    // An answered exchange taken for silence under load (one before k, or a reply of the
    // device that came late): run it again with the usual wait, which a real fault survives.
    if (kind == FaultKind::Silent &&
        r.requests.mid(0, done + FailedAttempts) !=
            clean.requests.mid(0, done) + QStringList(FailedAttempts, clean.requests[done]))
        r = runOnce(op, kind, k, EmulatedBench::ReadTimeoutMs);

    QStringList problems;
    if (r.busyPointerLeft)
        problems << QStringLiteral("the busy pointer is left after the operation");
    if (!faultFails(kind)) {
        QStringList expected = clean.requests;
        expected.insert(done, clean.requests[done]);
        if (r.requests != expected)
            problems << QStringLiteral("requests differ from the clean run's with exchange %1 "
                                       "repeated: %2")
                            .arg(k)
                            .arg(r.requests.mid(done).join(QLatin1Char(' ')).left(400));
        if (r.boxes != clean.boxes)
            problems << QStringLiteral("boxes %1, clean run %2")
                            .arg(r.boxes.join(QStringLiteral(" | ")),
                                 clean.boxes.join(QStringLiteral(" | ")));
        problems << differences(r.after, r.before, clean, true);
    } else {
        if (r.requests.mid(0, done) != clean.requests.mid(0, done))
            problems << QStringLiteral("the requests before exchange %1 differ from the clean "
                                       "run's")
                            .arg(k);
        const QStringList attempts = r.requests.mid(done, FailedAttempts);
        if (attempts != QStringList(FailedAttempts, clean.requests[done]))
            problems << QStringLiteral("the failed exchange was not tried three times: %1")
                            .arg(attempts.join(QLatin1Char(' ')));
        const QStringList after = r.requests.mid(done + FailedAttempts);
        if (!after.isEmpty())
            problems << QStringLiteral("%1 requests sent after the failed exchange: %2")
                            .arg(after.size())
                            .arg(after.join(QLatin1Char(' ')).left(400));
        // The boxes the clean run showed before exchange k come first (questions asked before
        // the device is touched), then the failed exchange's one box.
        QStringList earlier;
        for (int i = 0; i < clean.boxes.size(); ++i)
            if (clean.boxAt.value(i) <= done)
                earlier << clean.boxes[i];
        const QStringList own = r.boxes.mid(0, earlier.size());
        const QStringList more = r.boxes.mid(earlier.size());
        if (own != earlier || more.size() != 1)
            problems << QStringLiteral("boxes: %1 (expected %2 and one box for the failure)")
                            .arg(r.boxes.join(QStringLiteral(" | ")),
                                 earlier.join(QStringLiteral(" | ")));
        for (const QString& text : more)
            if (clean.boxes.contains(text) && !earlier.contains(text))
                problems << QStringLiteral("success message shown: %1").arg(text);
        problems << differences(r.after, r.before, clean, false);
    }
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("%1, %2:\n  %3")
                            .arg(name, QString::fromUtf8(QTest::currentDataTag()),
                                 problems.join(QStringLiteral("\n  ")))));
}

} // namespace sweep
