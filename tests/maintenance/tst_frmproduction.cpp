// The production report: the proposed file name, the lines appended to the log file, and a
// file that cannot be written.

#include "app/basics/devicedates.h"
#include "app/maintenance/frmproduction.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/screenbench.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

namespace {

QMap<QString, QString> keysOf(bool maintenance) {
    return {{QStringLiteral("Langue"), QStringLiteral("English")},
            {QStringLiteral("Splash"), QStringLiteral("False")},
            {QStringLiteral("Maintenance"),
             maintenance ? QStringLiteral("True") : QStringLiteral("False")}};
}

struct ReportBench : ScreenBench {
    explicit ReportBench(bool maintenance = false, const CatalogueEntries& captions = {})
        : ScreenBench({emu::DeviceConfig{}}, keysOf(maintenance)) {
        if (!captions.isEmpty())
            writeCatalogue(dataDir.path(), {{QStringLiteral("English"), captions}},
                           keysOf(maintenance));
        // The language the load step chose.
        screen.ListeLangues->addItem(QStringLiteral("English"));
        screen.Version->setText(QStringLiteral("3.11"));
        screen.NumeroSerie->setText(QStringLiteral("12345"));
        screen.display().LeResume->setPlainText(QStringLiteral("Range 4-20 mA\nUnits %"));
        for (std::size_t i = 0; i < 10; ++i)
            screen.maintenance().ctn_text[i]->setText(QString::number(i * 3));
        for (std::size_t k = 0; k < 5; ++k)
            screen.maintenance().Labelvaldatemod[k]->setText(QStringLiteral("stamp %1").arg(k));
        screen.MnuRapport_Click();
        form = screen.productionWindow();
    }
    QString path(const QString& name) const { return QDir(dataDir.path()).filePath(name); }
    QByteArray report(const QString& file) {
        desktop().fileAnswers.enqueue(file);
        form->PrintReport->click();
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The lines of one report as the window shows them now.
    QByteArray expected(bool maintenance) const {
        QStringList lines{" ",
                          QString(42, QLatin1Char('-')),
                          generalDateTimeText(const_cast<ReportBench*>(this)->desktop().clock),
                          " ",
                          form->LabelNumeroCommande->text() + " " + form->Commande->text(),
                          " ",
                          screen.LabelVersion->text() + " : 3.11",
                          screen.LabelDateActivation->text() + " : 12345",
                          "Range 4-20 mA",
                          "Units %",
                          "first comment",
                          "second comment",
                          " "};
        if (maintenance) {
            lines << " "
                  << "counters values" + QString(42, QLatin1Char('-')) << " ";
            for (std::size_t i = 0; i < 8; ++i)
                lines << screen.maintenance().Labelctn[i]->text() + " " + QString::number(i * 3);
            lines << " "
                  << "Action dates" + QString(42, QLatin1Char('-')) << " ";
            for (std::size_t k = 0; k < 5; ++k)
                lines << screen.maintenance().Labeldatemod[k]->text() +
                             QStringLiteral(" stamp %1").arg(k);
        }
        return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit();
    }
    frmProduction* form = nullptr;
};

} // namespace

class TestFrmProduction : public QObject {
    Q_OBJECT
private slots:
    void captions();
    void proposedName_data();
    void proposedName();
    void report_data();
    void report();
    void reportsAreAppended();
    void writtenSerialNumber_data();
    void writtenSerialNumber();
    void bareNameGoesToTheProgramFolder();
    void appendedInPlace_data();
    void appendedInPlace();
    void unwritableFile();
    void fullDisk_data();
    void fullDisk();
};

void TestFrmProduction::captions() {
    ReportBench b(false, {{"LabelNumeroCommande", "Order No."}, {"PrintReport", "Report"}});
    QCOMPARE(b.form->LabelNumeroCommande->text(), QStringLiteral("Order No."));
    QCOMPARE(b.form->PrintReport->text(), QStringLiteral("Report"));
    QCOMPARE(b.form->windowTitle(), QStringLiteral("Production"));
    // The main window's menu entry and button as designed.
    const MainScreen designed;
    QCOMPARE(designed.MnuRapport->text(), QStringLiteral("Rapport"));
    QCOMPARE(designed.Rapport->text(), QStringLiteral("Rapport"));
}

void TestFrmProduction::proposedName_data() {
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << ""
                           << "report.log";
    QTest::newRow("order number") << "A123"
                                  << "A123.log";
    QTest::newRow("upper-case extension") << "A123.LOG"
                                          << "A123.LOG";
    QTest::newRow("lower-case extension") << "a123.log"
                                          << "a123.log";
}

void TestFrmProduction::proposedName() {
    QFETCH(QString, commande);
    QFETCH(QString, name);
    ReportBench b;
    QVERIFY(b.form);
    QSignalSpy finished(b.form, &QDialog::finished);
    b.form->Commande->setText(commande);
    b.form->PrintReport->click(); // the dialog is cancelled
    QCOMPARE(b.desktop().fileDialogs.size(), 1);
    const platform::FileDialog dialog = b.desktop().fileDialogs[0];
    QCOMPARE(dialog.fileName, QDir(b.dataDir.path()).filePath(name));
    QCOMPARE(dialog.folder, b.dataDir.path());
    // The dialog opens in the program folder on the proposed name.
    QCOMPARE(platform::fileDialogStart(dialog), QDir(b.dataDir.path()).filePath(name));
    QCOMPARE(dialog.filter, QStringLiteral("Log Files (*.LOG)"));
    QCOMPARE(dialog.title, QString());
    // The report is appended to the log: choosing an existing log asks nothing.
    QVERIFY(!dialog.confirmOverwrite);
    // Cancelling writes nothing and leaves the window open.
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QFile::exists(dialog.fileName));
}

