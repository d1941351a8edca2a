// The product table: loading the file beside the program (well formed and broken), finding a
// product by its code, the choice of a product and the layout by device type.

#include "app/basics/devicetypes.h"
#include "app/pagekit/tabletextbox.h"
#include "app/setrange/producttable.h"
#include "tests/support/devicepokes.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ten titles, one more than the nine fields that the pages use, so the last column shows what
// happens to a further field.
const QByteArray Titles = "Code\tRegion\tModel\tDescription\tPilot\tLow\tHigh\tRate\tUnit\tNotes";

// The loader counts a line only when CR LF ends it, so the tables are built through this helper
// except where a test wants a broken one.
QByteArray line(const QByteArray& fields) {
    return fields + "\r\n";
}

// Three products: metric large, imperial small, a flow product in GPM.
const QByteArray ThreeProducts =
    line(Titles) + line("3403\tEU\tQuelm-34L\tReducing \"8\"\tTQV 2\t3.0\t16.0\t2\tBAR\tn") +
    line("3411\tUS\tQuelm-34\tReducing\tTQV 15\t20\t65\t10.2\t psi \tn") +
    line("3415\tUS\tTQV-34\tFlow\tTQV 20\t50\t400\t13\tGPM\tn");

// The file goes under the bench's own data directory and is closed when the function returns, so a
// load that follows sees all the bytes. A failed QVERIFY here marks the test as failed but returns
// only from this helper.
void writeTable(ScreenBench& b, const QByteArray& bytes) {
    QFile file(QDir(b.dataDir.path()).filePath(products::FileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList items(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// A main window of a Tarvix-34 with the unit list filled and the product table loaded.
struct ProductBench : ScreenBench {
    // The order counts: the unit list must be filled before a choice can switch its pair, and the
    // file must be written before it is loaded. Nothing is selected yet when the constructor ends.
    explicit ProductBench(const QByteArray& table = ThreeProducts) {
        screen.Donne_ListeUnites();
        screen.setRange().ListeUnites->setCurrentIndex(1);
        screen.etype = TYPE_TARVIX_34;
        writeTable(*this, table);
        probe.chargeTableIdProduits();
    }
};

} // namespace

class TestProductTable : public QObject {
    Q_OBJECT
private slots:
    // The default locale belongs to the whole process and commaLocale changes it. Qt Test runs
    // init and cleanup around every data row, even after a failure, so no other test sees a
    // decimal comma.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void load_data();
    void load();
    void missingFile();
    void notARegularFile_data();
    void notARegularFile();
    void shippedFile();
    void leadingNumber_data();
    void leadingNumber();
    void findByCode_data();
    void findByCode();
    void choice_data();
    void choice();
    void description();
    void commaLocale();
    void layout_data();
    void layout();
    void readingSelectsTheProduct_data();
    void readingSelectsTheProduct();
};

// The rows column counts the title line, the products and one empty row that closes the table: two
// products give 1 + 2 + 1 = 4. A listed text is the first three fields, each followed by a blank.
void TestProductTable::load_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("boxes"); // message boxes about the file
    QTest::addColumn<QString>("told");

    const QByteArray a = "1\tEU\tQuelm-34\td\tp\t1\t2\t3\tBAR";
    const QByteArray b = "2\tUS\tQuelm-34L\td\tp\t4\t5\t6\tPSI";
    const QByteArray nine = "Code\tRegion\tModel\tD\tP\tLow\tHigh\tRate\tUnit";
    QTest::newRow("two products") << line(nine) + line(a) + line(b)
                                  << QStringList{"1 EU Quelm-34 ", "2 US Quelm-34L "} << 4 << 0
                                  << QString();
    // The second product has no CR LF behind it and is left out without a box: title, one product
    // and the closing row make 3.
    QTest::newRow("no final CR LF")
        << line(nine) + line(a) + b << QStringList{"1 EU Quelm-34 "} << 3 << 0 << QString();
    // An empty line yields a copy of the product before it, hence 1 + 3 + 1 = 5 rows.
    QTest::newRow("empty line repeats")
        << line(nine) + line(a) + line("") + line(b)
        << QStringList{"1 EU Quelm-34 ", "1 EU Quelm-34 ", "2 US Quelm-34L "} << 5 << 0
        << QString();
    // Without a single CR LF no line is found; the table stays empty, without even its closing
    // row, and a box tells why.
    QTest::newRow("LF line ends") << nine + "\n" + a + "\n"
                                  << QStringList{} << 0 << 1 << "no line ended by CR LF";
    QTest::newRow("title without TAB")
        << line("Products") + line(a) << QStringList{} << 0 << 1 << "has no TAB";
    // Three fields are too few, yet the table is still loaded after one box; load() then checks
    // that the rows were brought up to the nine used fields.
    QTest::newRow("short title") << line("Code\tRegion\tModel") + line("1\tEU\tQuelm-34")
                                 << QStringList{"1 EU Quelm-34 "} << 3 << 1
                                 << "fewer than nine fields";
    // A tenth field under nine titles raises a box naming the line, but the product is kept.
    QTest::newRow("extra fields") << line(nine) + line(a + "\textra") + line(b)
                                  << QStringList{"1 EU Quelm-34 ", "2 US Quelm-34L "} << 4 << 1
                                  << "Line 2 of the product table";
    // An empty file gives neither rows nor a box, just like a missing one.
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0 << 0 << QString();
}

void TestProductTable::load() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, listed);
    QFETCH(int, rows);
    QFETCH(int, boxes);
    QFETCH(QString, told);
    ScreenBench b;
    writeTable(b, file);
    b.probe.chargeTableIdProduits();

    QCOMPARE(items(b.screen.setRange().ListID), listed);
    // Loading selects no product, so choosing even the first one later is a change that the list
    // signals.
    QCOMPARE(b.screen.setRange().ListID->currentIndex(), -1);
    const QVector<QStringList>& table = b.screen.setRange().TableIdProduits;
    QCOMPARE(table.size(), rows);
    if (rows > 0) {
        // Code that walks the table has to stop before this closing row, as it has no fields to
        // index.
        QVERIFY(table.last().isEmpty());
        // Every loaded row has at least the nine fields the pages use.
        for (qsizetype i = 0; i + 1 < table.size(); ++i)
            QVERIFY(table[i].size() >= products::UsedFields);
        // The title line as read.
        QCOMPARE(b.screen.setRange().TextIdProduit->toPlainText(),
                 QString::fromLatin1(file.left(file.indexOf("\r\n"))));
    }
    QCOMPARE(b.desktop().boxes.size(), boxes);
    if (boxes > 0)
        QVERIFY2(b.desktop().texts().first().contains(told),
                 qPrintable(b.desktop().texts().first()));
    // Loading is a matter of files and widgets only; nothing goes to the device.
    QVERIFY(b.takeRequests().isEmpty());
}

