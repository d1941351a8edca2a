// The loader window's load step: its boxes, and a good line opening the window.

#include "loader/window/frmMain.h"
#include "platform/ui/desktop.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/loaderfixtures.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using platform::Icon;

// Checks what Form_Load does with an option line before a run starts. Refused lines and an
// unreadable parameter file must give fixed message boxes and leave the window closed, while a
// good line fills the options and lets the window show. All tests share one temporary program
// folder and one fake desktop that records the boxes. For that reason init clears both before each
// test, and a test that needs a parameter file writes it before it calls Form_Load.
class tst_frmmain : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedLineShowsItsBoxesAndCloses_data();
    void refusedLineShowsItsBoxesAndCloses();
    void missingParameterFile_data();
    void missingParameterFile();
    void goodLineOpensTheWindow();

private:
    void writeParameterFile();
    QTemporaryDir folder;
    FakeDesktop fake;
    std::unique_ptr<FakeDesktop::Installed> installed;
};

// Programmer.INI can be left over as a file, a FIFO, a link or an empty folder. QFile::remove
// takes the first three, and for a link it removes the link and not its target; rmdir takes the
// folder. Their results are ignored because at most one of them has something to remove.
void tst_frmmain::init() {
    fake = FakeDesktop();
    installed = std::make_unique<FakeDesktop::Installed>(fake);
    platform::setProgramFolder(folder.path());
    QFile::remove(folder.filePath("Programmer.INI"));
    QDir().rmdir(folder.filePath("Programmer.INI"));
    // Showing the window starts the run: it must find no device, not one that an emulator
    // of the developer's serves in the usual folder.
    qputenv("TARVIX_USB_DIR", QFile::encodeName(folder.filePath("no-devices")));
}

void tst_frmmain::cleanup() {
    installed.reset();
    platform::setProgramFolder(QString());
    qunsetenv("TARVIX_USB_DIR");
}

// The file is closed when the function returns, so its content is on disk before Form_Load reads
// it. A failed QVERIFY leaves only this helper, not the test that called it.
void tst_frmmain::writeParameterFile() {
    QFile file(folder.filePath("Programmer.INI"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixtures::parameterFile());
}

void tst_frmmain::refusedLineShowsItsBoxesAndCloses_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<Icon>>("icons");
    QTest::newRow("empty line") << "" << QStringList{loader::usageText()}
                                << QList<Icon>{Icon::None};
    // A USB ID that is not a number only warns. Loading then goes on without an ID and stops at
    // the second box, so the order of the two texts matters.
    QTest::newRow("warning then error")
        << "usbid=abc;device=tarvix"
        << QStringList{"USB ID must be numeric", "USB device ID not supplied"}
        << QList<Icon>{Icon::Exclamation, Icon::Critical};
    // The name is typed as x but reported as X.
    QTest::newRow("unknown device")
        << "device=x;usbid=1" << QStringList{"Device X not found in PROGRAMMER.INI"}
        << QList<Icon>{Icon::Critical};
}

void tst_frmmain::refusedLineShowsItsBoxesAndCloses() {
    QFETCH(QString, line);
    QFETCH(QStringList, texts);
    QFETCH(QList<Icon>, icons);
    writeParameterFile();
    frmMain form;
    QVERIFY(!form.Form_Load(line));
    // A mismatch returns here, before the loop uses the row's icons by index.
    QCOMPARE(fake.texts(), texts);
    for (int i = 0; i < fake.boxes.size(); ++i) {
        QCOMPARE(fake.boxes[i].icon, icons[i]);
        QCOMPARE(fake.boxes[i].title, QStringLiteral("Programmer"));
        QCOMPARE(fake.boxes[i].buttons, platform::Buttons::Ok);
    }
    QVERIFY(!form.isVisible());
}

// What cannot be read as a file is missing: a FIFO or a device in its place is never waited
// on or read.
void tst_frmmain::missingParameterFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("no file") << "none";
    QTest::newRow("FIFO without a writer") << "fifo";
    QTest::newRow("device without end") << "device";
    QTest::newRow("folder") << "folder";
}

void tst_frmmain::missingParameterFile() {
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(folder.filePath("Programmer.INI"));
    // The kind "none" matches no branch and leaves the path empty, as init made it.
    if (kind == "fifo")
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (kind == "device")
        QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(folder.filePath("Programmer.INI")));
    frmMain form;
    QVERIFY(!form.Form_Load("device=tarvix;usbid=1"));
    QCOMPARE(fake.texts(), QStringList{"Parameter file Programmer.INI missing"});
    QCOMPARE(fake.boxes[0].icon, Icon::Critical);
}

// No file exists at the prg path, so loading must keep the name without opening it.
void tst_frmmain::goodLineOpensTheWindow() {
    writeParameterFile();
    frmMain form;
    QVERIFY(form.Form_Load("LANGUE=English ;device=Tarvix34;try_both;USBID=7;"
                           "prg=/fw/TARVIX_V3.11.hex;firmware=311"));
    QVERIFY(fake.boxes.isEmpty());
    QCOMPARE(form.options.UsbID, 7);
    QCOMPARE(form.options.HexFileName, QStringLiteral("/fw/TARVIX_V3.11.hex"));
    QCOMPARE(form.parameterFile.ReadIniValue("PIC18F67K22", "pmrangehigh"),
             QStringLiteral("1FFFF"));

    QCOMPARE(form.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Programmation"));
    QVERIFY(form.findChild<QLabel*>("txtOpStatus"));
    auto* progress = form.findChild<QProgressBar*>("ProgressBar1");
    QVERIFY(progress);

    // Loading alone must not start the run; show does, and QTRY_VERIFY keeps the event loop
    // turning until it has.
    QVERIFY(!form.runStarted());
    form.show();
    QTRY_VERIFY(form.runStarted());
    QVERIFY(progress->isHidden());
}

QTEST_MAIN(tst_frmmain)
#include "tst_frmmain.moc"
