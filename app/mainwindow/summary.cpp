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

void MainScreen::Donne_Resume(bool ValeurTarvix) {
    QString text;
    const auto line = [&text](const QString& label, const QString& value) {
        text += label + QStringLiteral("-->") + value + QStringLiteral("\r\n");
    };
    const auto section = [&](int page) {
        text += QStringLiteral("\r\n") + Tabulations->tabText(page) + QStringLiteral("\r\n");
    };
    const auto T = [this](const QString& key) { return translated(key); };
    const auto yesNo = [&T](bool yes) {
        return T(yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    };

    line(T(QStringLiteral("Selected Language")), ListeLangues->currentText());

    section(0);
    line(T(LectureContinu->text()), yesNo(LectureContinu->checkState() != Qt::Unchecked));
    const bool forced = CheckOveride->checkState() == Qt::Checked;
    line(T(CheckOveride->text()), yesNo(forced));
    if (forced)
        line(T(QStringLiteral("Override Setpoint (mA)")), ValeurSetPoint->text());

    section(1);
    line(T(configurationPage->brushlessCaption()), yesNo(configurationPage->isBrushless()));
    line(T(QStringLiteral("Selected Units")), ListeUnites->currentText());
    for (const auto& [words, boxes] :
         {std::pair{QStringLiteral("4 mA Output in "), &ValeurEtalonnageBas},
          std::pair{QStringLiteral("20 mA Output in "), &ValeurEtalonnageHaut}})
        for (int i : {1, 0})
            line(T(words + LabelUnitePoint[i]->text()), (*boxes)[i]->text());
    if (!ValeurTarvix) {
        line(T(QStringLiteral("Calibration Mode")), ModeCalibration->currentText());
        if (ModeCalibration->currentIndex() == 0) { // static calibration
            line(T(QStringLiteral("Turns to Low Point")), ValeurEtalonnageTopBas->text());
            line(T(QStringLiteral("Turns to High Point")), ValeurEtalonnageTopHaut->text());
        }
    }

    section(2);
    for (const auto& [caption, value] : configurationPage->summaryLines())
        line(caption, value);

    section(3);
    for (const auto& [caption, value] : alarmsPage->summaryLines())
        line(T(caption), value);

    QPalette palette = LeResume->palette();
    palette.setColor(QPalette::Text, ValeurTarvix ? QColor(0, 0, 255) : QColor(0, 0, 0));
    LeResume->setPalette(palette);
    LeResume->setPlainText(text);
}