// A program without a product table is a normal case: no box, an empty list, and the set-range
// page still works.
void TestProductTable::missingFile() {
    ScreenBench b;
    b.probe.chargeTableIdProduits();
    QCOMPARE(b.screen.setRange().ListID->count(), 0);
    QVERIFY(b.screen.setRange().TableIdProduits.isEmpty());
    QVERIFY(b.desktop().boxes.isEmpty());
    // A Tarvix-34 without table: the product list with nothing to guide.
    b.screen.etype = TYPE_TARVIX_34;
    // Called directly, since with an empty list there is no choice that could arrange the page.
    b.screen.AdapteChoixProduit();
    QVERIFY(!b.screen.setRange().ListID->isHidden());
    QVERIFY(b.screen.configuration().TextChoice2->isHidden());
    // Writing the set range leaves the device's product code alone.
    b.screen.setRange().SetRange_Click();
    // The requests are joined with blanks so that a match cannot be made up of the end of one and
    // the start of the next.
    QVERIFY(!b.takeRequests().join(' ').contains("ff66"));
}

// A FIFO, a device or a file far larger than any table in the table's place is refused at once
// with one box: the start neither waits for a writer nor reads without end.
void TestProductTable::notARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("FIFO without a writer") << "fifo"
                                           << "is not a regular file";
    QTest::newRow("device without end") << "device"
                                        << "is not a regular file";
    QTest::newRow("larger than any table") << "large"
                                           << "is larger than any product table";
}