void TestFrmProduction::report_data() {
    QTest::addColumn<bool>("maintenance");
    QTest::newRow("maintenance mode off") << false;
    QTest::newRow("maintenance mode on") << true;
}

void TestFrmProduction::report() {
    QFETCH(bool, maintenance);
    ReportBench b(maintenance);
    QSignalSpy finished(b.form, &QDialog::finished);
    b.form->Commande->setText(QStringLiteral("A123"));
    b.form->Commentaires->setPlainText(QStringLiteral("first comment\nsecond comment"));
    QCOMPARE(b.report(b.path(QStringLiteral("A123.log"))), b.expected(maintenance));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(b.desktop().boxes.size(), 0);
    // The window keeps what was typed for the next report.
    QCOMPARE(b.form->Commande->text(), QStringLiteral("A123"));
    QCOMPARE(b.screen.productionWindow(), b.form);
}

void TestFrmProduction::reportsAreAppended() {
    ReportBench b;
    b.form->Commentaires->setPlainText(QStringLiteral("first comment\nsecond comment"));
    const QString file = b.path(QStringLiteral("report.log"));
    b.report(file);
    QCOMPARE(b.report(file), b.expected(false) + b.expected(false));
}

// The serial number programmed on the "Maintenance" page is the one the next report records,
// once the device has taken it.
void TestFrmProduction::writtenSerialNumber_data() {
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("written") << true << "777";
    QTest::newRow("device silent") << false << "12345";
}

void TestFrmProduction::writtenSerialNumber() {
    QFETCH(bool, answers);
    QFETCH(QString, recorded);
    ReportBench b;
    b.device().setSilent(!answers);
    QTest::keyClicks(b.screen.maintenance().ValeurNumeroSerie, QStringLiteral("777"));
    QTest::mouseClick(b.screen.maintenance().ProgNumeroSerie, Qt::LeftButton);
    QCOMPARE(b.desktop().boxes.size(), answers ? 0 : 1);
    const QByteArray line =
        (b.screen.LabelDateActivation->text() + QStringLiteral(" : ") + recorded + "\r\n")
            .toLocal8Bit();
    QVERIFY(b.report(b.path(QStringLiteral("report.log"))).contains(line));
}

