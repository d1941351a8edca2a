// The configuration summary LeResume: one line per setting, grouped under the captions of the
// first four pages.

#include "app/mainwindow/controls.h"
#include "app/mainwindow/mainscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

// Collects the whole text in one string, pages 0 to 3 in order, and hands it over once at the end.
// ValeurTarvix is passed on to the set-range lines and to showSummary.
void MainScreen::Donne_Resume(bool ValeurTarvix) {
    QString text;
    const auto line = [&text](const QString& label, const QString& value) {
        // A label "A" with value "B" gives "A-->B" and CR LF.
        text += label + QStringLiteral("-->") + value + QStringLiteral("\r\n");
    };
    const auto section = [&](int page) {
        // The heading is the tab's present text, so it reads as the tab does at this moment.
        text += QStringLiteral("\r\n") + Tabulations->tabText(page) + QStringLiteral("\r\n");
    };
    const auto T = [this](const QString& key) { return translated(key); };
    const auto yesNo = [&T](bool yes) {
        return T(yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    };
    const auto pageLines = [&](const QList<std::pair<QString, QString>>& lines) {
        // The caption is a key translated here; the value is written as the page gave it.
        for (const auto& [caption, value] : lines)
            line(T(caption), value);
    };

    line(T(QStringLiteral("Selected Language")), ListeLangues->currentText());

    section(0);
    pageLines(display().summaryLines());

    section(1);
    line(T(configuration().brushlessCaption()), yesNo(configuration().isBrushless()));
    for (const auto& [caption, value] : setRange().summaryLines(ValeurTarvix))
        line(T(caption), value);

    section(2);
    // These captions are written as they come, without passing through T.
    for (const auto& [caption, value] : configuration().summaryLines())
        line(caption, value);

    section(3);
    pageLines(alarms().summaryLines());

    display().showSummary(text, ValeurTarvix);
}
