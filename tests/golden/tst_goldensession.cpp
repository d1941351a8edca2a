// The golden session: one technician's session against two emulated devices, a Tarvix-34 and
// then a Quelm, from the connection to the firmware-update launch. Every packet on the wire
// (in order, both directions), every box, file dialog and started program, and the files the
// session writes are kept as one text, step by step, and compared line by line with the
// stored copy session.golden beside this file. The device and the user see exactly what the
// copy holds, whatever moves in the code behind the window.
//
// After an intended change, re-record the copy and read its diff before committing it:
//
//     TARVIX_GOLDEN_RECORD=1 ctest --test-dir <build folder> -R tst_goldensession
//
// On a mismatch the failure names the first line that differs and its step, and the session
// as it ran is left in session.actual beside the test executable, for a diff with the copy.
//
// Everything in the copy is fixed: the clock and the computer and user names are the fake
// desktop's, and the temporary folders are written as placeholders.

#include "app/maintenance/frmdump.h"
#include "app/maintenance/frmproduction.h"
#include "app/mainwindow/frmconnect.h"
#include "tests/support/formbench.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>

#ifndef TARVIX_GOLDEN_FILE
#error "TARVIX_GOLDEN_FILE: the path of the stored copy in the source tree"
#endif

namespace {

constexpr std::uint32_t TarvixId = 7;
constexpr std::uint32_t QuelmId = 8;

// Page indices of Tabulations, in the order of its tabs.
enum Page { DisplayPage, SetRangePage, ConfigurationPage, AlarmsPage, MaintenancePage };

QString escaped(QString text) {
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return text;
}

// The name of an enumerator, from the list of them; the number when it is not there.
template <typename E>
QString nameOf(E value, std::initializer_list<std::pair<E, const char*>> names) {
    for (const auto& [v, name] : names)
        if (v == value)
            return QString::fromLatin1(name);
    return QString::number(int(value));
}

QString buttonsName(platform::Buttons buttons) {
    using B = platform::Buttons;
    return nameOf(buttons, {{B::Ok, "Ok"},
                            {B::OkCancel, "OkCancel"},
                            {B::AbortRetryIgnore, "AbortRetryIgnore"},
                            {B::YesNoCancel, "YesNoCancel"},
                            {B::YesNo, "YesNo"},
                            {B::RetryCancel, "RetryCancel"}});
}

QString iconName(platform::Icon icon) {
    using I = platform::Icon;
    return nameOf(icon, {{I::None, "None"},
                         {I::Critical, "Critical"},
                         {I::Question, "Question"},
                         {I::Exclamation, "Exclamation"},
                         {I::Information, "Information"}});
}

QString answerName(platform::Answer answer) {
    using A = platform::Answer;
    return nameOf(answer, {{A::Ok, "Ok"},
                           {A::Cancel, "Cancel"},
                           {A::Abort, "Abort"},
                           {A::Retry, "Retry"},
                           {A::Ignore, "Ignore"},
                           {A::Yes, "Yes"},
                           {A::No, "No"}});
}

// The session as text. Packets are taken from the emulator's log whenever anything else is
// written, so that boxes and dialogs stand between the exchanges they came between.
class Transcript {
public:
    Transcript(QString packetLogPath, QList<emu::Device*> devices)
        : logPath(std::move(packetLogPath)), served(std::move(devices)) {}