void TestProductTable::notARegularFile() {
    QFETCH(QString, kind);
    QFETCH(QString, told);
    ScreenBench b;
    const QString path = QDir(b.dataDir.path()).filePath(products::FileName);
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo") {
        // Opening a FIFO for reading normally blocks until a writer comes, so a loader that opened
        // it first would hang here rather than fail.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "device") {
        // Reading /dev/zero never reaches an end, so the kind of file has to be checked before its
        // content is read.
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file begins as a well-formed table, which leaves its size as the only reason to
        // refuse it.
        QVERIFY(file.write(line(Titles)) > 0);
        // One byte over the limit must already be refused.
        QVERIFY(file.resize(products::MaxFileBytes + 1));
    }
    b.probe.chargeTableIdProduits();
    // One box and an empty table in all three cases, as nothing of the file may be taken over in
    // part.
    QCOMPARE(b.desktop().boxes.size(), 1);
    QVERIFY2(b.desktop().texts().first().contains(products::FileName + " " + told),
             qPrintable(b.desktop().texts().first()));
    QCOMPARE(b.screen.setRange().ListID->count(), 0);
    QVERIFY(b.screen.setRange().TableIdProduits.isEmpty());
}

// Checks the real data file through the same loader: its bytes are copied into the bench, so the
// file in TARVIX_DATA_DIR is only read. Editing that file can make this test fail.
void TestProductTable::shippedFile() {
    QFile shipped(QDir(qEnvironmentVariable("TARVIX_DATA_DIR")).filePath(products::FileName));
    QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
    ProductBench b(shipped.readAll());
    QVERIFY(b.desktop().boxes.isEmpty());
    QVERIFY(b.screen.setRange().ListID->count() >= 8);
    // Every product has a known unit and a range in order, and its code is found again.
    for (int k = 0; k < b.screen.setRange().ListID->count(); ++k) {
        // Row 0 holds the titles, so list entry k is table row k + 1.
        const QStringList& row = b.screen.setRange().TableIdProduits[k + 1];
        QVERIFY2(products::unitChoice(row[8]), qPrintable(row.join('|')));
        QVERIFY(row[5].toDouble() <= row[6].toDouble());
        // The search must return this very entry, so codes must be unique: with a code used twice,
        // one of the two entries would get the other's index.
        QCOMPARE(b.screen.setRange().IndexIdProduit(int(products::leadingNumber(row[0]))), k);
    }
}

// Blanks in front are skipped, the longest number is read and the rest is ignored; text without a
// number gives 0.
void TestProductTable::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("code") << "3402" << 3402.0;
    QTest::newRow("blanks and text") << "  3402 EU" << 3402.0;
    QTest::newRow("decimals") << "12.5x" << 12.5;
    QTest::newRow("sign") << "-7" << -7.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // An e without digits behind it is no exponent: the number ends before it and stays 4.
    QTest::newRow("exponent without digits") << "4e" << 4.0;
    QTest::newRow("text") << "Code" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestProductTable::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(products::leadingNumber(text), value);
}

void TestProductTable::findByCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index"); // -1: not found
    QTest::newRow("first") << 3403 << 0;
    QTest::newRow("last") << 3415 << 2;
    QTest::newRow("unknown") << 9999 << -1;
    // The titles row is no product, even for code 0.
    QTest::newRow("titles") << 0 << -1;
}

