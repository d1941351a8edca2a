// The "Configuration" page: its controls as the window shows them.

#include "app/configuration/configurationpage.h"

#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/tabletextbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using pagekit::place;
using pagekit::styleShape;
using pagekit::surround;

// Only the host is kept here: every control pointer stays null until build() has run, so
// connectHandlers() and showDesignedTexts() must come after it.
ConfigurationPage::ConfigurationPage(PageHost& host) : host(host) {}

// The template is defined in this source file, so another source file that calls it would not find
// a definition to instantiate.
template <class T> T* ConfigurationPage::make(const QString& name, QWidget* parent) {
    return pagekit::make<T>(host, name, parent);
}

// Positions are relative to the parent given to make(): controls inside the two group boxes count
// from the box's corner, the others from the page's. Creation order matters, because a later
// sibling is stacked above an earlier one where they overlap.
void ConfigurationPage::build() {
    FramePerteDeSignal =
        place(make<QGroupBox>(QStringLiteral("FramePerteDeSignal"), this), 10, 10, 300, 110);
    FramePerteDeSignal->setTitle(QStringLiteral("Loss of signal"));
    // The index is the option number that Programmer_Click stores, so the order must stay. Sharing
    // FramePerteDeSignal as parent makes the three buttons exclusive among themselves. Their tops
    // fall at 22, 50 and 78.
    for (int i = 0; i < 3; ++i)
        PerteSignal[i] =
            place(make<QRadioButton>(QStringLiteral("PerteSignal"), FramePerteDeSignal), 12,
                  22 + 28 * i, 280, 24);

    FramePWM = place(make<QGroupBox>(QStringLiteral("FramePWM"), this), 10, 130, 300, 100);
    FramePWM->setTitle(QStringLiteral("Motor"));
    LabeAction = place(make<QLabel>(QStringLiteral("LabeAction"), FramePWM), 12, 26, 100, 20);
    LabeAction->setText(QStringLiteral("Action  (Secs)"));
    ValeurAction =
        place(make<QLineEdit>(QStringLiteral("ValeurAction"), FramePWM), 115, 24, 70, 22);
    LabelRepos = place(make<QLabel>(QStringLiteral("LabelRepos"), FramePWM), 12, 60, 100, 20);
    LabelRepos->setText(QStringLiteral("Repos  (Secs)"));
    ValeurRepos = place(make<QLineEdit>(QStringLiteral("ValeurRepos"), FramePWM), 115, 58, 70, 22);
    // Element 0 lines up with the action row (y 26) and element 1 with the rest row (y 60).
    // Element 2 belongs to the dead band and is created below, on the page itself, outside the
    // motor frame.
    for (int i = 0; i < 2; ++i) {
        LabelRangeAction[i] = place(make<QLabel>(QStringLiteral("LabelRangeAction"), FramePWM), 190,
                                    26 + 34 * i, 105, 20);
        LabelRangeAction[i]->setText(QStringLiteral("0-3600 secs"));
    }

    LabelBandeMorte =
        place(make<QLabel>(QStringLiteral("LabelBandeMorte"), this), 20, 245, 114, 20);
    LabelBandeMorte->setText(QStringLiteral("Dead band (mA)"));
    BandeMorte = place(make<QLineEdit>(QStringLiteral("BandeMorte"), this), 137, 243, 70, 22);
    LabelRangeAction[2] =
        place(make<QLabel>(QStringLiteral("LabelRangeAction"), this), 212, 245, 105, 20);
    LabelRangeAction[2]->setText(QStringLiteral("(0.1-20 mA)"));
    LabelDeadBand = place(make<QLabel>(QStringLiteral("LabelDeadBand"), this), 20, 270, 290, 20);
    LabelDeadBand->setText(QStringLiteral("-"));

    Labelcourantmax =
        place(make<QLabel>(QStringLiteral("Labelcourantmax"), this), 20, 302, 118, 20);
    Labelcourantmax->setText(QStringLiteral("Max Current (mA)"));
    ValeurCourantMax =
        place(make<QLineEdit>(QStringLiteral("ValeurCourantMax"), this), 140, 300, 60, 22);
    ProgrammerCourantMax =
        place(make<QPushButton>(QStringLiteral("ProgrammerCourantMax"), this), 205, 298, 105, 26);
    ProgrammerCourantMax->setText(QStringLiteral("Write"));

    Programmer = place(make<QPushButton>(QStringLiteral("Programmer"), this), 20, 345, 200, 32);
    Programmer->setText(QStringLiteral("Programmation"));
    ShapeProgrammer = make<QFrame>(QStringLiteral("ShapeProgrammer"), this);
    styleShape(ShapeProgrammer);
    // The shape gets no place() of its own; it is fitted around Programmer, which therefore has to
    // be placed first.
    surround(ShapeProgrammer, Programmer);
    ShapeProgrammer->hide();

    Brushless = place(make<QCheckBox>(QStringLiteral("Brushless"), this), 20, 395, 260, 22);
    Brushless->setText(QStringLiteral("Brushless motor"));

    ListeVanne = place(make<QComboBox>(QStringLiteral("ListeVanne"), this), 330, 10, 225, 24);
    // The order of the items fixes the index that selectValveSize() takes. Adding the first item
    // to the empty list also makes it the current one; no handler is connected yet at that point.
    for (const char* item :
         {"Saldane KQ 50", "Saldane KQ 65", "Saldane KQ 80", "Saldane KQ 100", "Saldane KQ 150",
          "Saldane KQ 200", "Saldane KQ 250", "Saldane KQ 300", "Saldane KQ 400"})
        ListeVanne->addItem(QString::fromLatin1(item));
    for (int i = 0; i < 4; ++i) {
        LabelQuelm[i] =
            place(make<QLabel>(QStringLiteral("LabelQuelm"), this), 330, 44 + 26 * i, 120, 20);
        LabelQuelm[i]->setText(QString::fromLatin1(QuelmKeys[std::size_t(i)]));
    }
    // Each value label shares the row of its caption in LabelQuelm (y 44, 70, 96, 122) and stays
    // empty until valve data is shown.
    for (int i = 0; i < 4; ++i)
        LabelvaleurQuelm[i] = place(make<QLabel>(QStringLiteral("LabelvaleurQuelm"), this), 455,
                                    44 + 26 * i, 100, 20);
    const char* choiceCaptions[2] = {"TQV/TQW/TZNK/TZM/TQX", "Quelm-34/Quelm-L34"};
    // These buttons have the page as parent, not the loss-of-signal frame, so choosing one does
    // not clear the option chosen in PerteSignal.
    for (int i = 0; i < 2; ++i) {
        choice[i] =
            place(make<QRadioButton>(QStringLiteral("choice"), this), 330, 160 + 26 * i, 225, 22);
        choice[i]->setText(QString::fromLatin1(choiceCaptions[i]));
        choice[i]->hide();
    }

    // texteSpring takes the place of Shape4 when the language is applied.
    Shape4 = place(make<QFrame>(QStringLiteral("Shape4"), this), 570, 10, 440, 250);
    styleShape(Shape4);
    texteSpring =
        place(make<QPlainTextEdit>(QStringLiteral("texteSpring"), this), 570, 10, 440, 250);
    // TextChoice2 covers exactly the rectangle of texteSpring and is created after it, so it would
    // lie on top; it starts hidden to leave the spring text visible.
    TextChoice2 = place(make<TableTextBox>(QStringLiteral("TextChoice2"), this), 570, 10, 440, 250);
    TextChoice2->hide();
    // Both notes boxes occupy the same rectangle, so only one should be visible at a time: element
    // 0 at the start, with element 1, the brushless notes, hidden beneath the same spot.
    for (int i = 0; i < 2; ++i) {
        ConfigurationNotes[i] = place(
            make<QPlainTextEdit>(QStringLiteral("ConfigurationNotes"), this), 330, 275, 680, 228);
        ConfigurationNotes[i]->setReadOnly(true);
    }
    ConfigurationNotes[1]->hide();
    // Read-only stops typing but not setPlainText(), so the program can still replace these texts.
    texteSpring->setReadOnly(true);
    TextChoice2->setReadOnly(true);
}

// Each call replaces the whole text of the three boxes. The brushless notes are filled in even
// while their box is hidden, so showing it later needs no further text.
void ConfigurationPage::showDesignedTexts(const QString& spring, const QString& notesTqv33,
                                          const QString& notesBrushless) {
    texteSpring->setPlainText(spring);
    ConfigurationNotes[0]->setPlainText(notesTqv33);
    ConfigurationNotes[1]->setPlainText(notesBrushless);
}
