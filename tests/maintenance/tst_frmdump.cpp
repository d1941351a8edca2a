// The memory dump window and its value editor against the emulated device: which words a
// read lists, the rows, Dump.csv, and the two byte writes of the editor.

#include "app/maintenance/frmdump.h"
#include "app/maintenance/saisievaleur.h"
#include "tests/support/devicepokes.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/screenbench.h"

#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

#include <unistd.h>

namespace {

// Most tests here build a new DumpBench, whose constructor opens the dump window on an emulated
// device, so no window, memory or request log passes from one test to the next. They fill the
// boxes and click the buttons, then judge the result by the rows, the requests the device
// received, the message boxes and the file on disk. The request log is emptied by takeRequests(),
// so tests call it just before the step they measure, to drop the requests of the setup. The
// editor is opened from a listed row, which is why a read comes before any editor test. Only
// span() needs no window: it calls the address arithmetic directly.
struct DumpBench : ScreenBench {
    DumpBench() {
        screen.maintenance().Dump_Click();
        dump = screen.maintenance().dumpWindow();
    }
    // Takes text rather than numbers so that tests can pass fractions, empty boxes and other input
    // a user could type. The click runs the whole read before it returns, so callers look at the
    // rows straight away.
    void read(const QString& adresse, const QString& combien) {
        dump->Adresse->setText(adresse);
        dump->Combien->setText(combien);
        dump->read->click();
    }
    QStringList column(int c) const {
        QStringList out;
        for (int i = 0; i < dump->ListView1->topLevelItemCount(); ++i)
            out << dump->ListView1->topLevelItem(i)->text(c);
        return out;
    }
    QString dumpFile() const { return QDir(dataDir.path()).filePath(QStringLiteral("Dump.csv")); }
    // Set once by the constructor and not cleared when the window closes and is deleted. Don't use
    // it after a close: window() asks dumpWindow() again, and keys() holds a QPointer instead.
    frmDump* dump = nullptr;
};

// A file that can't be opened gives "(none)", which keeps it apart from an empty file. The "empty
// list" row of writeToFile() depends on this, since it expects a file that exists with no bytes.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot named X_data first,
// to fill the table for X. A renamed test therefore needs its _data slot renamed with it.
class TestFrmDump : public QObject {
    Q_OBJECT
private slots:
    void span_data();
    void span();
    void window();
    void placement_data();
    void placement();
    void rows_data();
    void rows();
    void readStopsAtTheFirstFailedByte_data();
    void readStopsAtTheFirstFailedByte();
    void writeToFile_data();
    void writeToFile();
    void writeToFileRefused_data();
    void writeToFileRefused();
    void editor_data();
    void editor();
    void editorStopsAtTheFirstFailedByte_data();
    void editorStopsAtTheFirstFailedByte();
    void editorAddressBeyondTheMemory();
    void editorCancel();
    void keys_data();
    void keys();
};

// Each row gives the two box texts and the words they select, at every second address from the
// start up to and including start + span: 170 and 76 give 170, 172 ... 246, which is (246 - 170) /
// 2 + 1 = 39 words. A row with listed false has placeholders in the columns after it.
void TestFrmDump::span_data() {
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("combien");
    QTest::addColumn<bool>("listed"); // false: nothing is read at all
    QTest::addColumn<bool>("external");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("design values") << "170"
                                   << "76" << true << false << 170 << 39;
    QTest::newRow("external, span 0") << "512"
                                      << "0" << true << true << 512 << 1;
    // The last address need not be hit exactly: 0 + 5 = 5 allows 0, 2 and 4, and the next step, 6,
    // is past the end.
    QTest::newRow("odd span") << "0"
                              << "5" << true << false << 0 << 3;
    QTest::newRow("fraction of start") << "100.5"
                                       << "4" << true << false << 100 << 3;
    // Addresses from 256 up to, but not including, 512 belong to neither area. The result is then
    // no span at all, unlike a span with zero words; 511.9 shows that the start isn't rounded up
    // to 512 first.
    QTest::newRow("gap 256") << "256"
                             << "4" << false << false << 0 << 0;
    QTest::newRow("gap 300") << "300"
                             << "4" << false << false << 0 << 0;
    QTest::newRow("gap 511.9") << "511.9"
                               << "4" << false << false << 0 << 0;
    // A word needs both its bytes inside the area. 250 + 20 would reach 270, but the words stop at
    // 254, whose high byte is 255. For the same reason a start of 255 gives a span with no words.
    QTest::newRow("internal end") << "250"
                                  << "20" << true << false << 250 << 3;
    QTest::newRow("internal last byte") << "255"
                                        << "0" << true << false << 0 << 0;
    // The external area ends at 767, so 760, 762, 764 and 766 are listed, although the span runs
    // to 810.
    QTest::newRow("external end") << "760"
                                  << "50" << true << true << 760 << 4;
    QTest::newRow("beyond external") << "800"
                                     << "4" << true << true << 0 << 0;
    // Addresses below zero are skipped while the step of two still counts from the typed start:
    // -3, -1, 1, 3 leaves 1 and 3, so the first word is at an odd address.
    QTest::newRow("negative start") << "-3"
                                    << "6" << true << false << 1 << 2;
    // The limits have to be applied before any conversion to an integer, as no integer type holds
    // 1e300. What remains is the whole internal area: 256 bytes, or 128 words from 0.
    QTest::newRow("far below the area") << "-1e300"
                                        << "2e300" << true << false << 0 << 128;
    QTest::newRow("negative span") << "10"
                                   << "-2" << true << false << 0 << 0;
    QTest::newRow("huge span") << "0"
                               << "1e300" << true << false << 0 << 128;
    QTest::newRow("start not a number") << "abc"
                                        << "4" << false << false << 0 << 0;
    QTest::newRow("span not a number") << "4"
                                       << "" << false << false << 0 << 0;
}

void TestFrmDump::span() {
    QFETCH(QString, adresse);
    QFETCH(QString, combien);
    QFETCH(bool, listed);
    QFETCH(bool, external);
    QFETCH(int, first);
    QFETCH(int, count);
    const std::optional<DumpSpan> span = dumpSpan(adresse, combien);
    QCOMPARE(span.has_value(), listed);
    if (!span)
        return;
    QCOMPARE(span->external, external);
    QCOMPARE(span->count(), count);
    // With no words there is no first address to speak of, so the table's 0 is not compared.
    if (count > 0)
        QCOMPARE(span->first, first);
}

void TestFrmDump::window() {
    DumpBench b;
    QVERIFY(b.dump);
    QVERIFY(b.dump->isVisible());
    QCOMPARE(b.dump->windowTitle(), QStringLiteral("Dump"));
    QCOMPARE(b.dump->Adresse->text(), QStringLiteral("170"));
    QCOMPARE(b.dump->Combien->text(), QStringLiteral("76"));
    QCOMPARE(b.dump->ListView1->headerItem()->text(0), QStringLiteral("Offset"));
    QCOMPARE(b.dump->ListView1->headerItem()->text(1), QStringLiteral("Valeur"));
    QCOMPARE(b.dump->ListView1->headerItem()->text(2), QStringLiteral("Valeur hex"));
    // A second click shows the same window; once closed, the next click makes a new one.
    b.screen.maintenance().Dump_Click();
    QCOMPARE(b.screen.maintenance().dumpWindow(), b.dump);
    b.dump->close();
    // Carries out the deletion that the close only queued. No event loop runs here to do it, and
    // without this call the next check could still find the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!b.screen.maintenance().dumpWindow());
    b.screen.maintenance().Dump_Click();
    // Checks only that a window exists. Comparing it with the old pointer would prove nothing,
    // because a new window may be given the freed address.
    QVERIFY(b.screen.maintenance().dumpWindow());
}

void TestFrmDump::placement_data() {
    QTest::addColumn<QPoint>("mainAt"); // where the main window stands on the screen
    QTest::newRow("main window at the top left") << QPoint(0, 0);
    QTest::newRow("main window low and to the right") << QPoint(300, 400);
}

// The dump window and its editor open inside the screen's available area, the editor beside
// the dump window.
void TestFrmDump::placement() {
    QFETCH(QPoint, mainAt);
    // Uses ScreenBench because DumpBench would open the dump window in its constructor, before the
    // main window has been moved and shown.
    ScreenBench b;
    b.screen.move(mainAt);
    b.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.screen));
    b.screen.maintenance().Dump_Click();
    frmDump* dump = b.screen.maintenance().dumpWindow();
    // Frame geometry includes the window manager's borders, which are known only once the window
    // is on the screen, so both windows are awaited before they are measured.
    QVERIFY(QTest::qWaitForWindowExposed(dump));
    const QRect area = dump->screen()->availableGeometry();
    QVERIFY2(area.contains(dump->frameGeometry()),
             qPrintable(QStringLiteral("dump at %1,%2 %3x%4")
                            .arg(dump->frameGeometry().x())
                            .arg(dump->frameGeometry().y())
                            .arg(dump->frameGeometry().width())
                            .arg(dump->frameGeometry().height())));
    dump->read->click();
    QTreeWidgetItem* row = dump->ListView1->topLevelItem(0);
    // visualItemRect() is given in viewport coordinates, so the click has to go to the viewport
    // and not to the tree widget itself. The row exists because the read used the design values,
    // 170 and 76.
    QTest::mouseClick(dump->ListView1->viewport(), Qt::LeftButton, {},
                      dump->ListView1->visualItemRect(row).center());
    SaisieValeur* editor = dump->editor();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QVERIFY(area.contains(editor->frameGeometry()));
    QVERIFY(!editor->frameGeometry().intersects(dump->frameGeometry()));
    QCOMPARE(editor->frameGeometry().top(), dump->frameGeometry().top());
}