void TestProductTable::findByCode() {
    QFETCH(int, code);
    QFETCH(int, index);
    ProductBench b;
    // The result is a list index, not a table row: 3415 stands in table row 3 and is found as 2.
    // An empty result is mapped to -1 for the comparison.
    QCOMPARE(b.screen.setRange().IndexIdProduit(code).value_or(-1), index);
}

// The unit keyword decides both the unit pair and the column: BAR fills column 0 and psi column 1
// of pair 1, GPM column 1 of pair 0. The bench starts on pair 1, so the GPM row is the one that
// shows the pair switching.
void TestProductTable::choice_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("pair");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("partnerHigh");
    // bar goes in the second unit's boxes; PSI (lower case, blanks around) in the first's.
    QTest::newRow("BAR") << 0 << 1 << 0 << "16.0"
                         << "3.0"
                         << "232.1";
    // The value is converted into the partner column: 65 psi is about 4.48 bar, as 16 bar is about
    // 232.1 psi in the row above.
    QTest::newRow(" psi ") << 1 << 1 << 1 << "65"
                           << "20"
                           << "4.48";
    QTest::newRow("GPM") << 2 << 0 << 1 << "400"
                         << "50"
                         << "25.2";
}

void TestProductTable::choice() {
    QFETCH(int, product);
    QFETCH(int, pair);
    QFETCH(int, column);
    QFETCH(QString, high);
    QFETCH(QString, low);
    QFETCH(QString, partnerHigh);
    ProductBench b;
    b.screen.setRange().ListID->setCurrentIndex(product);

    QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(), pair);
    // The filled column also becomes the focused one, which marks it as the source that the other
    // column is converted from.
    QCOMPARE(b.screen.setRange().IndexFocus, column);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[column]->text(), high);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageBas[column]->text(), low);
    // The other unit's boxes follow.
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1 - column]->text(), partnerHigh);
    // The reachable high value starts out equal to the product's high end.
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHautReel[column]->text(), high);
    QVERIFY(b.screen.ControleSaisie);
    QVERIFY(b.screen.setRange().TextIdProduit->toPlainText().contains(
        QStringLiteral("Code\t\t") + b.screen.setRange().TableIdProduits[product + 1][0]));
    // A choice only fills the page; the device is not written until the user asks for it.
    QVERIFY(b.takeRequests().isEmpty());
}

void TestProductTable::description() {
    ProductBench b(line(Titles) +
                   line("3403\tEU\tQuelm-34L\tReducing \"8\"\tTQV 2\t3.0\t16.0\t2\tXYZ\tn") +
                   line("3404\tEU\tQuelm-34L\tLevel\tTQV 2\t1\t9\tsoft\tBAR\tn"));
    // Pair 3 and 98.0 differ from anything the product would set, so finding them again after the
    // choice shows that they were not touched.
    b.screen.setRange().ListeUnites->setCurrentIndex(3);
    b.screen.setRange().IndexFocus = 1;
    b.screen.setRange().ValeurEtalonnageHaut[1]->setText(QStringLiteral("98.0"));
    b.screen.setRange().ListID->setCurrentIndex(0);
    // Field 4's title takes one TAB, the others two; field 7 shows "0.00"; field 3 loses its
    // quotes.
    QCOMPARE(products::description(b.screen.setRange().TableIdProduits[0],
                                   b.screen.setRange().TableIdProduits[1]),
             QStringLiteral("Code\t\t3403\r\nRegion\t\tEU\r\nModel\t\tQuelm-34L\r\n"
                            "Description\t\tReducing 8\r\nPilot\tTQV 2\r\nLow\t\t3.0\r\n"
                            "High\t\t16.0\r\nRate\t\t2.00\r\nUnit\t\tXYZ\r\nNotes\t\tn\r\n"));
    // QPlainTextEdit gives its text back with LF line ends, so the CR LF of description() is
    // converted before comparing.
    QCOMPARE(b.screen.setRange().TextIdProduit->toPlainText(),
             products::description(b.screen.setRange().TableIdProduits[0],
                                   b.screen.setRange().TableIdProduits[1])
                 .replace("\r\n", "\n"));
    // An unknown unit keyword leaves the unit pair and the boxes alone.
    QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(), 3);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("98.0"));
    // A field 7 that is not a number is shown as read.
    b.screen.setRange().ListID->setCurrentIndex(1);
    // "soft" cannot be formatted with two decimals, unlike the "2" of the first product, which
    // became "2.00".
    QVERIFY(
        b.screen.setRange().TextIdProduit->toPlainText().contains(QStringLiteral("Rate\t\tsoft")));
}

