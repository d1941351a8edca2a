// The motor variant of the "Configuration" page: the brushless motor and the data of its
// valve sizes.

#include "app/configuration/configurationpage.h"
#include "app/configxml/configxml.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/tabletextbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Valve sizes of the brushless variant, in the order of ListeVanne: lift in/mm, turns, RPM
// and stroke time, as the page shows them.
struct ValveSize {
    const char* lift;
    const char* turns;
    const char* rpm;
    const char* strokeTime;
};
constexpr std::array<ValveSize, 9> ValveSizes = {{
    {"0.59/15", "10", "10", "1 min"},
    {"0.74/18", "12", "10", "1 Min 12 s"},
    {"0.78/20", "13.25", "10", "1 min 19s"},
    {"1.10/28", "18.75", "10", "1 min52s"},
    {"1.69/43", "28.75", "10", "2 min52s"},
    {"2.28/58", "38.75", "15", "2 min35s"},
    {"2.79/71", "47.25", "15", "3 min15s"},
    {"3.38/86", "57.25", "15", "3 min49s"},
    {"4.48/114", "76", "15", "5 min4s"},
}};

} // namespace

void ConfigurationPage::connectMotorVariantHandlers() {
    connect(ListeVanne, &QComboBox::currentIndexChanged, this,
            &ConfigurationPage::ListeVanne_Click);
    connect(Brushless, &QCheckBox::toggled, this, &ConfigurationPage::Brushless_Click);
}

void ConfigurationPage::setBrushless(bool checked) {
    // Brushless_Click follows every change of the box, as a user's click does.
    Brushless->setChecked(checked);
}

void ConfigurationPage::selectValveSize(int index) {
    pagekit::assignListIndex(ListeVanne, index);
}

void ConfigurationPage::ListeVanne_Click() {
    const int index = ListeVanne->currentIndex();
    if (index < 0 || index >= int(ValveSizes.size()))
        return;
    const ValveSize& valve = ValveSizes[std::size_t(index)];
    const char* values[4] = {valve.lift, valve.turns, valve.rpm, valve.strokeTime};
    for (std::size_t i = 0; i < 4; ++i)
        LabelvaleurQuelm[i]->setText(QString::fromLatin1(values[i]));
}

void ConfigurationPage::Brushless_Click() {
    const bool brushless = Brushless->isChecked();
    // The motor variant chosen last is the one the next start restores.
    EcritConfig(QStringLiteral("Rapport"),
                brushless ? QStringLiteral("150") : QStringLiteral("272"));
    for (std::size_t i = 0; i < 4; ++i) {
        LabelQuelm[i]->setVisible(brushless);
        LabelvaleurQuelm[i]->setVisible(brushless);
    }
    if (brushless) {
        for (QRadioButton* option : choice)
            option->hide();
        texteSpring->hide();
        TextChoice2->hide();
        ListeVanne->show();
    } else {
        host.AdapteChoixProduit();
        // The device's motor ticked the box again, whose own run of this handler has laid
        // the page out for it.
        if (Brushless->isChecked())
            return;
        texteSpring->hide();
        TextChoice2->hide();
        ListeVanne->hide();
    }
    setRangePage->showGuidance(false);
    const std::size_t shown = brushless ? 1 : 0;
    ConfigurationNotes[shown]->show();
    ConfigurationNotes[1 - shown]->hide();
    ConfigurationNotes[shown]->setPlainText(
        linesWithCrLf(host.translated(brushless ? QStringLiteral("ConfigurationNotes_Quelm")
                                                : QStringLiteral("ConfigurationNotes_TQV33"))));

    host.Donne_Resume();
}
