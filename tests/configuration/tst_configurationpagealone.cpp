// The "Configuration" page alone, in front of a fake host (no window): what its brushless box
// asks of the window and of the "Set Range" page, and that the device is not asked anything.

#include "app/configuration/configurationpage.h"
#include "app/configxml/configxml.h"
#include "tests/support/fakepagehost.h"

#include <QCheckBox>
#include <QtTest>

class TestConfigurationPageAlone : public QObject {
    Q_OBJECT
private slots:
    void brushlessBox_data();
    void brushlessBox();
};

void TestConfigurationPageAlone::brushlessBox_data() {
    QTest::addColumn<bool>("ticked"); // the box as the click leaves it
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("ratio"); // the gear ratio kept in config.xml
    QTest::newRow("ticked") << true << QStringList{"showGuidance(false)", "Donne_Resume(false)"}
                            << "150";
    // Unticked, the product's own layout comes back through the window.
    QTest::newRow("unticked") << false
                              << QStringList{"AdapteChoixProduit", "showGuidance(false)",
                                             "Donne_Resume(false)"}
                              << "272";
}

// The brushless box clicked hides the guidance of the "Set Range" page and rebuilds the
// summary; the motor variant is kept for the next start, and the device gets nothing.
void TestConfigurationPageAlone::brushlessBox() {
    QFETCH(bool, ticked);
    QFETCH(QStringList, calls);
    QFETCH(QString, ratio);
    FakePageHost host;
    ConfigurationPage page(host);
    page.setSetRange(host);
    page.build();
    page.connectHandlers();
    page.setBrushless(!ticked);
    host.show(page);
    host.calls.clear();
    host.takeRequests();

    QTest::mouseClick(page.Brushless, Qt::LeftButton, {}, QPoint(8, 8)); // on its tick box

    QCOMPARE(page.Brushless->isChecked(), ticked);
    QCOMPARE(host.calls, calls);
    QCOMPARE(LitConfig(QStringLiteral("Rapport")).toString(), ratio);
    QCOMPARE(host.takeRequests(), QStringList{});
}

QTEST_MAIN(TestConfigurationPageAlone)
#include "tst_configurationpagealone.moc"
