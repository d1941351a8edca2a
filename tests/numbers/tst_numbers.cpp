// The number rules: rounding half to even, reading texts as numbers, display patterns and
// the text of a number, in the C locale and in a comma-decimal locale.

#include "app/numbers/numbers.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>

// Runs tables of inputs and expected results through roundHalfEven, textToNumber, IsNumeric,
// formatNumber and numberText. Each _data slot fills the rows and the slot of the same name runs
// once per row. The functions that read or write text take no locale argument, so their tests set
// the process-wide default locale before the call, and cleanup puts the C locale back. The
// rounding cases come back in the pattern table, because a displayed number must round by the same
// rule.
class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every row, also after a failed one, so a fr_FR row cannot leave its
    // decimal comma to the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rounding_data();
    void rounding();
    void textToNumber_data();
    void textToNumber();
    void patterns_data();
    void patterns();
    void numberText_data();
    void numberText();
};

// A tie goes to the neighbour whose last kept digit is even: 2.5 lies between 2 and 3 and gives 2,
// while 3.5 gives 4. The sign plays no part, so -2.5 gives -2.
void TestNumbers::rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    QTest::newRow("2.5 to even 2") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5 to even 4") << 3.5 << 0 << 4.0;
    QTest::newRow("0.5 to 0") << 0.5 << 0 << 0.0;
    QTest::newRow("-2.5 to -2") << -2.5 << 0 << -2.0;
    QTest::newRow("-3.5 to -4") << -3.5 << 0 << -4.0;
    QTest::newRow("just above a half") << 2.5000001 << 0 << 3.0;
    QTest::newRow("just below a half") << 2.4999999 << 0 << 2.0;
    QTest::newRow("65535.5 up") << 65535.5 << 0 << 65536.0;
    // Halves as the value shows them, although 2.675 and 1.005 lie a hair below in binary.
    QTest::newRow("2.675 to 2.68") << 2.675 << 2 << 2.68;
    // With two decimals 2.665 is 266.5 hundredths, and the even neighbour is 266; 2.675 is 267.5
    // and goes to 268.
    QTest::newRow("2.665 to 2.66") << 2.665 << 2 << 2.66;
    QTest::newRow("1.005 to 1.00") << 1.005 << 2 << 1.0;
    QTest::newRow("1.015 to 1.02") << 1.015 << 2 << 1.02;
    QTest::newRow("0.125 to 0.12") << 0.125 << 2 << 0.12;
    QTest::newRow("12.3455 to 12.346") << 12.3455 << 3 << 12.346;
    QTest::newRow("12.3445 to 12.344") << 12.3445 << 3 << 12.344;
    // 999.5 hundredths go to the even 1000, so the carry runs through all the digits and adds one
    // in front.
    QTest::newRow("9.995 carries to 10") << 9.995 << 2 << 10.0;
    QTest::newRow("0.005 to 0") << 0.005 << 2 << 0.0;
    QTest::newRow("0.0051 up") << 0.0051 << 2 << 0.01;
    QTest::newRow("far below the last decimal") << 0.0001 << 2 << 0.0;
    // The sum is stored as 0.30000000000000004, and the result must be the very double written as
    // 0.3.
    QTest::newRow("arithmetic noise") << 0.1 + 0.2 << 2 << 0.3;
    // Doubles near 1e15 are 0.125 apart, so the added half is really stored and has to be rounded
    // away.
    QTest::newRow("more digits than shown") << 1e15 + 0.5 << 0 << 1e15;
    // A double this large has no fraction, so it must come back unchanged.
    QTest::newRow("huge stays") << 1e300 << 2 << 1e300;
    // A negative count does not round to tens, which would turn 2.5 into 0; it acts as 0 decimals.
    QTest::newRow("negative decimals as 0") << 2.5 << -1 << 2.0;
}

void TestNumbers::rounding() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double rounded = roundHalfEven(value, decimals);
    // Compared with == because QCOMPARE allows doubles a small relative difference, which would
    // hide an error in the last bits. The 17 digits in the message are enough to tell any two
    // doubles apart.
    QVERIFY2(rounded == expected, qPrintable(QString::number(rounded, 'g', 17)));
}

void TestNumbers::textToNumber_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "C"
                           << "12.5" << true << 12.5;
    QTest::newRow("blanks around") << "C"
                                   << "  12.5  " << true << 12.5;
    QTest::newRow("sign") << "C"
                          << "-3" << true << -3.0;
    QTest::newRow("plus sign") << "C"
                               << "+4" << true << 4.0;
    QTest::newRow("exponent") << "C"
                              << "1e3" << true << 1000.0;
    QTest::newRow("leading point") << "C"
                                   << ".5" << true << 0.5;
    QTest::newRow("comma in C") << "C"
                                << "1,5" << false << 0.0;
    // In rows that are not numeric the 0.0 only fills the column; it is not compared.
    QTest::newRow("empty") << "C"
                           << "" << false << 0.0;
    QTest::newRow("blanks only") << "C"
                                 << "   " << false << 0.0;
    QTest::newRow("letters") << "C"
                             << "abc" << false << 0.0;
    QTest::newRow("trailing letters") << "C"
                                      << "12abc" << false << 0.0;
    QTest::newRow("infinity") << "C"
                              << "inf" << false << 0.0;
    QTest::newRow("not a number") << "C"
                                  << "nan" << false << 0.0;
    QTest::newRow("comma locale") << "fr_FR"
                                  << "12,5" << true << 12.5;
    // The point is read in a comma locale too, but the C locale refuses the comma, as the row
    // "comma in C" shows.
    QTest::newRow("comma locale, point") << "fr_FR"
                                         << "12.5" << true << 12.5;
    QTest::newRow("comma locale, sign and blanks") << "fr_FR"
                                                   << " -0,25 " << true << -0.25;
    QTest::newRow("comma locale, exponent") << "fr_FR"
                                            << "1,5e2" << true << 150.0;
    QTest::newRow("comma locale, letters") << "fr_FR"
                                           << "1,5 mA" << false << 0.0;
}