    // Temporary paths are written as the placeholder given; the longest goes first, so that a
    // folder inside another is named by its own placeholder.
    void placeholder(const QString& path, const QString& name) {
        placeholders.append({QDir::cleanPath(path), name});
        std::sort(placeholders.begin(), placeholders.end(),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    }

    void step(const QString& name) { add(QStringLiteral("== %1. %2").arg(++steps).arg(name)); }
    void add(const QString& line) {
        takePackets();
        QString text = line;
        for (const auto& [path, name] : placeholders)
            text.replace(path, name);
        lines.append(text);
    }
    // A file the session wrote, line by line.
    void file(const QString& title, const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            add(QStringLiteral("file %1: (none)").arg(title));
            return;
        }
        const QByteArray bytes = f.readAll();
        add(QStringLiteral("file %1: %2 bytes").arg(title).arg(bytes.size()));
        const QList<QByteArray> fileLines = bytes.split('\n');
        for (int i = 0; i < fileLines.size(); ++i)
            if (i + 1 < fileLines.size() || !fileLines[i].isEmpty())
                add(QStringLiteral("  | ") + escaped(QString::fromLocal8Bit(fileLines[i])) +
                    (i + 1 < fileLines.size() ? QStringLiteral("\\n") : QString()));
    }
    // The packets logged since the last call.
    void takePackets() {
        // Every packet sent so far has reached the server, and so its log.
        for (emu::Device* device : served) {
            device->requests();
            device->clearRequests();
        }
        QFile log(logPath);
        if (!log.open(QIODevice::ReadOnly) || !log.seek(logOffset))
            return;
        const QByteArray fresh = log.readAll();
        const qsizetype end = fresh.lastIndexOf('\n') + 1; // whole lines only
        logOffset += end;
        for (const QByteArray& line : fresh.left(end).split('\n'))
            if (!line.isEmpty()) {
                lines.append(QString::fromLatin1(line));
                ++packets;
            }
    }

    QStringList lines;
    int packets = 0;
    int boxes = 0;

private:
    QString logPath;
    QList<emu::Device*> served;
    qint64 logOffset = 0;
    int steps = 0;
    QList<std::pair<QString, QString>> placeholders;
};

// Hooks on the fake desktop writing each box, file dialog and started program into the
// transcript as the fake answers it.
void recordInto(FakeDesktop& desktop, Transcript& out) {
    desktop.onBox = [&out](const platform::MessageBox& box, platform::Answer answer) {
        // The default button and the column layout only where they are not the usual ones.
        QString buttons = buttonsName(box.buttons);
        if (box.defaultButton != 0)
            buttons += QStringLiteral(" (default %1)").arg(box.defaultButton);
        if (box.tabColumns > 0)
            buttons += QStringLiteral(" (tab columns %1)").arg(box.tabColumns);
        out.add(QStringLiteral("box | %1 | %2 | %3 | %4 -> %5")
                    .arg(escaped(box.title), iconName(box.icon), buttons, escaped(box.text),
                         answerName(answer)));
        ++out.boxes;
    };
    desktop.onFileDialog = [&out](FakeDesktop::Dialog kind, const platform::FileDialog& dialog,
                                  const QString& answer) {
        out.add(QStringLiteral("%1 file | %2 | %3 | %4 | %5 -> %6")
                    .arg(kind == FakeDesktop::Dialog::Open ? QStringLiteral("open")
                                                           : QStringLiteral("save"),
                         escaped(dialog.title), escaped(dialog.filter), dialog.folder,
                         dialog.fileName,
                         answer.isEmpty() ? QStringLiteral("(cancelled)") : answer));
    };
    desktop.onStart = [&out](const FakeDesktop::Started& start) {
        out.add(QStringLiteral("start | %1 | %2 | in '%3'")
                    .arg(start.program, escaped(start.arguments.join(QStringLiteral(" | "))),
                         start.folder));
    };
}

emu::DeviceConfig tarvix34() {
    return EmulatedDevice().id(TarvixId);
}

emu::DeviceConfig quelm() {
    return EmulatedDevice().id(QuelmId).type(8).serial(23456);
}

// The next connection dialog chooses the device with this id.
void chooseInConnectionDialog(FormBench& b, std::uint32_t id) {
    b.onModal([id](QDialog& shown) {
        auto* dialog = qobject_cast<frmConnect*>(&shown);
        QVERIFY(dialog);
        for (int row = 0; row < dialog->entries().size(); ++row)
            if (dialog->entries()[row].id == id)
                dialog->ListeTarvix->setCurrentRow(row);
        QVERIFY(dialog->hasLeft());
    });
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool writeText(const QString& path, const QStringList& lines) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return f.commit();
}

} // namespace

class TestGoldenSession : public QObject {
    Q_OBJECT
private slots:
    void session();
};

