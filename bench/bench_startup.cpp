// Start-up of the real tarvix against its floor, each run from process start to its first
// window painted (both programs stamp that moment when TARVIX_FIRST_SHOW_STAMP is set).
// tarvix's first window is the connection dialog, shown once its list is filled, with
// tarvix-emulator serving the devices. The floor is a bare Qt Widgets dialog (bare_dialog),
// started side by side, plus what the fill must spend on the link whatever the program does:
// its fixed pauses and the read waits of the requests left unanswered, counted from the
// emulator's packet log of each run. Limits: 1.3 x the floor, with one current device and with
// four devices one of which is silent, and a peak memory of tarvix under 60 MB.
//
// Runs under Xvfb (QT_QPA_PLATFORM=xcb) when Xvfb is installed, otherwise, or with
// --offscreen, on the offscreen platform. --runs N sets the runs of each program (default 7).

#include "app/protocol/protocol.h"
#include "platform/usb/usbintfc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

const QString BinDir = QStringLiteral(TARVIX_BIN_DIR);
const QString BareDialog = QStringLiteral(BARE_DIALOG_PATH);
constexpr double FloorLimit = 1.3;
constexpr double MemoryLimitMb = 60;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    double ms = 0;     // process start to first window painted
    double peakMb = 0; // VmHWM once shown
};

double peakMemoryMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts the program, waits for its first-show stamp, notes its peak memory and stops it.
std::optional<Run> runOnce(const QString& program, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardError);
    const long long started = monotonicNs();
    process.start(program, {});
    std::optional<Run> run;
    QByteArray seen;
    while (!run && process.waitForReadyRead(10000)) {
        seen += process.readAllStandardError();
        const qsizetype at = seen.indexOf("first-show ");
        const qsizetype end = at < 0 ? -1 : seen.indexOf('\n', at);
        if (end < 0)
            continue;
        bool ok = false;
        const long long shown = seen.mid(at + 11, end - at - 11).trimmed().toLongLong(&ok);
        if (ok)
            run = Run{double(shown - started) / 1e6, 0};
    }
    if (run) {
        QThread::msleep(300); // whatever the program does right after showing counts too
        run->peakMb = peakMemoryMb(process.processId());
    } else {
        std::fprintf(stderr, "%s showed no window:\n%s\n", qPrintable(program), seen.constData());
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    return run;
}

struct Figures {
    std::vector<double> ms;
    double peakMb = 0;
    double min() const { return ms.front(); }
    double median() const { return ms[ms.size() / 2]; }
    double max() const { return ms.back(); }
};

// The link pauses 10 ms before each write and each read of a transaction, and 10 ms before the
// old probe's read.
constexpr int LinkPauseMs = 10;

// What the fill spent on the link by the packets of the log that follow offset: the pauses of
// each request the devices received and the read wait of each one that got no reply.
double linkSpentMs(const QString& log, qint64 offset) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    double spent = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (words.value(0) != "in")
            continue;
        const qsizetype length = words.size() - 2;
        spent += length == protocol::OldProbeLength ? LinkPauseMs : 2 * LinkPauseMs;
        const QList<QByteArray> next = lines.value(i + 1).split(' ');
        if (next.value(0) != "out" || next.value(1) != words.value(1))
            spent += usb::readTimeoutMs();
    }
    return spent;
}

// The device folder served by one tarvix-emulator for the life of the object.
class Emulator {
public:
    Emulator(const QString& folder, const QStringList& devices, const QString& log) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QDir(BinDir).filePath(QStringLiteral("tarvix-emulator")),
                      QStringList{QStringLiteral("--dir"), folder, QStringLiteral("--log"), log} +
                          devices);
        QByteArray said;
        while (!said.contains("serving in") && process.waitForReadyRead(5000))
            said += process.readAll();
        ready = said.contains("serving in");
        if (!ready)
            std::fprintf(stderr, "tarvix-emulator did not start:\n%s\n", said.constData());
    }
    ~Emulator() {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }
    bool ready = false;

private:
    QProcess process;
};

// A fresh copy of the files shipped beside the programs, so that every run is a first start.
bool freshDataFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    for (const char* name : {"config.xml", "Tarvix-34-data.csv", "Programmer.INI"})
        if (!QFile::copy(QDir(BinDir).filePath(QLatin1String(name)),
                         QDir(folder).filePath(QLatin1String(name))))
            return false;
    return true;
}