// A byte is read with one request, low byte first. The internal address follows "fe" in hex, 100
// being 64, while external requests carry the offset from 512, so 512 and 513 become 00 and 01.
void TestFrmDump::rows_data() {
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("combien");
    QTest::addColumn<QStringList>("offsets");
    QTest::addColumn<QStringList>("sent"); // requests of the first word
    QTest::newRow("internal") << "100"
                              << "4" << QStringList{"100", "102", "104"}
                              << QStringList{request("fe64"), request("fe65")};
    QTest::newRow("external") << "512"
                              << "0" << QStringList{"512"}
                              << QStringList{request("fb0000"), request("fb0001")};
    QTest::newRow("gap") << "300"
                         << "4" << QStringList() << QStringList();
}

void TestFrmDump::rows() {
    QFETCH(QString, adresse);
    QFETCH(QString, combien);
    QFETCH(QStringList, offsets);
    QFETCH(QStringList, sent);
    DumpBench b;
    // The two bytes of these words differ, so swapped bytes would show: 0xBEEF + 100 is 0xBF53,
    // with low byte 53 and high byte BF. The word at 512, 0x0A0B, covers the hex column without a
    // leading zero: "A0B".
    for (int w = 100; w <= 104; w += 2)
        poke16(b.device(), w, 0xBEEF + w);
    poke16(b.device(), 512, 0x0A0B);
    b.read(QStringLiteral("170"), QStringLiteral("2")); // rows of an earlier read go
    b.takeRequests();
    b.read(adresse, combien);
    QCOMPARE(b.column(frmDump::Offset), offsets);
    const QStringList requests = b.takeRequests();
    // Two requests for each listed word and no more. In the gap both sides are 0, so a refused
    // address must not reach the device.
    QCOMPARE(requests.size(), 2 * offsets.size());
    QCOMPARE(requests.mid(0, 2), sent);
    const QByteArray memory = b.device().memory();
    for (int i = 0; i < offsets.size(); ++i) {
        const int w = offsets[i].toInt();
        // The casts matter because char may be signed: byte 0xBF would otherwise count as -65
        // instead of 191.
        const int value = std::uint8_t(memory[w]) + 256 * std::uint8_t(memory[w + 1]);
        QTreeWidgetItem* row = b.dump->ListView1->topLevelItem(i);
        QCOMPARE(row->text(frmDump::Valeur), QString::number(value));
        QCOMPARE(row->text(frmDump::ValeurHex), QString::number(value, 16).toUpper());
        // The row's user data holds its key, "K" followed by the offset, for example "K100".
        QCOMPARE(row->data(0, Qt::UserRole).toString(), QStringLiteral("K") + offsets[i]);
    }
    QCOMPARE(b.desktop().boxes.size(), 0);
}

