// The Motif hints a title bar asks the X11 window manager for: the functions and the
// decorations, both marked as given, so that window managers that go by either draw the
// same buttons.

#include "platform/widgets/titlebar.h"

#include <QTest>

class TestTitleBar : public QObject {
    Q_OBJECT
private slots:
    void motifHints_data();
    void motifHints();
};

void TestTitleBar::motifHints_data() {
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("minimise");
    QTest::addColumn<bool>("maximise");
    QTest::addColumn<quint32>("functions");   // move 4, minimise 8, maximise 16, close 32
    QTest::addColumn<quint32>("decorations"); // border 2, title 8, menu 16, min 32, max 64
    QTest::newRow("title only") << false << false << false << 4u << 10u;
    QTest::newRow("close only") << true << false << false << 36u << 26u;
    QTest::newRow("all buttons") << true << true << true << 60u << 122u;
}

void TestTitleBar::motifHints() {
    QFETCH(bool, close);
    QFETCH(bool, minimise);
    QFETCH(bool, maximise);
    QFETCH(quint32, functions);
    QFETCH(quint32, decorations);
    const auto hints = platform::motifHints(platform::TitleBar{close, minimise, maximise});
    QCOMPARE(hints[0], 3u); // functions and decorations given
    QCOMPARE(hints[1], functions);
    QCOMPARE(hints[2], decorations);
    QCOMPARE(hints[3], 0u);
    QCOMPARE(hints[4], 0u);
}

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