// Runs both programs in turn, after one warm-up run of each that is not counted, and compares
// tarvix with the floor: the bare dialog plus what the fill spent on the link.
bool measure(const QString& title, const QStringList& devices, int runs, const QTemporaryDir& work,
             const QProcessEnvironment& base, double& peakMb) {
    const QString usbFolder = work.filePath(QStringLiteral("usb-%1").arg(devices.size()));
    QDir().mkpath(usbFolder);
    const QString log = work.filePath(QStringLiteral("packets-%1.log").arg(devices.size()));
    const Emulator emulator(usbFolder, devices, log);
    if (!emulator.ready)
        return false;
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("TARVIX_USB_DIR"), usbFolder);
    const QString dataFolder = work.filePath(QStringLiteral("data"));
    environment.insert(QStringLiteral("TARVIX_DATA_DIR"), dataFolder);
    const QString tarvix = QDir(BinDir).filePath(QStringLiteral("tarvix"));

    Figures bare, main, link;
    for (int i = -1; i < runs; ++i) {
        if (!freshDataFolder(dataFolder))
            return false;
        const qint64 logged = QFileInfo(log).size();
        const auto t = runOnce(tarvix, environment);
        const double spent = linkSpentMs(log, logged);
        const auto b = runOnce(BareDialog, environment);
        if (!t || !b)
            return false;
        if (i < 0)
            continue;
        main.ms.push_back(t->ms);
        main.peakMb = std::max(main.peakMb, t->peakMb);
        bare.ms.push_back(b->ms);
        bare.peakMb = std::max(bare.peakMb, b->peakMb);
        link.ms.push_back(spent);
    }
    std::sort(main.ms.begin(), main.ms.end());
    std::sort(bare.ms.begin(), bare.ms.end());
    std::sort(link.ms.begin(), link.ms.end());
    const double floor = bare.median() + link.median();
    const double ratio = main.median() / floor;
    std::printf("%s\n", qPrintable(title));
    std::printf("  bare dialog  min %6.1f  median %6.1f  max %6.1f ms   peak %5.1f MB\n",
                bare.min(), bare.median(), bare.max(), bare.peakMb);
    std::printf("  tarvix       min %6.1f  median %6.1f  max %6.1f ms   peak %5.1f MB\n",
                main.min(), main.median(), main.max(), main.peakMb);
    std::printf("  the fill's pauses and read waits  min %6.1f  median %6.1f  max %6.1f ms\n",
                link.min(), link.median(), link.max());
    std::printf("  floor (bare dialog + pauses and waits) %.1f ms\n", floor);
    std::printf("  ratio of tarvix's median to the floor %.2f, limit %.1f: %s\n", ratio, FloorLimit,
                ratio <= FloorLimit ? "ok" : "OVER");
    peakMb = std::max(peakMb, main.peakMb);
    return ratio <= FloorLimit;
}

// An Xvfb of our own on a free display; the display number, or empty when none could start.
QString startXvfb(QProcess& xvfb) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return {};
    xvfb.start(program,
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
    QByteArray said;
    while (!said.contains('\n') && xvfb.waitForReadyRead(10000))
        said += xvfb.readAllStandardOutput();
    bool ok = false;
    const int display = said.trimmed().toInt(&ok);
    return ok ? QStringLiteral(":%1").arg(display) : QString();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int runs = 7;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--runs")); at > 0)
        runs = std::max(1, arguments.value(at + 1).toInt());

    QTemporaryDir work;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVIX_FIRST_SHOW_STAMP"), QStringLiteral("1"));
    const QString runtime = work.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    QProcess xvfb;
    const QString display =
        arguments.contains(QStringLiteral("--offscreen")) ? QString() : startXvfb(xvfb);
    if (display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        std::printf("offscreen platform, %d runs of each program\n", runs);
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        std::printf("Xvfb %s, %d runs of each program\n", qPrintable(display), runs);
    }

    double peakMb = 0;
    bool ok = measure(QStringLiteral("one current Tarvix-34"), {QStringLiteral("id=7")}, runs, work,
                      environment, peakMb);
    ok = measure(QStringLiteral("four devices, one of them silent"),
                 {QStringLiteral("id=7,type=24,version=3.11,serial=12345"),
                  QStringLiteral("id=8,type=6,version=3.11,serial=23456"),
                  QStringLiteral("id=9,type=8,version=3.11,serial=34567"),
                  QStringLiteral("id=10,silent")},
                 runs, work, environment, peakMb) &&
         ok;
    std::printf("peak memory of tarvix %.1f MB, limit %.0f MB: %s\n", peakMb, MemoryLimitMb,
                peakMb < MemoryLimitMb ? "ok" : "OVER");
    ok = ok && peakMb < MemoryLimitMb;

    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(3000);
    }
    return ok ? 0 : 1;
}