// Span 8 from 100 asks for five words, or ten bytes. After 4 answers the words at 100 and 102 are
// complete and the low byte at 104 fails; after 5 that low byte has arrived and its high byte
// fails.
void TestFrmDump::readStopsAtTheFirstFailedByte_data() {
    QTest::addColumn<int>("answered");
    QTest::newRow("low byte of the third word") << 4;
    QTest::newRow("high byte of the third word") << 5;
}

void TestFrmDump::readStopsAtTheFirstFailedByte() {
    QFETCH(int, answered);
    DumpBench b;
    b.device().silentAfter(answered);
    b.read(QStringLiteral("100"), QStringLiteral("8"));
    // One box; the words read before stay listed, no zeros for the word that failed.
    QCOMPARE(b.column(frmDump::Offset), (QStringList{"100", "102"}));
    QCOMPARE(b.desktop().boxes.size(), 1);
    // The failed byte is tried three times and nothing is asked after it: 4 + 3 = 7 requests, or 5
    // + 3 = 8.
    QCOMPARE(b.takeRequests().size(), answered + 3);
}

// The file holds the decimal values only, one per line ending in CR LF, without offsets or a
// header. An empty span box lists nothing, and writing then still replaces the old file, with an
// empty one.
void TestFrmDump::writeToFile_data() {
    QTest::addColumn<QString>("combien");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("three words") << "4" << QByteArray("258\r\n0\r\n65535\r\n");
    QTest::newRow("empty list") << "" << QByteArray();
}

