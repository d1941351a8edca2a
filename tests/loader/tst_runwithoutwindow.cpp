// A whole programming run without the loader's window, against the emulated bootloader
// through the real transport: the run takes its options and parameter file as values and
// shows itself through a view of the test's own, with no widget; its boxes, its file dialog
// and its waits go to the bench's desktop.

#include "loader/optionline.h"
#include "loader/parameters/parameterfile.h"
#include "loader/programmingrun.h"
#include "loader/runview.h"
#include "tests/loader/firmwarefixtures.h"
#include "tests/loader/runfolder.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/loaderfixtures.h"

#include <QFile>
#include <QtTest>

using Mode = emu::Bootloader::Mode;

namespace {

// A view that keeps what the run showed and closes when the test says.
class RecordingView : public loader::RunView {
public:
    void showStatus(const QString& text) override { statuses << text; }
    void showProgress(int value, int maximum) override {
        ++progressShown;
        lastProgress = {value, maximum};
    }
    bool closing() const override { return closed; }

    QStringList statuses;
    int progressShown = 0;
    std::pair<int, int> lastProgress;
    bool closed = false;
};

// The load step, without its window: the options the line gives with the folder's parameter
// file.
std::unique_ptr<loader::ProgrammingRun> prepare(const QString& line, loader::RunView& view) {
    const std::optional<loader::ProfileFile> file =
        loader::ProfileFile::load(loader::parameterFilePath());
    if (!file)
        return nullptr;
    const loader::LoadResult load = loader::loadRunOptions(line, &*file);
    if (!load.proceed)
        return nullptr;
    return std::make_unique<loader::ProgrammingRun>(load.options, *file, view);
}

} // namespace

class tst_runwithoutwindow : public QObject {
    Q_OBJECT
private slots:
    void wholeRun_data();
    void wholeRun();
    void failureEndsTheRun_data();
    void failureEndsTheRun();
};

// The main program's own line, or a line without a file that the view's dialog answers.
void tst_runwithoutwindow::wholeRun_data() {
    QTest::addColumn<bool>("fileInTheLine");
    QTest::newRow("file in the line") << true;
    QTest::newRow("file chosen in the dialog") << false;
}

void tst_runwithoutwindow::wholeRun() {
    QFETCH(bool, fileInTheLine);
    RunFolder f(tarvix34());
    const QString path = f.writeHex(firmwareHex());
    RecordingView view;
    FakeDesktop& desktop = f.bench().desktop;
    desktop.fileAnswers.enqueue(path);
    const auto run = prepare(
        fileInTheLine
            ? mainProgramLine("Tarvix34", path)
            : QStringLiteral("LANGUE=English ;device=Tarvix34;try_both;USBID=7;firmware=311"),
        view);
    QVERIFY(run);
    QVERIFY(run->Run());

    QCOMPARE(desktop.texts(), QStringList{"Programming complete."});
    QCOMPARE(desktop.boxes.front().icon, platform::Icon::Information);
    QCOMPARE(desktop.boxes.front().title, QStringLiteral("Programmer"));
    QCOMPARE(view.statuses,
             (QStringList{"Chargement du fichier en cours ...", "Starting boot loader ...",
                          "Waiting on connection ...", "Programming CONFIG bits ...",
                          "Erasing FLASH ...", "Programming ...", "Leaving boot loader"}));
    QCOMPARE(desktop.fileDialogs.size(), fileInTheLine ? 0 : 1);
    if (!fileInTheLine)
        QCOMPARE(desktop.fileDialogs.front().title, QStringLiteral("Open HEX File"));
    QCOMPARE(run->options.HexFileName, path);
    // One step per erase block, then one per program line.
    QCOMPARE(view.progressShown, EraseBlocks + FirmwareLines);
    QCOMPARE(view.lastProgress, std::make_pair(FirmwareLines, FirmwareLines));
    // The bootloader's start is waited for on the desktop's clock.
    QCOMPARE(desktop.monotonic, 2000);

    QCOMPARE(programMemoryMismatch(f.boot().programMemory(), firmwareBytes()), QString());
    QCOMPARE(std::uint8_t(f.boot().eeprom()[0xFF]), std::uint8_t(0));
    QVERIFY(!QFile::exists(f.folder.filePath(loader::RunLockFileName)));
    QTRY_COMPARE(f.boot().mode(), Mode::Firmware);
    QCOMPARE(versionReply(f.id()), QByteArray::fromHex("F003180B00"));
}

// A failed exchange ends the run with its one box and nothing sent after it; a view that
// closes ends it with none.
void tst_runwithoutwindow::failureEndsTheRun_data() {
    QTest::addColumn<int>("answered"); // bootloader packets answered; -1: the device answers all
    QTest::addColumn<bool>("closeAtFirstPause");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("requests");
    // The device ID and the three configuration bytes, then ten erase blocks.
    QTest::newRow("device silent during the erase")
        << 14 << false << QStringList{"Erreur effacement"} << 1 + 14 + 1;
    QTest::newRow("view closed while the bootloader starts") << -1 << true << QStringList() << 1;
}

void tst_runwithoutwindow::failureEndsTheRun() {
    QFETCH(int, answered);
    QFETCH(bool, closeAtFirstPause);
    QFETCH(QStringList, texts);
    QFETCH(int, requests);
    RunFolder f(tarvix34());
    if (answered >= 0)
        f.boot().goSilentAfter(answered);
    RecordingView view;
    FakeDesktop& desktop = f.bench().desktop;
    if (closeAtFirstPause)
        desktop.onPause = [&] { view.closed = true; };
    const auto run = prepare(mainProgramLine("Tarvix34", f.writeHex(firmwareHex())), view);
    QVERIFY(run);
    QVERIFY(!run->Run());
    QCOMPARE(desktop.texts(), texts);
    for (const platform::MessageBox& box : desktop.boxes)
        QCOMPARE(box.icon, platform::Icon::Critical);
    QCOMPARE(f.device().requests().size(), requests);
    run->CloseLink();
    QTRY_COMPARE(f.bench().emulator().connectionCount(f.id()), 0);
    QVERIFY(!QFile::exists(f.folder.filePath(loader::RunLockFileName)));
}

QTEST_GUILESS_MAIN(tst_runwithoutwindow)
#include "tst_runwithoutwindow.moc"