void TestProductTable::commaLocale() {
    // Set before the bench is built, because the loader swaps the decimal point for the locale's
    // while it reads the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ProductBench b(line(Titles) + line("3401\tEU\tQuelm-34\tD.1\tP\t12.5\t40\t0.7\tMETER\tn.b"));
    const QStringList& row = b.screen.setRange().TableIdProduits[1];
    // The swap goes by field position and not by content, so the plain text "D.1" in field 3 is
    // changed as well.
    QCOMPARE(row[3], QStringLiteral("D,1"));
    QCOMPARE(row[5], QStringLiteral("12,5"));
    QCOMPARE(row[7], QStringLiteral("0,7"));
    QCOMPARE(row[9], QStringLiteral("n.b")); // only fields 3 to 7
    b.screen.setRange().ListID->setCurrentIndex(0);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageBas[0]->text(), QStringLiteral("12,5"));
    // The converted value is written with the locale's comma too, so both columns can be read back
    // the same way.
    QCOMPARE(b.screen.setRange().ValeurEtalonnageBas[1]->text(),
             QStringLiteral("41,0")); // 12.5 x 3.28
    // The two-decimal format of field 7 reads "0,7" and writes "0,70", both with the comma.
    QVERIFY(
        b.screen.setRange().TextIdProduit->toPlainText().contains(QStringLiteral("Rate\t\t0,70")));
}

// The guidance block follows from region and model: 0 for a small metric product, plus 1 for the
// large model and plus 2 for an imperial region. A large imperial one thus gets 1 + 2 = 3.
void TestProductTable::layout_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("product"); // region TAB model, or empty: no table
    QTest::addColumn<int>("block");          // -1: TextChoice2 hidden
    QTest::addColumn<bool>("brushless");
    QTest::addColumn<bool>("listShown");
    QTest::addColumn<bool>("springShown");
    QTest::addColumn<bool>("valveListShown");

    QTest::newRow("Tarvix PB") << 7 << QByteArray("EU\tQuelm-34L") << -1 << false << false << true
                               << false;
    QTest::newRow("Quelm") << 8 << QByteArray("EU\tQuelm-34L") << -1 << true << false << false
                           << true;
    QTest::newRow("Quelm PB") << 9 << QByteArray() << -1 << true << false << false << true;
    QTest::newRow("large, imperial")
        << 24 << QByteArray("US\tQuelm-34L") << 3 << false << true << false << false;
    // "UK-EU" counts as metric, so EU only has to occur within the region.
    QTest::newRow("large, metric")
        << 24 << QByteArray("UK-EU\tQuelm-34L") << 1 << false << true << false << false;
    // "Quelm-34" is also the start of "Quelm-34L", so the small and large rows together make sure
    // that the two models are told apart.
    QTest::newRow("small, imperial")
        << 24 << QByteArray("US\tQuelm-34") << 2 << false << true << false << false;
    QTest::newRow("small, metric")
        << 24 << QByteArray("EU\tQuelm-34") << 0 << false << true << false << false;
    // A model that is neither of the two has no guidance text, but the product list stays visible.
    QTest::newRow("neither model")
        << 24 << QByteArray("EU\tTQV-34") << -1 << false << true << false << false;
    // Region tests are case-sensitive.
    QTest::newRow("eu lower case")
        << 24 << QByteArray("eu\tQuelm-34") << 2 << false << true << false << false;
}

