// The threshold icon: square, stem and arrow by direction, level and size, in twips.

#include "app/curve/iconeseuil.h"

#include <QtTest>
#include <cmath>

namespace {

// Makes one QLineF of the four ends, so a single QCOMPARE checks the whole line. Start and end
// stay distinct: a stem drawn from tip to square would fail.
QLineF twips(const TwipLine& l) {
    return QLineF(l.X1, l.Y1, l.X2, l.Y2);
}

} // namespace

// Qt Test runs the private slots in the order declared; geometry_data is not a test itself but
// fills the table that geometry runs through row by row.
class TestIconeSeuil : public QObject {
    Q_OBJECT

private slots:
    void newIcon();
    void geometry_data();
    void geometry();
    void colourAndShape();
    void pixelsFollowTwips();
};

void TestIconeSeuil::newIcon() {
    IconeSeuil icon;
    const IconeSeuil::Elements& e = icon.elements();
    QVERIFY(icon.SeuilEnDessus());
    QVERIFY(icon.NiveauHaut());
    QVERIFY(icon.GrandeTaille());
    QCOMPARE(QRectF(e.Carre.Left, e.Carre.Top, e.Carre.Width, e.Carre.Height),
             QRectF(0, 120, 256, 256));
    QCOMPARE(e.Carre.FillColor, QColor(0, 0, 255));
    QCOMPARE(icon.Forme(), int(Square));
    QCOMPARE(twips(e.Line1), QLineF(128, 120, 128, 0));
    // Height is 120 above the square, 256 for its side and 140 below. The margins are there
    // whichever way the arrow points, so turning it moves neither the square nor the widget's
    // edges.
    QCOMPARE(QSizeF(icon.twipWidth(), icon.twipHeight()), QSizeF(256, 516));
}

void TestIconeSeuil::geometry_data() {
    QTest::addColumn<bool>("grande");
    QTest::addColumn<bool>("dessus");
    QTest::addColumn<double>("side");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QLineF>("stem");
    QTest::addColumn<QLineF>("leg2");
    QTest::addColumn<QLineF>("leg3");

    // The stem rises from the middle of the square's top edge, 256 / 2 = 128, to y 0. Both legs
    // start at that tip and run 60 twips sideways and down: 128 + 60 = 188 and 128 - 60 = 68.
    QTest::newRow("large up") << true << true << 256.0 << QSizeF(256, 516)
                              << QLineF(128, 120, 128, 0) << QLineF(128, 0, 188, 60)
                              << QLineF(128, 0, 68, 60);
    // Starts at the bottom edge, 120 + 256 = 376, and runs 120 down to 496. The second leg now
    // goes left and the third right, the reverse of the upward arrow.
    QTest::newRow("large down") << true << false << 256.0 << QSizeF(256, 516)
                                << QLineF(128, 376, 128, 496) << QLineF(128, 496, 68, 436)
                                << QLineF(128, 496, 188, 436);
    // Only the square shrinks; stem and legs keep their lengths. Around x 64 the legs reach 4 and
    // 124, still inside the 128 width.
    QTest::newRow("small up") << false << true << 128.0 << QSizeF(128, 388)
                              << QLineF(64, 120, 64, 0) << QLineF(64, 0, 124, 60)
                              << QLineF(64, 0, 4, 60);
    QTest::newRow("small down") << false << false << 128.0 << QSizeF(128, 388)
                                << QLineF(64, 248, 64, 368) << QLineF(64, 368, 4, 308)
                                << QLineF(64, 368, 124, 308);
}

void TestIconeSeuil::geometry() {
    QFETCH(bool, grande);
    QFETCH(bool, dessus);
    QFETCH(double, side);
    QFETCH(QSizeF, size);
    QFETCH(QLineF, stem);
    QFETCH(QLineF, leg2);
    QFETCH(QLineF, leg3);

    // Both orders of writing give the same icon, and writing a value again redraws it the same.
    for (int order = 0; order < 3; ++order) {
        // A new icon for each pass, so that every order of writing starts from the defaults, large
        // and up.
        IconeSeuil icon;
        if (order == 0) {
            icon.setGrandeTaille(grande);
            icon.setSeuilEnDessus(dessus);
        } else {
            icon.setSeuilEnDessus(dessus);
            icon.setGrandeTaille(grande);
        }
        if (order == 2) {
            icon.setSeuilEnDessus(dessus);
            icon.setGrandeTaille(grande);
            icon.setNiveauHaut(icon.NiveauHaut());
        }
        const IconeSeuil::Elements& e = icon.elements();
        QCOMPARE(QRectF(e.Carre.Left, e.Carre.Top, e.Carre.Width, e.Carre.Height),
                 QRectF(0, 120, side, side));
        QCOMPARE(QSizeF(icon.twipWidth(), icon.twipHeight()), size);
        QCOMPARE(twips(e.Line1), stem);
        QCOMPARE(twips(e.Line2), leg2);
        QCOMPARE(twips(e.Line3), leg3);
        QCOMPARE(e.Line1.BorderWidth, 1);
        QCOMPARE(e.Line2.BorderWidth, 2);
    }
}

void TestIconeSeuil::colourAndShape() {
    IconeSeuil icon;
    icon.setNiveauHaut(false);
    QCOMPARE(icon.elements().Carre.FillColor, QColor(0, 192, 192));
    // A copy of the line's ends, taken before the shape changes, to compare with afterwards.
    const QLineF stemBefore = twips(icon.elements().Line1);

    QVERIFY(icon.setForme(Circle));
    QCOMPARE(icon.Forme(), int(Circle));
    QCOMPARE(icon.elements().Carre.Width, 256.0);
    QCOMPARE(icon.elements().Carre.FillColor, QColor(0, 192, 192));
    QCOMPARE(twips(icon.elements().Line1), stemBefore);

    // Not a shape kind: refused, nothing changes.
    QVERIFY(!icon.setForme(6));
    QVERIFY(!icon.setForme(-1));
    QCOMPARE(icon.Forme(), int(Circle));

    icon.setNiveauHaut(true);
    QCOMPARE(icon.elements().Carre.FillColor, QColor(0, 0, 255));
}

void TestIconeSeuil::pixelsFollowTwips() {
    QWidget page;
    // The page owns the icon as its child and deletes it at the end of the test.
    auto* icon = new IconeSeuil(&page);
    icon->setGrandeTaille(false);
    icon->moveTwips(3000, 1500);
    page.resize(400, 300);
    page.show();
    // 1440 twips make an inch. At 96 dpi a pixel is 15 twips, so the small icon's 128 by 388
    // rounds to 9 by 26 pixels and 3000 becomes 200.
    const double perTwipX = icon->logicalDpiX() / 1440.0;
    const double perTwipY = icon->logicalDpiY() / 1440.0;
    QCOMPARE(icon->size(),
             QSize(int(std::lround(128 * perTwipX)), int(std::lround(388 * perTwipY))));
    QCOMPARE(icon->pos(),
             QPoint(int(std::lround(3000 * perTwipX)), int(std::lround(1500 * perTwipY))));
    QCOMPARE(icon->twipLeft(), 3000.0);

    // Growing keeps the place and takes the new size at once.
    icon->setGrandeTaille(true);
    QCOMPARE(icon->width(), int(std::lround(256 * perTwipX)));
    QCOMPARE(icon->pos().x(), int(std::lround(3000 * perTwipX)));
}

QTEST_MAIN(TestIconeSeuil)
#include "tst_iconeseuil.moc"
