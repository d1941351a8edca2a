// The PC-and-user name of the modification stamps and its stored form.

#include "app/decoders/stamp.h"

#include <QTest>

// Checks how a computer and a user name are joined into one stamp name, and how that name becomes
// a fixed field of 28 bytes. The first table covers the joining, cutting and stripping, the second
// the padding and the character conversion. The two steps are tested apart, so the storing step
// must also cope with names that are too long.
class TestStamp : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void storedName_data();
    void storedName();
};

void TestStamp::names_data() {
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "WS01"
                           << "tech"
                           << "WS01_tech";
    // Cut to 28 characters first, then stripped of the blanks at its ends.
    QTest::newRow("cut") << "WORKSHOP-COMPUTER-42"
                         << "technician"
                         << "WORKSHOP-COMPUTER-42_technic";
    // Computer name and underscore take 21 characters, leaving 7 for "chefde " with its blank.
    // Stripping then leaves 27; stripping before the cut would keep the blank.
    QTest::newRow("blank at the cut") << "WORKSHOP-COMPUTER-42"
                                      << "chefde lab"
                                      << "WORKSHOP-COMPUTER-42_chefde";
    QTest::newRow("blanks at the ends") << "  PC"
                                        << "user  "
                                        << "PC_user";
    // The null is added as a QChar because a plain C string literal would end there and lose the
    // "junk" that must be dropped.
    QTest::newRow("up to the null character")
        << QStringLiteral("PC") + QChar(0) + QStringLiteral("junk") << "me"
        << "PC_me";
    QTest::newRow("empty") << ""
                           << ""
                           << "_";
}

void TestStamp::names() {
    QFETCH(QString, computer);
    QFETCH(QString, user);
    QFETCH(QString, name);
    QCOMPARE(userComputerName(computer, user), name);
}

void TestStamp::storedName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // 9 characters and 19 blanks fill the 28 bytes.
    QTest::newRow("WS01_tech") << "WS01_tech" << QByteArray("WS01_tech") + QByteArray(19, ' ');
    QTest::newRow("28 characters") << QString(28, 'x') << QByteArray(28, 'x');
    QTest::newRow("longer is cut") << QString(30, 'y') << QByteArray(28, 'y');
    QTest::newRow("latin-1 kept") << QStringLiteral("Poste_Gérard")
                                  << QByteArray("Poste_G\xe9rard") + QByteArray(16, ' ');
    // A character with no Latin-1 code becomes a single '?', so the field keeps its length.
    QTest::newRow("outside the code page")
        << QStringLiteral("PC_\u0416") << QByteArray("PC_?") + QByteArray(24, ' ');
}

void TestStamp::storedName() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QCOMPARE(stampNameBytes(name), bytes);
    // Reading back keeps the padding: the text is 28 characters long for each row.
    QCOMPARE(stampNameText(bytes).size(), 28);
    QCOMPARE(stampCaption(QStringLiteral("date"), QStringLiteral("who")),
             QStringLiteral("date who"));
}

QTEST_GUILESS_MAIN(TestStamp)
#include "tst_stamp.moc"