void TestProductTable::layout() {
    QFETCH(int, type);
    QFETCH(QByteArray, product);
    QFETCH(int, block);
    QFETCH(bool, brushless);
    QFETCH(bool, listShown);
    QFETCH(bool, springShown);
    QFETCH(bool, valveListShown);
    ScreenBench b;
    b.screen.Donne_ListeUnites();
    b.screen.setRange().ListeUnites->setCurrentIndex(1);
    if (!product.isEmpty()) {
        // The product bytes already hold the TAB between region and model, so the line comes to
        // ten fields, like the titles.
        writeTable(b, line(Titles) + line("1\t" + product + "\td\tp\t1\t2\t3\tBAR\tn"));
        b.probe.chargeTableIdProduits();
    }
    // Start from the other motor variant, so that the box changes.
    b.screen.configuration().Brushless->setChecked(!brushless);
    // The type is set after the load, so the layout checked below comes from the choice or the
    // direct call that follows.
    b.screen.etype = type;
    if (product.isEmpty())
        b.screen.AdapteChoixProduit();
    else
        b.screen.setRange().ListID->setCurrentIndex(0); // the choice arranges the page

    QCOMPARE(b.screen.configuration().Brushless->isChecked(), brushless);
    QCOMPARE(!b.screen.setRange().ListID->isHidden(), listShown);
    QCOMPARE(!b.screen.configuration().texteSpring->isHidden(), springShown);
    QCOMPARE(!b.screen.configuration().ListeVanne->isHidden(), valveListShown);
    QCOMPARE(!b.screen.configuration().TextChoice2->isHidden(), block >= 0);
    // Both choice buttons stay hidden for every type, with or without a guidance text.
    QVERIFY(b.screen.configuration().choice[0]->isHidden() &&
            b.screen.configuration().choice[1]->isHidden());
    if (block >= 0) {
        // The probe gives the program's own guidance texts, so the test checks which block was
        // picked and not its wording.
        QCOMPARE(b.screen.configuration().TextChoice2->toPlainText(),
                 QString(b.probe.tablesGuidage()[block]).replace("\r\n", "\n"));
        // The second button is preselected although it is hidden, so its state still counts.
        QVERIFY(b.screen.configuration().choice[1]->isChecked());
    }
    // For this type the product text takes the place of the general guidance; the two are not
    // shown together.
    if (type == TYPE_TARVIX_34) {
        QVERIFY(!b.screen.setRange().TextIdProduit->isHidden());
        QVERIFY(b.screen.setRange().TexteGuidance->isHidden());
    }
}

void TestProductTable::readingSelectsTheProduct_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("selected");
    QTest::newRow("known code") << 3411 << 1;
    QTest::newRow("unknown code") << 1234 << 2;
}

void TestProductTable::readingSelectsTheProduct() {
    QFETCH(int, code);
    QFETCH(int, selected);
    ProductBench b;
    b.connectedToFirmware(311);
    // The start is the GPM product, which sets unit pair 0. Both rows can then tell a new
    // selection (1) from a kept one (2).
    b.screen.setRange().ListID->setCurrentIndex(2);
    // The code is put straight into the device's memory, so the read below is what brings it to
    // the page.
    poke16(b.device(), 101, code);
    b.screen.setRange().LitPlageReglageFast();
    QCOMPARE(b.screen.setRange().ListID->currentIndex(), selected);
    // The code that was read is kept even if no product has it, while the selection stays where it
    // was.
    QCOMPARE(b.screen.setRange().CodeProduit, code);
    // 3411 is the psi product: selecting it moves the page from pair 0 to pair 1 and puts its high
    // end, 65, in column 1.
    if (code == 3411) {
        // The product's unit pair and range replace what the device holds.
        QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(), 1);
        QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("65"));
    }
    QVERIFY(!b.screen.setRange().ListID->isHidden());
}

// The generated main() takes test names as arguments, and a single data row can be run as
// "choice:BAR", which is why the row names should stay distinct.
QTEST_MAIN(TestProductTable)
#include "tst_producttable.moc"