void TestFrmDump::writeToFile() {
    QFETCH(QString, combien);
    QFETCH(QByteArray, content);
    DumpBench b;
    poke16(b.device(), 100, 258);
    poke16(b.device(), 102, 0);
    poke16(b.device(), 104, 65535);
    QFile old(b.dumpFile());
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the new content, so that old bytes left behind the new ones would be noticed.
    old.write("an older, longer dump\r\n1\r\n2\r\n3\r\n4\r\n");
    old.close();
    b.read(QStringLiteral("100"), combien);
    b.dump->WritetoFile->click();
    QCOMPARE(fileBytes(b.dumpFile()), content);
    QCOMPARE(b.desktop().boxes.size(), 0);
}

void TestFrmDump::writeToFileRefused_data() {
    QTest::addColumn<QString>("kind"); // what stands in the way
    QTest::addColumn<QString>("cause");
    QTest::newRow("a folder named Dump.csv") << "folder"
                                             << "";
    QTest::newRow("read-only program folder") << "read-only"
                                              << "";
    // A file-size limit stands in for a full disk; the cause is the system's.
    QTest::newRow("full disk") << "full"
                               << "(File too large)";
}

void TestFrmDump::writeToFileRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    // File permissions don't hold back the superuser, so the write would succeed and the case
    // would fail.
    if (kind == "read-only" && ::geteuid() == 0)
        QSKIP("the superuser writes in a read-only folder");
    DumpBench b;
    b.read(QStringLiteral("100"), QStringLiteral("6"));
    const QString path = b.dumpFile();
    const QFileDevice::Permissions before = QFile::permissions(b.dataDir.path());
    if (kind == "folder") {
        QVERIFY(QDir(b.dataDir.path()).mkdir(QStringLiteral("Dump.csv")));
    } else {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("1\r\n2\r\n");
        old.close();
    }
    // Only the folder is made read-only, and Dump.csv itself stays writable. That the write is
    // still refused shows that it needs to create an entry in the folder rather than overwrite the
    // file in place.
    if (kind == "read-only")
        QFile::setPermissions(b.dataDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        // The limit lives only for the click, and only in the "full" case. Four values take at
        // least 12 bytes with their line ends, well over the 4 allowed.
        std::optional<FileSizeLimit> full;
        if (kind == "full")
            full.emplace(4);
        b.dump->WritetoFile->click();
    }
    // Restored before the checks, because a failed check returns from the test at once and would
    // leave the folder read-only.
    QFile::setPermissions(b.dataDir.path(), before);
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QVERIFY(b.desktop().boxes[0].text.contains(QStringLiteral("Dump.csv")));
    QVERIFY2(b.desktop().boxes[0].text.contains(cause), qPrintable(b.desktop().boxes[0].text));
    if (kind == "folder")
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(fileBytes(path), QByteArray("1\r\n2\r\n"));
    // No file of the failed write is left behind.
    QCOMPARE(
        QDir(b.dataDir.path()).entryList({QStringLiteral("Dump.csv*")}, QDir::Files | QDir::Hidden),
        kind == "folder" ? QStringList() : QStringList{QStringLiteral("Dump.csv")});
}

