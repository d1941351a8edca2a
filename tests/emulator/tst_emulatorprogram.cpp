// The tarvix-emulator program: its arguments, its nodes, its end on SIGTERM.

#include "platform/usb/usbintfc.h"
#include "tests/support/emulatedbench.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The folder is read from the environment at each call, so the check in initTestCase and the tests
// below look at the same path as long as the variable keeps its value.
QString program() {
    return QDir(qEnvironmentVariable("TARVIX_DATA_DIR")).filePath("tarvix-emulator");
}

// The resident memory of a process in KiB; -1 when it cannot be read.
qint64 residentKiB(qint64 pid) {
    // The kernel makes this file up when it is read, so a fresh QFile per call gives the figure of
    // that moment.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For the line "VmRSS:    5120 kB", mid(6) drops the label, trimmed() the padding, and the
    // first word left gives 5120.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    // Reached when no line carries the figure; the long session's check that the first reading is
    // above 0 then fails.
    return -1;
}

} // namespace

// Each test starts its own emulator process on its own temporary folder, so the tests share no
// device. What they do share is this process's environment: a test that opens a device sets
// TARVIX_USB_DIR first, replacing the folder an earlier test left there.
class TestEmulatorProgram : public QObject {
    Q_OBJECT

private slots:
    // A skip here skips every test of the class, since none can run without the program.
    void initTestCase() {
        if (!QFile::exists(program()))
            QSKIP("tarvix-emulator is not built beside the tests (TARVIX_DATA_DIR)");
        // The emulator is a process of its own, answering while other tests load the machine.
        usb::setReadTimeoutMs(EmulatedBench::ReadTimeoutMs);
    }

    void refusesBadArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("malformed device")
            << QStringList{"id=7", "id=7,type=big"} << "\"id=7,type=big\"";
        // The second argument gives no id and is expected to clash with the first, so a device
        // without an id counts as 7, the same node oneDefaultDevice waits for.
        QTest::newRow("id given twice") << QStringList{"id=7", "type=6"} << "id 7";
        QTest::newRow("unknown option") << QStringList{"--colour"} << "colour";
    }
    void refusesBadArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QProcess process;
        process.start(program(), QStringList{"--dir", dir.path()} + arguments);
        // This also fails when the program never started, so the exit code below comes from a real
        // run.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(error.contains(named), qPrintable(error));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void servesUntilTerminated() {
        QTemporaryDir dir;
        const QString log = dir.filePath("packets.log");
        // Neither this folder nor the log is created here; the program has to make both.
        const QString folder = dir.filePath("usb");
        QProcess process;
        process.start(program(), {"--dir", folder, "--log", log, "id=12,version=2.50,type=6",
                                  "id=5,serial=99"});
        QVERIFY(process.waitForStarted());
        // A started process has not necessarily made its nodes yet, so both are awaited before the
        // folder is listed.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/5") && QFile::exists(folder + "/12"),
                                 10000);

        qputenv("TARVIX_USB_DIR", QFile::encodeName(folder));
        QCOMPARE(usb::_USB_GetDeviceCount(), 2);
        // The devices were given as 12, then 5, yet index 0 is 5: the list is in numeric order,
        // where sorting the names as text would put "12" first.
        QCOMPARE(usb::_USB_GetDeviceUniqueID(0), 5u);
        const usb::Handle h = usb::_USB_OpenDevice(5);
        const QByteArray request = wire::request(QByteArray::fromHex("FE40"));
        // Two command bytes go out as a packet of 16; the 00 after FE 40 in the log line checked
        // below is the first byte of the padding.
        QVERIFY(usb::WriteFile(h, reinterpret_cast<const std::uint8_t*>(request.constData()), 16));
        std::uint8_t reply[4] = {};
        QCOMPARE(usb::ReadFile(h, reply, 4), 4);
        // The serial number given on the command line, 99, is hex 63, the byte the log shows after
        // FE in the outgoing packet.
        QCOMPARE(int(reply[1]), 99);
        usb::CloseHandle(h);

        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        // A process that SIGTERM kills outright is reported as CrashExit, so NormalExit shows that
        // the program caught the signal and ended by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QFile::exists(folder + "/5") && !QFile::exists(folder + "/12"));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray lines = file.readAll();
        // The directions are the emulator's: "in" is what the test wrote, "out" what it read. The
        // leading newline ties the match to the start of a line.
        QVERIFY2(lines.startsWith("in 5 FE 40 00") && lines.contains("\nout 5 FE 63 "),
                 lines.constData());
    }

    // A long session does not make the program grow: it keeps no packet in memory (--log is
    // its record).
    void longSessionKeepsNoPackets() {
        QTemporaryDir dir;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Freed memory is used again at once, so that only what the program keeps adds up.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0");
        process.setProcessEnvironment(environment);
        process.start(program(), {"--dir", dir.path()});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("7")), 10000);
        qputenv("TARVIX_USB_DIR", QFile::encodeName(dir.path()));
        const usb::Handle h = usb::_USB_OpenDevice(7);
        QVERIFY(h != usb::InvalidHandle);
        // Block reads of 255 bytes: 16 bytes in, 258 out.
        const QByteArray request = wire::request(QByteArray::fromHex("F30000FF"));
        const auto readBlocks = [&](int count) {
            std::uint8_t reply[258];
            for (int i = 0; i < count; ++i)
                if (!usb::WriteFile(h, reinterpret_cast<const std::uint8_t*>(request.constData()),
                                    16) ||
                    usb::ReadFile(h, reply, 258) != 258)
                    return false;
            return true;
        };
        // The first 2000 blocks let buffers and pools reach their working size, so that the later
        // growth does not include start-up costs.
        QVERIFY(readBlocks(2000));
        const qint64 before = residentKiB(process.processId());
        QVERIFY(before > 0);
        // Keeping these packets would take at least 20000 x (16 + 258) = 5480000 bytes, about 5350
        // KiB, well over the 2048 KiB allowed below.
        QVERIFY(readBlocks(20000));
        const qint64 grown = residentKiB(process.processId()) - before;
        usb::CloseHandle(h);
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QVERIFY2(grown < 2048, qPrintable(QString("grew by %1 KiB").arg(grown)));
    }

    // The help names the chip each type reports, as the loader's parameter file expects it.
    void helpNamesTheChips() {
        QProcess process;
        process.start(program(), {"--help"});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
        QVERIFY2(help.contains("type 24 a PIC18F67K22 (43553)"), qPrintable(help));
        QVERIFY2(help.contains("every other type a PIC18F6722 (5185)"), qPrintable(help));
    }

    void oneDefaultDevice() {
        QTemporaryDir dir;
        QProcess process;
        process.start(program(), {"--dir", dir.path()});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("7")), 10000);
        // System lists special entries such as sockets, FIFOs and devices; regular files are left
        // out of this list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::System | QDir::NoDotAndDotDot), QStringList{"7"});
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestEmulatorProgram)
#include "tst_emulatorprogram.moc"