void TestGoldenSession::session() {
    // The program's own name, which titles its boxes.
    QCoreApplication::setApplicationName(QStringLiteral("Tarvix"));
    QTemporaryDir logDir;
    QVERIFY(logDir.isValid());
    const QString logPath = logDir.filePath(QStringLiteral("packets.log"));
    FormBench b({tarvix34(), quelm()},
                {{QStringLiteral("Splash"), QStringLiteral("False")},
                 {QStringLiteral("Maintenance"), QStringLiteral("True")}},
                logPath);
    Transcript t(logPath, {&b.device(TarvixId), &b.device(QuelmId)});
    t.placeholder(b.screenBench.dataDir.path(), QStringLiteral("<program folder>"));
    t.placeholder(b.screenBench.bench.folder(), QStringLiteral("<device folder>"));
    t.placeholder(logDir.path(), QStringLiteral("<log folder>"));
    t.placeholder(QCoreApplication::applicationDirPath(), QStringLiteral("<test folder>"));
    FakeDesktop desktop;
    recordInto(desktop, t);
    const FakeDesktop::Installed installed(desktop);
    MainScreen& m = b.main;
    const QString programFolder = b.screenBench.dataDir.path();

    t.add(QStringLiteral("# The golden session (tests/golden/tst_goldensession.cpp); "
                         "re-record with TARVIX_GOLDEN_RECORD=1."));

    // ---- The Tarvix-34 ----
    t.step(QStringLiteral("load: the connection dialog, the Tarvix-34 chosen"));
    chooseInConnectionDialog(b, TarvixId);
    m.Form_Load();
    QCOMPARE(b.shown.size(), 1);
    QVERIFY(m.bUsbConnected);
    QCOMPARE(m.UsbId, TarvixId);

    t.step(QStringLiteral("activation: the maintenance box and the read-all"));
    m.Form_Activate();

    t.step(QStringLiteral("read-all: Lire"));
    m.Lire->click();

    t.step(QStringLiteral("Set Range page: calibration mode entered"));
    m.Tabulations->setCurrentIndex(Page::SetRangePage);

    t.step(QStringLiteral("Set Range write: 2 turns to the low point, 3 on to the high, SetRange"));
    m.setRange().ValeurEtalonnageTopBas->setText(QStringLiteral("2"));
    m.setRange().ValeurEtalonnageTopHaut->setText(QStringLiteral("3"));
    m.setRange().SetRange->click();

    t.step(QStringLiteral("Configuration page and its write: Programmer"));
    m.Tabulations->setCurrentIndex(Page::ConfigurationPage);
    m.configuration().Programmer->click();

    t.step(QStringLiteral("Alarms page and its write: Calibration"));
    m.Tabulations->setCurrentIndex(Page::AlarmsPage);
    m.alarms().Calibration->click();

    t.step(QStringLiteral("calibration entered from the Set Range page, then cancelled"));
    m.Tabulations->setCurrentIndex(Page::SetRangePage);
    m.setRange().ExitEtalonnage->click();

    t.step(QStringLiteral("Display page: override at 12 mA on, then off"));
    m.Tabulations->setCurrentIndex(Page::DisplayPage);
    m.display().ValeurSetPoint->setText(QStringLiteral("12"));
    m.display().CheckOveride->setChecked(true);
    m.display().CheckOveride->setChecked(false);

    t.step(QStringLiteral("Maintenance page: the counters read"));
    m.Tabulations->setCurrentIndex(Page::MaintenancePage);

    t.step(QStringLiteral("counter reset: RazCompteurs"));
    m.maintenance().RazCompteurs->click();

    t.step(QStringLiteral("CPU-counter reset: RazCtn"));
    m.maintenance().RazCtn->click();

    t.step(QStringLiteral("serial-number write: 24680"));
    m.maintenance().ValeurNumeroSerie->setText(QStringLiteral("24680"));
    m.maintenance().ProgNumeroSerie->click();

    t.step(QStringLiteral("dump: 16 bytes from 60 (the serial number among them), then Dump.csv"));
    m.maintenance().Dump->click();
    frmDump* dump = m.maintenance().dumpWindow();
    QVERIFY(dump);
    dump->Adresse->setText(QStringLiteral("60"));
    dump->Combien->setText(QStringLiteral("16"));
    dump->read->click();
    dump->WritetoFile->click();
    t.file(QStringLiteral("Dump.csv"), QDir(programFolder).filePath(QStringLiteral("Dump.csv")));

    t.step(QStringLiteral("production report"));
    const QString report = QDir(programFolder).filePath(QStringLiteral("OF-2026-031.log"));
    b.onModal([&](QDialog& shown) {
        auto* form = qobject_cast<frmProduction*>(&shown);
        QVERIFY(form);
        form->Commande->setText(QStringLiteral("OF-2026-031"));
        form->Commentaires->setPlainText(QStringLiteral("Commissioned on the bench\nSeal checked"));
        desktop.fileAnswers.enqueue(report);
        form->PrintReport->click();
    });
    m.Rapport->click();
    QCOMPARE(b.shown.size(), 2);
    t.file(QStringLiteral("the report log"), report);

    t.step(QStringLiteral("firmware-update launch"));
    desktop.fileAnswers.enqueue(QStringLiteral("/firmware/TARVIX_V3.11.hex"));
    m.nmuBootLoad->trigger();
    QVERIFY(!m.bUsbConnected);

    // ---- The Quelm ----
    t.step(QStringLiteral("connection dialog from the menu, the Quelm chosen"));
    chooseInConnectionDialog(b, QuelmId);
    m.mnuConnect->trigger();
    QCOMPARE(b.shown.size(), 3);
    QVERIFY(m.bUsbConnected);
    QCOMPARE(m.UsbId, QuelmId);

    t.step(QStringLiteral("activation: the maintenance box and the read-all"));
    m.Form_Activate();

    t.step(QStringLiteral("Maintenance page, then the quick set: QuelmQuickSet"));
    m.Tabulations->setCurrentIndex(Page::MaintenancePage);
    m.maintenance().QuelmQuickSet->click();

    t.step(QStringLiteral("end of the session"));
    t.add(QStringLiteral("# %1 packets, %2 boxes").arg(t.packets).arg(t.boxes));
    qInfo("golden session: %d lines, %d packets, %d boxes", int(t.lines.size()), t.packets,
          t.boxes);

    const QString goldenPath = QStringLiteral(TARVIX_GOLDEN_FILE);
    if (qEnvironmentVariable("TARVIX_GOLDEN_RECORD") == QLatin1String("1")) {
        // A session that went astray is not worth keeping.
        QVERIFY2(!QTest::currentTestFailed(), "not recorded: the session did not run as scripted");
        QVERIFY2(writeText(goldenPath, t.lines), qPrintable("cannot write " + goldenPath));
        qInfo("recorded the golden session in %s", qPrintable(goldenPath));
        return;
    }

    const QStringList expected = readText(goldenPath).split(QLatin1Char('\n'));
    QStringList stored = expected;
    if (!stored.isEmpty() && stored.last().isEmpty())
        stored.removeLast();
    const QString actualPath =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("session.actual"));
    if (stored == t.lines) {
        QFile::remove(actualPath); // what a failed run left is out of date now
        return;
    }
    writeText(actualPath, t.lines);
    qsizetype first = 0;
    while (first < stored.size() && first < t.lines.size() && stored[first] == t.lines[first])
        ++first;
    QString step = QStringLiteral("(before the first step)");
    for (qsizetype i = std::min(first, t.lines.size() - 1); i >= 0; --i)
        if (t.lines[i].startsWith(QLatin1String("== "))) {
            step = t.lines[i].mid(3);
            break;
        }
    const auto at = [first](const QStringList& lines) {
        return first < lines.size() ? lines[first] : QStringLiteral("(end)");
    };
    QFAIL(qPrintable(QStringLiteral("the session differs from %1 at line %2, in step %3:\n"
                                    "  stored: %4\n  actual: %5\nThe whole session: %6 (diff it "
                                    "with the copy; re-record with TARVIX_GOLDEN_RECORD=1 when "
                                    "the change is intended).")
                         .arg(goldenPath)
                         .arg(first + 1)
                         .arg(step, at(stored), at(t.lines), actualPath)));
}

QTEST_MAIN(TestGoldenSession)
#include "tst_goldensession.moc"