// The high byte goes first, to address + 1: 258 is 1 * 256 + 2, so 01 is sent to 101 (hex 65) and
// then 02 to 100 (hex 64). Invalid values send nothing and leave the word at 0x1234; the accepted
// range is 0 to 65535.
void TestFrmDump::editor_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("word"); // the word afterwards
    const QString invalid;
    QTest::newRow("258 at 100") << 100 << "258" << QStringList{request("ff6501"), request("ff6402")}
                                << 258;
    QTest::newRow("65535") << 100 << "65535" << QStringList{request("ff65ff"), request("ff64ff")}
                           << 65535;
    // The value is rounded as a whole before it is split: 511.6 becomes 512, bytes 02 and 00.
    // Splitting first could pair a high byte of 1 with a remainder of 255.6, which rounds to 256
    // and doesn't fit in a byte.
    QTest::newRow("fraction rounds once")
        << 100 << "511.6" << QStringList{request("ff6502"), request("ff6400")} << 512;
    QTest::newRow("external 258") << 512 << "258"
                                  << QStringList{request("fb010101"), request("fb010002")} << 258;
    QTest::newRow("letters") << 100 << "abc" << QStringList() << 0x1234;
    QTest::newRow("65536") << 100 << "65536" << QStringList() << 0x1234;
    QTest::newRow("-1") << 100 << "-1" << QStringList() << 0x1234;
}

void TestFrmDump::editor() {
    QFETCH(int, address);
    QFETCH(QString, value);
    QFETCH(QStringList, sent);
    QFETCH(int, word);
    DumpBench b;
    poke16(b.device(), address, 0x1234);
    b.read(QString::number(address), QStringLiteral("0"));
    b.takeRequests();
    b.dump->ListView1_Selection(b.dump->ListView1->topLevelItem(0));
    SaisieValeur* editor = b.dump->editor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->Texte->text(), QString::number(address));
    // 4660 is 0x1234 in decimal, taken from the row that was read.
    QCOMPARE(editor->Valeur->text(), QStringLiteral("4660"));
    QCOMPARE(editor->Unite->text(), QString());

    editor->Valeur->setText(value);
    editor->Ecrire->click();
    QCOMPARE(b.takeRequests(), sent);
    QCOMPARE(b.desktop().texts(),
             sent.isEmpty() ? QStringList{QStringLiteral("Valeur invalide")} : QStringList());
    if (sent.isEmpty())
        QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QCOMPARE(b.device().peek(address) + 256 * b.device().peek(address + 1), word);
    // The editor closes after a refused value too, not just after a write.
    QVERIFY(!editor->isVisible());
    // The list is not refreshed.
    QCOMPARE(b.column(frmDump::Valeur), QStringList{QStringLiteral("4660")});
}

// A device that stops answering at the high byte gets no low byte: one box, the word as it
// was.
void TestFrmDump::editorStopsAtTheFirstFailedByte_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("highByteWrite");
    QTest::newRow("internal") << 100 << request("ff6501");
    QTest::newRow("external") << 512 << request("fb010101");
}

void TestFrmDump::editorStopsAtTheFirstFailedByte() {
    QFETCH(int, address);
    QFETCH(QString, highByteWrite);
    DumpBench b;
    poke16(b.device(), address, 0x1234);
    b.read(QString::number(address), QStringLiteral("0"));
    b.dump->ListView1_Selection(b.dump->ListView1->topLevelItem(0));
    SaisieValeur* editor = b.dump->editor();
    QVERIFY(editor);
    b.takeRequests();
    // The box already holds 4660. Selecting it lets the typed digits replace that value instead of
    // being added to it.
    editor->Valeur->selectAll();
    QTest::keyClicks(editor->Valeur, QStringLiteral("258"));
    // The device goes silent only now, since the row had to be read from it first. Silencing it
    // earlier would leave no row to open the editor on.
    b.device().setSilent(true);
    QTest::mouseClick(editor->Ecrire, Qt::LeftButton);
    // The three attempts of the high byte's write, and nothing after them.
    QCOMPARE(b.takeRequests(), QStringList(3, highByteWrite));
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
    QCOMPARE(b.device().peek(address) + 256 * b.device().peek(address + 1), 0x1234);
    QVERIFY(!editor->isVisible());
}

