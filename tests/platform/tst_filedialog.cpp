// Where a file dialog opens: the proposed name in its starting folder.

#include "platform/ui/desktop.h"

#include <QtTest>

class TestFileDialog : public QObject {
    Q_OBJECT
private slots:
    void start_data();
    void start();
};

void TestFileDialog::start_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("start");
    QTest::newRow("name in the folder") << "/opt/tarvix"
                                        << "report.log"
                                        << "/opt/tarvix/report.log";
    QTest::newRow("name that holds the folder already") << "/opt/tarvix"
                                                        << "/opt/tarvix/report.log"
                                                        << "/opt/tarvix/report.log";
    QTest::newRow("folder only") << "/opt/tarvix"
                                 << ""
                                 << "/opt/tarvix";
    QTest::newRow("name only") << ""
                               << "report.log"
                               << "report.log";
}

void TestFileDialog::start() {
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QFETCH(QString, start);
    platform::FileDialog dialog;
    dialog.folder = folder;
    dialog.fileName = fileName;
    QCOMPARE(platform::fileDialogStart(dialog), start);
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
