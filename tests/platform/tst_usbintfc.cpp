// The USB interface library over the device folder, against the emulator.

#include "platform/usb/usbintfc.h"
#include "tests/support/emulatedbench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket node with nobody behind it, as a crashed server leaves it.
void makeDeadNode(const QString& path) {
    // The zeroed structure supplies the null after the path, since the copy below brings none. The
    // path must fit in sun_path with room for it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    // Binding is what creates the node in the file system, and closing the descriptor does not
    // remove it. As listen is never called, a later connect to the node is refused.
    QVERIFY(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    ::close(fd);
}

// True means that the request was taken, not that it was answered: a write to a silent device
// gives true as well.
bool write(usb::Handle h, const QByteArray& bytes) {
    return usb::WriteFile(h, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                          int(bytes.size()));
}

// Cut to the bytes that arrived, so a read that times out gives an empty array. The length is the
// room offered to the library, which longerPacketIsCut makes smaller than the packet.
QByteArray read(usb::Handle h, int length = 64) {
    QByteArray buffer(length, '\0');
    const int got = usb::ReadFile(h, reinterpret_cast<std::uint8_t*>(buffer.data()), length);
    return buffer.left(got);
}

// Sets a variable for one test and puts its earlier state back in the destructor, so that a
// failing QCOMPARE, which returns early, restores it too.
class Environment {
public:
    explicit Environment(const char* name)
        : name(name), had(qEnvironmentVariableIsSet(name)), value(qgetenv(name)) {}
    ~Environment() {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // A null string removes the variable, while an empty one that is not null would set it to
    // nothing.
    void set(const QString& v) {
        if (v.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(v));
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name;
    // qgetenv gives an empty array both for an unset variable and for one set to nothing; this
    // flag tells them apart on restoring.
    bool had;
    QByteArray value;
};

} // namespace

// Calls the library as an application would. Tests of the listing fill a temporary folder with
// nodes and name it in TARVIX_USB_DIR; tests of the traffic use an EmulatedBench, whose folder the
// library lists and whose device answers.
class TestUsbIntfc : public QObject {
    Q_OBJECT

private slots:
    void deviceFolder_data() {
        QTest::addColumn<QString>("usbDir");
        QTest::addColumn<QString>("runtimeDir");
        QTest::addColumn<QString>("tmpDir");
        QTest::addColumn<QString>("expected");
        QTest::newRow("explicit folder wins") << "/srv/usb"
                                              << "/run/user/5"
                                              << "/var/tmp"
                                              << "/srv/usb";
        // The explicit folder is taken as it stands, but a fallback gets tarvix-usb added. The
        // runtime folder goes before the temporary one, though both are set here.
        QTest::newRow("runtime folder") << QString() << "/run/user/5"
                                        << "/var/tmp"
                                        << "/run/user/5/tarvix-usb";
        QTest::newRow("temporary folder") << QString() << QString() << "/var/tmp"
                                          << "/var/tmp/tarvix-usb";
    }
    void deviceFolder() {
        QFETCH(QString, usbDir);
        QFETCH(QString, runtimeDir);
        QFETCH(QString, tmpDir);
        QFETCH(QString, expected);
        // All three are set or removed in each row, so that values from the machine running the
        // test cannot decide the result.
        Environment usb("TARVIX_USB_DIR"), runtime("XDG_RUNTIME_DIR"), tmp("TMPDIR");
        usb.set(usbDir);
        runtime.set(runtimeDir);
        tmp.set(tmpDir);
        QCOMPARE(usb::deviceFolder(), expected);
    }

    // Only socket nodes named by a canonical decimal id count, in ascending order.
    void listsDeviceNodes_data() {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<std::uint32_t>>("expected");
        QTest::newRow("empty folder") << QStringList() << QStringList() << QList<std::uint32_t>();
        // Each node misses by one thing: leading zeros, a sign, the reserved 0, one more than 32
        // bits hold (4294967296), a letter, no number. File 5 and folder 6 have good names but are
        // not sockets.
        QTest::newRow("other files only")
            << QStringList{"007", "+9", "0", "4294967296", "12a", "notes"}
            << QStringList{"5", "config.xml", "dir:6"} << QList<std::uint32_t>();
        // Sorted as text, these would come as 25, 300, 4294967295, 7; the order expected is by
        // number. 4294967295 is the largest id that 32 bits hold, and 8 is a plain file.
        QTest::newRow("ascending ids")
            << QStringList{"300", "7", "4294967295", "25"} << QStringList{"8"}
            << QList<std::uint32_t>{7, 25, 300, 4294967295u};
    }
    void listsDeviceNodes() {
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, files);
        QFETCH(QList<std::uint32_t>, expected);
        QTemporaryDir dir;
        Environment folder("TARVIX_USB_DIR");
        folder.set(dir.path());
        for (const QString& n : nodes)
            makeDeadNode(dir.filePath(n));
        for (const QString& f : files) {
            // An entry such as dir:6 makes a folder called 6.
            if (f.startsWith("dir:")) {
                QVERIFY(QDir(dir.path()).mkdir(f.mid(4)));
                continue;
            }
            QFile file(dir.filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(usb::_USB_GetDeviceCount(), int(expected.size()));
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(usb::_USB_GetDeviceUniqueID(i), expected[i]);
        // An index outside the list gives 0, which cannot be mistaken for a device because no node
        // named 0 is listed.
        QCOMPARE(usb::_USB_GetDeviceUniqueID(-1), 0u);
        QCOMPARE(usb::_USB_GetDeviceUniqueID(int(expected.size())), 0u);
    }

    void missingFolderIsEmpty() {
        Environment folder("TARVIX_USB_DIR");
        folder.set(QStringLiteral("/nonexistent/tarvix-usb"));
        QCOMPARE(usb::_USB_GetDeviceCount(), 0);
        QCOMPARE(usb::_USB_GetDeviceUniqueID(0), 0u);
        QCOMPARE(usb::_USB_OpenDevice(7), usb::InvalidHandle);
    }

    void openFailsWithoutServer() {
        EmulatedBench bench;
        // Listing looks at the node alone, so 9 is counted beside the bench's own device; only
        // opening it finds that nobody listens. 8 has no node, and 0 is not an id.
        makeDeadNode(QDir(bench.folder()).filePath("9"));
        QCOMPARE(usb::_USB_GetDeviceCount(), 2);
        QCOMPARE(usb::_USB_OpenDevice(9), usb::InvalidHandle);
        QCOMPARE(usb::_USB_OpenDevice(8), usb::InvalidHandle);
        QCOMPARE(usb::_USB_OpenDevice(0), usb::InvalidHandle);
    }

    void closedHandlesFailHarmlessly() {
        std::uint8_t byte = 0;
        // None of these came from _USB_OpenDevice. Each call reports that in its result: false, or
        // 0 bytes for a read.
        for (usb::Handle h : {usb::Handle(0), usb::InvalidHandle, usb::Handle(987654)}) {
            QVERIFY(!usb::WriteFile(h, &byte, 1));
            QCOMPARE(usb::ReadFile(h, &byte, 1), 0);
            QVERIFY(!usb::CancelIo(h));
            QVERIFY(!usb::CloseHandle(h));
        }
    }

    // A request written on one handle is answered on the other; the connection outlives the
    // first close and ends with the last.
    void twoHandlesShareOneConnection() {
        EmulatedBench bench;
        const usb::Handle writer = usb::_USB_OpenDevice(bench.id());
        const usb::Handle reader = usb::_USB_OpenDevice(bench.id());
        QVERIFY(writer > 0 && reader > 0 && writer != reader);
        // Polled, because the emulator may register the connection a little after the open
        // returns.
        QTRY_COMPARE(bench.emulator().connectionCount(bench.id()), 1);

        QVERIFY(write(writer, wire::request("\xF0")));
        QCOMPARE(read(reader).left(5), QByteArray::fromHex("F003180B00"));

        QVERIFY(usb::CloseHandle(writer));
        // The names are only roles: the handle that has just read can also write.
        QVERIFY(write(reader, wire::request("\xFE\x40")));
        QCOMPARE(read(reader).left(2), QByteArray::fromHex("FE39")); // 12345 = 0x3039
        QCOMPARE(bench.emulator().connectionCount(bench.id()), 1);

        QVERIFY(usb::CloseHandle(reader));
        // Only the last close ends the connection, and the emulator may notice it later, hence the
        // polling again.
        QTRY_COMPARE(bench.emulator().connectionCount(bench.id()), 0);
        QVERIFY(!write(reader, wire::request("\xF0")));
    }

    void readWaitsBoundedTime() {
        EmulatedBench bench;
        usb::setReadTimeoutMs(40);
        // The device takes the request but does not answer, so the read has to run through its
        // whole wait.
        bench.device().setSilent(true);
        const usb::Handle h = usb::_USB_OpenDevice(bench.id());
        QVERIFY(write(h, wire::request("\xF0")));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(read(h), QByteArray());
        // The limit is 40 ms: 5 ms less allows for timer rounding, and the wide upper bound for a
        // busy machine.
        QVERIFY2(clock.elapsed() >= 35 && clock.elapsed() < 2000,
                 qPrintable(QString::number(clock.elapsed())));
        usb::CloseHandle(h);
    }

    // One read takes one packet: a longer packet is cut to the buffer, the rest is gone.
    void longerPacketIsCut() {
        EmulatedBench bench;
        const usb::Handle h = usb::_USB_OpenDevice(bench.id());
        // Asks for 20 bytes (0x14) from address 32 (0x20), far more than the 3 bytes the read
        // below has room for.
        QVERIFY(write(h, wire::request(QByteArray::fromHex("F3200014"))));
        QCOMPARE(read(h, 3), QByteArray::fromHex("F31803"));
        usb::setReadTimeoutMs(10);
        // Had the rest been kept, this read would return it; the short timeout only saves waiting.
        QCOMPARE(read(h), QByteArray());
        usb::CloseHandle(h);
    }

    // A reply that arrives after its reader gave up is not taken for the next request's.
    void lateReplyIsDropped() {
        EmulatedBench bench;
        usb::setReadTimeoutMs(20);
        // The reply takes ten times as long as the reader waits, so the first read ends empty.
        bench.device().setReplyDelay(200);
        const usb::Handle h = usb::_USB_OpenDevice(bench.id());
        QVERIFY(write(h, wire::request("\xFE\x40")));
        QCOMPARE(read(h), QByteArray());
        QTRY_COMPARE(bench.device().replies().size(), 1); // now waiting at the handle
        bench.device().setReplyDelay(0);
        // The second reply needs the usual time again; with 20 ms a slow machine could fail here
        // for another reason.
        usb::setReadTimeoutMs(EmulatedBench::ReadTimeoutMs);
        QVERIFY(write(h, wire::request("\xF0")));
        // The late reply would begin with FE, the echo of the first request; F0 shows that the new
        // one was read.
        QCOMPARE(read(h).left(1), QByteArray::fromHex("F0"));
        usb::CloseHandle(h);
    }
};

QTEST_GUILESS_MAIN(TestUsbIntfc)
#include "tst_usbintfc.moc"
