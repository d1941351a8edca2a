// Where a file dialog opens: the proposed name in its starting folder; whether the save dialog
// asks before an existing file is chosen.

#include "platform/ui/desktop.h"
#include "platform/widgets/qtdesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestFileDialog : public QObject {
    Q_OBJECT
private slots:
    void start_data();
    void start();
    void existingFile_data();
    void existingFile();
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

void TestFileDialog::existingFile_data() {
    QTest::addColumn<bool>("confirmOverwrite");
    QTest::newRow("a file to replace: asked") << true;
    QTest::newRow("a file added to: not asked") << false;
}

// The real save dialog on an existing file: accepted as proposed, it asks about replacing the
// file only when told to.
void TestFileDialog::existingFile() {
    QFETCH(bool, confirmOverwrite);
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("report.log"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier report\r\n");
    }
    platform::FileDialog dialog;
    dialog.folder = folder.path();
    dialog.fileName = QStringLiteral("report.log");
    dialog.filter = QStringLiteral("Log Files (*.LOG)");
    dialog.confirmOverwrite = confirmOverwrite;

    // Plays the user: accepts the dialog as proposed and answers Yes to any question.
    QStringList questions;
    bool accepted = false;
    QTimer user;
    user.setInterval(20);
    connect(&user, &QTimer::timeout, [&questions, &accepted] {
        QWidget* shown = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(shown)) {
            questions << box->text();
            box->button(QMessageBox::Yes)->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(shown); files && !accepted) {
            // Once, and queued, so that this timer goes on ticking while a question is open.
            accepted = true;
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        }
    });
    user.start();
    const QString chosen = platform::QtDesktop().saveFile(dialog);
    user.stop();
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
    QCOMPARE(questions.size(), confirmOverwrite ? 1 : 0);
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