// An address the editor is given beyond the device memory (no integer holds 1e20) writes
// nothing.
void TestFrmDump::editorAddressBeyondTheMemory() {
    // The value 5 is valid, so the box can come only from the address. The editor takes that
    // address from its own Texte box when Ecrire is clicked, not from the row it was opened on.
    DumpBench b;
    b.read(QStringLiteral("100"), QStringLiteral("0"));
    b.dump->ListView1_Selection(b.dump->ListView1->topLevelItem(0));
    SaisieValeur* editor = b.dump->editor();
    QVERIFY(editor);
    b.takeRequests();
    editor->Texte->setText(QStringLiteral("1e20"));
    editor->Valeur->setText(QStringLiteral("5"));
    editor->Ecrire->click();
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Valeur invalide")});
}

void TestFrmDump::editorCancel() {
    DumpBench b;
    b.read(QStringLiteral("100"), QStringLiteral("0"));
    b.takeRequests();
    // Choosing a row in the list opens the editor.
    QTreeWidgetItem* row = b.dump->ListView1->topLevelItem(0);
    // Goes through the list's signal, and so also checks that it is connected; other tests call
    // ListView1_Selection() directly.
    emit b.dump->ListView1->itemClicked(row, 0);
    SaisieValeur* editor = b.dump->editor();
    QVERIFY(editor);
    editor->Valeur->setText(QStringLiteral("7"));
    editor->Annuler->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(b.takeRequests(), QStringList());
}

void TestFrmDump::keys_data() {
    QTest::addColumn<QString>("window"); // which window has the focus: "editor" or "dump"
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("written");      // the editor wrote its word
    QTest::addColumn<bool>("editorOpen");   // afterwards
    QTest::addColumn<bool>("dumpOpen");     // afterwards
    QTest::addColumn<int>("rows");          // the dump window's rows afterwards
    QTest::newRow("Enter in the editor writes") << "editor" << int(Qt::Key_Return) << true
                                                << false << true << 1;
    QTest::newRow("keypad Enter in the editor writes")
        << "editor" << int(Qt::Key_Enter) << true << false << true << 1;
    QTest::newRow("Escape closes the editor") << "editor" << int(Qt::Key_Escape) << false
                                              << false << true << 1;
    // The editor, the dump window's own, closes with it.
    QTest::newRow("Escape closes the dump window")
        << "dump" << int(Qt::Key_Escape) << false << false << false << 1;
    QTest::newRow("Enter in the start address reads")
        << "dump" << int(Qt::Key_Return) << false << true << true << 2;
}

// The desktop's dialog keys, typed into the focused box.
void TestFrmDump::keys() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(bool, written);
    QFETCH(bool, editorOpen);
    QFETCH(bool, dumpOpen);
    QFETCH(int, rows);
    DumpBench b;
    // Guarded pointers, because closing may delete these windows. They turn null then, and the
    // checks at the end can still be made.
    QPointer<frmDump> dump = b.dump;
    poke16(b.device(), 100, 0x1234);
    b.read(QStringLiteral("100"), QStringLiteral("0"));
    dump->ListView1_Selection(dump->ListView1->topLevelItem(0));
    QPointer<SaisieValeur> editor = dump->editor();
    QVERIFY(editor);
    editor->Valeur->setText(QStringLiteral("258"));
    // Changed after the read and not yet applied. A new read would list 100 and 102, so a second
    // row shows that the key started one, while a single row means the list was left alone.
    dump->Combien->setText(QStringLiteral("2"));
    b.takeRequests();

    QWidget* box = window == QLatin1String("editor") ? static_cast<QWidget*>(editor->Valeur)
                                                     : static_cast<QWidget*>(dump->Adresse);
    box->window()->activateWindow();
    box->setFocus();
    QTest::keyClick(box, Qt::Key(key));
    // Runs the deletions queued by a closing window, so that the pointers below show the final
    // state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QStringList sent = b.takeRequests();
    QCOMPARE(b.device().peek(100) + 256 * b.device().peek(101), written ? 258 : 0x1234);
    // Requests are expected from a write or from a new read, which is the case with two rows.
    // Closing either window with Escape must send nothing.
    QCOMPARE(sent.isEmpty(), !written && rows == 1);
    QCOMPARE(bool(editor) && editor->isVisible(), editorOpen);
    QCOMPARE(bool(dump) && dump->isVisible(), dumpOpen);
    if (dump)
        QCOMPARE(dump->ListView1->topLevelItemCount(), rows);
    QVERIFY(b.desktop().boxes.isEmpty());
}

QTEST_MAIN(TestFrmDump)
#include "tst_frmdump.moc"