// A name without a folder is written in the folder the dialog showed, not in the folder the
// program was started from.
void TestFrmProduction::bareNameGoesToTheProgramFolder() {
    ReportBench b;
    QTemporaryDir started;
    const QString before = QDir::currentPath();
    QDir::setCurrent(started.path());
    b.desktop().fileAnswers.enqueue(QStringLiteral("bare.log"));
    b.form->PrintReport->click();
    QDir::setCurrent(before);
    QVERIFY(QFile::exists(b.path(QStringLiteral("bare.log"))));
    QVERIFY(!QFile::exists(QDir(started.path()).filePath(QStringLiteral("bare.log"))));
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestFrmProduction::appendedInPlace_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("log shared under a second name") << false;
    QTest::newRow("log in a folder that cannot be written") << true;
}

// The log is opened for appending and the report added to it: the file itself grows, so a
// second name of it (another station's) sees the report, and a folder that cannot be written
// does not matter as long as the log can.
void TestFrmProduction::appendedInPlace() {
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("root writes in any folder");
    ReportBench b;
    b.form->Commentaires->setPlainText(QStringLiteral("first comment\nsecond comment"));
    const QString logs = b.path(QStringLiteral("logs"));
    QVERIFY(QDir().mkpath(logs));
    const QString file = QDir(logs).filePath(QStringLiteral("shared.log"));
    const QByteArray earlier = "earlier report\r\n";
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    const QString second = b.path(QStringLiteral("second-name.log"));
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()), 0);
    const QFileDevice::Permissions permissions = QFile::permissions(logs);
    if (readOnlyFolder)
        QFile::setPermissions(logs, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray written = b.report(file);
    QFile::setPermissions(logs, permissions);
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(written, earlier + b.expected(false));
    QFile other(second);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), written);
}

void TestFrmProduction::unwritableFile() {
    ReportBench b;
    QSignalSpy finished(b.form, &QDialog::finished);
    b.form->Commentaires->setPlainText(QStringLiteral("keep me"));
    const QString file = QDir(b.path(QStringLiteral("gone"))).filePath(QStringLiteral("r.log"));
    b.report(file);
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QVERIFY(b.desktop().boxes[0].text.contains(QStringLiteral("r.log")));
    QVERIFY(!QFile::exists(file));
    // The window stays open with the comments, for another try.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(b.form->Commentaires->toPlainText(), QStringLiteral("keep me"));
}

// A file-size limit stands in for a full disk: the box gives the system's cause, and is true
// that the log is unchanged: an earlier log keeps its bytes, and a log the report would have
// created is not left behind empty.
void TestFrmProduction::fullDisk_data() {
    QTest::addColumn<QByteArray>("earlier"); // empty: no log yet
    QTest::newRow("new log") << QByteArray();
    QTest::newRow("log with an earlier report") << QByteArray("earlier report\r\n");
}

void TestFrmProduction::fullDisk() {
    QFETCH(QByteArray, earlier);
    ReportBench b;
    QSignalSpy finished(b.form, &QDialog::finished);
    const QString file = b.path(QStringLiteral("full.log"));
    if (!earlier.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    b.desktop().fileAnswers.enqueue(file);
    {
        FileSizeLimit full(rlim_t(earlier.size() + 10));
        b.form->PrintReport->click();
    }
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QCOMPARE(b.desktop().boxes[0].text,
             QStringLiteral("The report could not be written to %1 (File too large); the file "
                            "is unchanged.")
                 .arg(QDir::toNativeSeparators(file)));
    if (earlier.isEmpty()) {
        QVERIFY(!QFile::exists(file));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
    }
    QCOMPARE(finished.count(), 0);
}

QTEST_MAIN(TestFrmProduction)
#include "tst_frmproduction.moc"