void TestNumbers::textToNumber() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    // The :: is needed: inside the class the plain name means this test slot, which hides the
    // function under test.
    const auto number = ::textToNumber(text);
    QCOMPARE(number.has_value(), numeric);
    QCOMPARE(IsNumeric(text), numeric);
    // An empty optional must not be dereferenced. QCOMPARE leaves the slot on a mismatch, so here
    // numeric also tells whether number holds a value.
    if (numeric)
        QCOMPARE(*number, value);
}

void TestNumbers::patterns_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0: half to even") << "C" << 2.5 << "0"
                                     << "2";
    QTest::newRow("0: 3.5") << "C" << 3.5 << "0"
                            << "4";
    QTest::newRow("0.0") << "C" << 12.25 << "0.0"
                         << "12.2";
    QTest::newRow("0.00 pads") << "C" << 20.0 << "0.00"
                               << "20.00";
    QTest::newRow("0.00 half shown") << "C" << 1.015 << "0.00"
                                     << "1.02";
    QTest::newRow("0.000") << "C" << 0.1 << "0.000"
                           << "0.100";
    QTest::newRow("0.00 negative") << "C" << -655.36 << "0.00"
                                   << "-655.36";
    // The sign is judged after rounding: -0.001 becomes 0.00 and loses its minus.
    QTest::newRow("no minus zero") << "C" << -0.001 << "0.00"
                                   << "0.00";
    QTest::newRow("#: zero is empty") << "C" << 0.0 << "#"
                                      << "";
    // The # pattern writes nothing for zero, and this too is decided after rounding: 0.4 becomes 0
    // and so an empty text.
    QTest::newRow("#: rounds to zero") << "C" << 0.4 << "#"
                                       << "";
    QTest::newRow("#: minus rounding to zero") << "C" << -0.4 << "#"
                                               << "";
    QTest::newRow("#: whole") << "C" << 77.0 << "#"
                              << "77";
    QTest::newRow("#: half to even") << "C" << 2.5 << "#"
                                     << "2";
    QTest::newRow("#: negative") << "C" << -3.5 << "#"
                                 << "-4";
    // The zeros before the point set a least width, not a limit: 50 is padded to 050.0, while
    // 1234.56 keeps all four whole digits.
    QTest::newRow("000.0 pads") << "C" << 50.0 << "000.0"
                                << "050.0";
    QTest::newRow("000.0 wider") << "C" << 1234.56 << "000.0"
                                 << "1234.6";
    QTest::newRow("empty pattern: plain text") << "C" << 0.5 << ""
                                               << "0.5";
    QTest::newRow("comma 0.0") << "fr_FR" << 2.5 << "0.0"
                               << "2,5";
    // French number format normally separates thousands, but the text must stay 1234,50 without a
    // separator.
    QTest::newRow("comma 0.00 no grouping") << "fr_FR" << 1234.5 << "0.00"
                                            << "1234,50";
    QTest::newRow("comma 0.000") << "fr_FR" << 0.1 << "0.000"
                                 << "0,100";
    QTest::newRow("comma 0") << "fr_FR" << 12.5 << "0"
                             << "12";
    QTest::newRow("comma #") << "fr_FR" << 25.0 << "#"
                             << "25";
    QTest::newRow("comma 000.0") << "fr_FR" << 50.0 << "000.0"
                                 << "050,0";
}

void TestNumbers::patterns() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(formatNumber(value, pattern), expected);
}

// Texts carry at most 15 significant digits, which cuts 1/3 after fifteen threes and hides the
// stray last digit of 0.1 + 0.2.
void TestNumbers::numberText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << "C" << 0.0 << "0";
    // The literal is a real negative zero, which compares equal to 0 but would print with a minus
    // unless handled.
    QTest::newRow("minus zero") << "C" << -0.0 << "0";
    QTest::newRow("whole") << "C" << 272.0 << "272";
    QTest::newRow("negative") << "C" << -1.0 << "-1";
    QTest::newRow("fraction") << "C" << 0.5 << "0.5";
    QTest::newRow("15 digits") << "C" << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("noise hidden") << "C" << 0.1 + 0.2 << "0.3";
    QTest::newRow("largest long") << "C" << 2147483647.0 << "2147483647";
    QTest::newRow("comma locale") << "fr_FR" << 0.5 << "0,5";
    QTest::newRow("comma locale whole") << "fr_FR" << 150.0 << "150";
}

void TestNumbers::numberText() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(::numberText(value), expected);
}

// No widgets are used, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
