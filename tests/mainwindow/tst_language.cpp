// The language of the main window: captions by control name, the fixed keys, the language
// change, the spring and notes texts, the help mode and the filling of the language list.

#include "app/configxml/configxml.h"
#include "app/curve/courbe.h"
#include "app/mainwindow/language.h"
#include "app/pagekit/pagecontrols.h"
#include "platform/widgets/qtdesktop.h"
#include "tests/support/catalogue.h"
#include "tests/support/screenbench.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The keys are of two kinds: control names such as "Lire" or "Frame6", and fixed captions such as
// "Display" or "Last override". Almost every value differs from its key, so a caption that was not
// looked up again after the change fails its comparison. "TexteSpring" ends with a line feed,
// which languageChange() needs to see an empty last line in the spring box.
const CatalogueEntries French{
    {"Display", "Affichage"},
    {"Set Range", "Plage de réglage"},
    {"Maintenance", "Maintenance"},
    {"Retour position 4 mA", "Retour 4 mA"},
    {"Lire", "Lire le Tarvix"},
    {"Frame6", "Statistiques"},
    {"nmuparametres", "Paramètres"},
    {"MnuModeAide", "Mode aide"},
    {"Labelctn", "Compteur"},
    {"Power on reset", "Mises sous tension"},
    {"Entrée", "Entrée"},
    {"Last override", "Dernier forçage"},
    {"(0.1-20 mA)", "(0,1-20 mA)"},
    {"TexteSpring", "Ressort\nPar tour : 10,2\n"},
    {"ConfigurationNotes_Quelm", "Quelm\nnote"},
    {"ConfigurationNotes_TQV33", "TQV"},
    {"Selected Language", "Langue choisie"},
    {"Yes", "Oui"},
    {"No", "Non"},
    {"LabelWarning", "Attention <b>forçage</b> & consigne"},
};

// "Lire" holds the same words the button has in a catalogue that does not know it yet, and
// "TexteSpring" has no line feed at its end, unlike the French one, so the two languages give the
// spring box a different number of lines.
const CatalogueEntries English{
    {"Display", "Display"},
    {"Lire", "Read From Tarvix"},
    {"TexteSpring", "Spring\nPer turn: 10.2"},
    {"Selected Language", "Selected Language"},
};

// The texts of a box's standard buttons as the program shows them.
QStringList buttonTexts(platform::Buttons buttons) {
    // The box is built but not executed, so nothing waits for a click and the texts are those of
    // the language selected at the time of the call.
    platform::MessageBox box;
    box.buttons = buttons;
    const auto dialog = platform::standardBox(box);
    QStringList texts;
    // The ampersand marks the shortcut letter of a button; it is removed so that "&Yes" and "Yes"
    // compare equal.
    for (QAbstractButton* button : dialog->buttons())
        texts.append(button->text().remove(QLatin1Char('&')));
    // The order of the buttons can depend on the platform's dialog layout. Sorting makes the
    // expected lists independent of it, which is why they are written in alphabetical order:
    // "Annuler" before "OK", "Non" before "Oui".
    texts.sort();
    return texts;
}

} // namespace

// Each test builds its own bench with its own data folder. Where a test needs a catalogue for the
// window, it writes the file before Form_Load(), because the load fills the language list and
// looks up the captions from that file.
class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void freshCatalogueLearnsCaptions();
    void languageChange();
    void languageChangeKeepsTheSetRange();
    void valueLabelsKeepTheirValues();
    void missingSpringText();
    void englishMissing();
    void helpMode();
    void languageList_data();
    void languageList();
};

void TestLanguage::freshCatalogueLearnsCaptions() {
    ScreenBench b;
    // One entry is enough to make the language exist; the other captions are therefore missing and
    // have to be learned during the load.
    writeCatalogue(b.dataDir.path(), {{"English", {{"Display", "Display"}}}});
    MainScreen& s = b.screen;
    s.Form_Load();

    // The list holds the language and shows it; the choice is written back.
    QCOMPARE(s.ListeLangues->count(), 1);
    QCOMPARE(s.ListeLangues->currentText(), QStringLiteral("English"));
    // Read through the program's own settings access, so this checks the stored choice and not
    // only the list.
    QCOMPARE(LitConfig(QStringLiteral("Langue")).toString(), QStringLiteral("English"));

    // Every caption shows unchanged, and the catalogue has learned it under the control's
    // name.
    const QString folder = b.dataDir.path();
    QCOMPARE(s.Lire->text(), QStringLiteral("Read From Tarvix"));
    QCOMPARE(catalogueText(folder, "English", "Lire"), QStringLiteral("Read From Tarvix"));
    QCOMPARE(s.display().Frame6->title(), QStringLiteral("Statistics"));
    QCOMPARE(catalogueText(folder, "English", "Frame6"), QStringLiteral("Statistics"));
    QCOMPARE(s.nmuparametres->title(), QStringLiteral("Settings"));
    QCOMPARE(s.MnuModeAide->text(), QStringLiteral("Help mode"));
    // This caption is the English text given to the control and not its name, although the
    // catalogue had no entry for it.
    QCOMPARE(s.configuration().Brushless->text(), QStringLiteral("Brushless motor"));
    // Arrays share a key; their elements then get their own fixed keys.
    QCOMPARE(s.maintenance().Labelctn[0]->text(), QStringLiteral("Power on reset"));
    // Element 9 differs from element 0 although both controls are named "Labelctn". If the shared
    // name were the last lookup, all ten counters would show one and the same caption.
    QCOMPARE(s.maintenance().Labelctn[9]->text(), QStringLiteral("Cmax errors"));
    QCOMPARE(s.maintenance().Labeldatemod[4]->text(), QStringLiteral("Last RAZ counters"));
    QCOMPARE(s.configuration().LabelRangeAction[1]->text(), QStringLiteral("0-3600 secs"));
    QCOMPARE(s.configuration().LabelRangeAction[2]->text(), QStringLiteral("(0.1-20 mA)"));
    QCOMPARE(s.configuration().LabelQuelm[3]->text(), QStringLiteral("Stroke time"));
    // These two captions appear although "LabelPosition" itself must not become a key, as the loop
    // below checks.
    QCOMPARE(s.display().LabelPosition[0]->text(), QStringLiteral("Entrée"));
    QCOMPARE(s.display().LabelPosition[2]->text(), QStringLiteral("Sortie"));
    // The controls whose texts come from elsewhere are not looked up.
    for (const char* name : {"Tabulations", "PerteSignal", "LabelPosition", "LabelvaleurQuelm",
                             "choice", "Version", "Labelvaldatemod", "Message"})
        QVERIFY2(catalogueText(folder, "English", QString::fromLatin1(name)).isNull(), name);
    // The spring text takes its placeholder's place.
    QVERIFY(s.configuration().Shape4->isHidden());
    // Only the placeholder's position is compared. The placeholder stays in the window, hidden,
    // because the box takes its place from it.
    QCOMPARE(s.configuration().texteSpring->pos(), s.configuration().Shape4->pos());
    // Catalogue texts in labels are plain text.
    for (QLabel* label : s.findChildren<QLabel*>())
        if (s.controls().contains(label))
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

// Goes from English to French and back through the list, as a user does, and compares captions,
// Qt's own texts, the summary and the unit list after each change. The way back matters because a
// lookup that used the French caption shown, not the original key, would find nothing in the
// English entries.
void TestLanguage::languageChange() {
    ScreenBench b;
    writeCatalogue(b.dataDir.path(),
                   {{"English", withWindowTexts(English)}, {"Français", withWindowTexts(French)}});
    MainScreen& s = b.screen;
    s.Form_Load();
    QCOMPARE(s.ListeLangues->count(), 2);
    QCOMPARE(s.ListeLangues->currentText(), QStringLiteral("English"));
    QCOMPARE(buttonTexts(platform::Buttons::OkCancel), (QStringList{"Cancel", "OK"}));
    // The box ends each line with a line feed of its own: the two lines of the English text, which
    // has none at its end, give "Spring\n" and "Per turn: 10.2\n".
    QCOMPARE(s.configuration().texteSpring->toPlainText(),
             QStringLiteral("Spring\nPer turn: 10.2\n"));

    // The language change refills the unit list and selects the pair shown before again.
    QCOMPARE(s.setRange().ListeUnites->count(), 5);
    // A pair other than the first is chosen, so that a refill that falls back to entry 0 is
    // noticed when index 3 is checked after the change.
    QVERIFY(pagekit::assignListIndex(s.setRange().ListeUnites, 3));
    QCOMPARE(s.setRange().LabelUnitePoint[1]->text(), QStringLiteral("Feet"));
    // Planted here to show that the language change clears tooltips; the check comes after the
    // switch to French.
    s.configuration().ValeurAction->setToolTip(QStringLiteral("left by an input check"));

    // Setting the index emits the list's change signal, and the whole language change runs inside
    // this call. The checks that follow need no event loop.
    s.ListeLangues->setCurrentIndex(1);
    QCOMPARE(LitConfig(QStringLiteral("Langue")).toString(), QStringLiteral("Français"));
    QCOMPARE(s.Lire->text(), QStringLiteral("Lire le Tarvix"));
    QCOMPARE(s.display().Frame6->title(), QStringLiteral("Statistiques"));
    QCOMPARE(s.nmuparametres->title(), QStringLiteral("Paramètres"));
    QCOMPARE(s.MnuModeAide->text(), QStringLiteral("Mode aide"));
    // The French entries also hold "Labelctn" as "Compteur". The expected text comes from the
    // fixed key "Power on reset", so for an array element the fixed key wins over the control
    // name.
    QCOMPARE(s.maintenance().Labelctn[0]->text(), QStringLiteral("Mises sous tension"));
    QCOMPARE(s.maintenance().Labeldatemod[0]->text(), QStringLiteral("Dernier forçage"));
    QCOMPARE(s.configuration().LabelRangeAction[2]->text(), QStringLiteral("(0,1-20 mA)"));
    // This caption is found by its fixed key "Retour position 4 mA", not by the name
    // "PerteSignal", which its three elements share.
    QCOMPARE(s.configuration().PerteSignal[0]->text(), QStringLiteral("Retour 4 mA"));
    QCOMPARE(s.Tabulations->tabText(0), QStringLiteral("Affichage"));
    QCOMPARE(s.Tabulations->tabText(1), QStringLiteral("Plage de réglage"));
    // Qt's own texts follow: the standard buttons, the file dialogs.
    QCOMPARE(buttonTexts(platform::Buttons::OkCancel), (QStringList{"Annuler", "OK"}));
    QCOMPARE(buttonTexts(platform::Buttons::YesNo), (QStringList{"Non", "Oui"}));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Ouvrir"));
    // A text that looks like markup shows as it is written.
    QCOMPARE(s.display().LabelWarning->text(),
             QStringLiteral("Attention <b>forçage</b> & consigne"));
    // With automatic text detection the label could take the <b> for markup and show bold text
    // without the tags.
    QCOMPARE(s.display().LabelWarning->textFormat(), Qt::PlainText);
    // Line feeds become separate lines, the last one empty.
    QCOMPARE(s.configuration().texteSpring->toPlainText(),
             QStringLiteral("Ressort\nPar tour : 10,2\n\n"));
    // The notes use one key for each element: element 1 takes "ConfigurationNotes_Quelm" and
    // element 0 "ConfigurationNotes_TQV33". Swapping the two would exchange the texts.
    QCOMPARE(s.configuration().ConfigurationNotes[1]->toPlainText(),
             QStringLiteral("Quelm\nnote\n"));
    QCOMPARE(s.configuration().ConfigurationNotes[0]->toPlainText(), QStringLiteral("TQV\n"));
    QCOMPARE(s.setRange().ListeUnites->count(), 5);
    QCOMPARE(s.setRange().ListeUnites->currentIndex(), 3);
    QCOMPARE(s.setRange().LabelUnitePoint[1]->text(), QStringLiteral("Feet"));
    QVERIFY(s.configuration().ValeurAction->toolTip().isEmpty());
    // The first line of the summary is the translated caption, an arrow and the name of the
    // language, so it proves both that the summary was rebuilt and that it was rebuilt after the
    // new language took effect.
    QVERIFY(s.display().LeResume->toPlainText().startsWith(
        QStringLiteral("Langue choisie-->Français\n")));

    // And back.
    s.ListeLangues->setCurrentIndex(0);
    QCOMPARE(s.Lire->text(), QStringLiteral("Read From Tarvix"));
    QCOMPARE(s.Tabulations->tabText(0), QStringLiteral("Display"));
    QCOMPARE(buttonTexts(platform::Buttons::YesNo), (QStringList{"No", "Yes"}));
    QVERIFY(s.display().LeResume->toPlainText().startsWith(
        QStringLiteral("Selected Language-->English\n")));
}

// A language change keeps the set range shown (boxes, curve, summary), so that a set-range
// write after it sends what the page shows, and the time ranges of the firmware read; a user's
// choice of unit pair still clears the set range.
void TestLanguage::languageChangeKeepsTheSetRange() {
    emu::DeviceConfig tarvix34;
    ScreenBench b({tarvix34});
    writeCatalogue(b.dataDir.path(),
                   {{"English", withWindowTexts(English)}, {"Français", withWindowTexts(French)}});
    MainScreen& s = b.screen;
    s.Form_Load();
    // "Feet-Meter", unscaled: 10 to 50 m, 33 to 164 ft.
    b.device().poke(memmap::SetRangeUnitPair, 3);
    b.device().poke(memmap::SetRangeLayoutMarker, memmap::SetRangeLayoutWritten);
    // Each end of the range takes two bytes with the low byte first. The four values are below
    // 256, so the value goes into the first byte and 0 into the second.
    for (const auto& [address, value] :
         {std::pair{memmap::SetRangeLowA, 10}, std::pair{memmap::SetRangeHighA, 50},
          std::pair{memmap::SetRangeLowB, 33}, std::pair{memmap::SetRangeHighB, 164}}) {
        b.device().poke(address, std::uint8_t(value));
        b.device().poke(address + 1, 0);
    }
    s.UsbId = b.bench.id();
    // The firmware has to be set before the read, since the time ranges compared further down,
    // "0.3-300 secs" and "0.7-300 secs", are not the "0-3600 secs" a freshly loaded window shows.
    b.connectedToFirmware(311);
    s.TimeOut = false;
    s.Lire_Click();
    // Takes a snapshot in a fixed order: entry 0 is the unit pair, 1 to 3 the low end, high end
    // and unit of element 0, 4 to 6 the same for element 1, 7 and 8 the ends of the curve, 9 and
    // 10 the two time ranges. The mid() calls below depend on these positions.
    const auto shown = [&s] {
        QStringList texts{s.setRange().ListeUnites->currentText()};
        for (std::size_t i : {0, 1})
            texts << s.setRange().ValeurEtalonnageBas[i]->text()
                  << s.setRange().ValeurEtalonnageHaut[i]->text()
                  << s.setRange().LabelUnitePoint[i]->text();
        texts << QString::number(s.Courbe->Min) << QString::number(s.Courbe->Max);
        for (std::size_t i : {0, 1})
            texts << s.configuration().LabelRangeAction[i]->text();
        return texts;
    };
    const QStringList read = shown();
    // Element 0 holds the metres, with two decimals, and element 1 the feet, with one. The raw 10
    // is therefore shown as "10.00" and the raw 33 as "33.0".
    QCOMPARE(read.mid(0, 7),
             (QStringList{"Feet-Meter", "10.00", "50.00", "Meter", "33.0", "164.0", "Feet"}));
    QCOMPARE(read.mid(9), (QStringList{"0.3-300 secs", "0.7-300 secs"}));
    // Boxes and requests from the read are dropped here, so that the two emptiness checks after
    // the language change count only what the change itself caused.
    b.desktop().boxes.clear();
    b.takeRequests();

    s.ListeLangues->setCurrentIndex(1);
    QCOMPARE(s.currentLanguage(), QStringLiteral("Français"));
    // Comparing whole snapshots also covers the ends of the curve, entries 7 and 8, which have no
    // expected values of their own above.
    QCOMPARE(shown(), read);
    QVERIFY(s.display().LeResume->toPlainText().contains(QStringLiteral("-->164.0")));
    QVERIFY(s.display().LeResume->toPlainText().contains(QStringLiteral("-->50.00")));
    QVERIFY(b.takeRequests().isEmpty());
    QVERIFY(b.desktop().boxes.isEmpty());

    // The user's choice of a pair keeps its own behaviour: the ends start from 0.
    QVERIFY(pagekit::assignListIndex(s.setRange().ListeUnites, 0));
    // The same list is used as by the language change, but here the values are lost: 164.0 becomes
    // "0" and 50.00 becomes "0.0". The refill after a language change must therefore not be
    // treated like a user's choice.
    QCOMPARE(s.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("0"));
    QCOMPARE(s.setRange().ValeurEtalonnageHaut[0]->text(), QStringLiteral("0.0"));
}

void TestLanguage::valueLabelsKeepTheirValues() {
    ScreenBench b;
    writeCatalogue(b.dataDir.path(),
                   {{"English", withWindowTexts(English)}, {"Français", withWindowTexts(French)}});
    MainScreen& s = b.screen;
    s.Form_Load();
    // What a device read shows.
    s.Version->setText(QStringLiteral("3.11"));
    s.NumeroSerie->setText(QStringLiteral("123456"));
    s.display().TempMax->setText(QStringLiteral("41"));
    s.maintenance().Labelvaldatemod[0]->setText(QStringLiteral("01/02/2026 BENCH-PC_technician"));
    s.maintenance().Labelvaldatemod[3]->setText(QStringLiteral(".."));
    s.Message->setText(QStringLiteral("La saisie n'est pas numérique"));
    // The load selected entry 0, so each of the steps 1, 0, 1 is a real change of index and runs
    // the language change. Repeating the current index would emit no signal and test nothing.
    for (int language : {1, 0, 1}) {
        s.ListeLangues->setCurrentIndex(language);
        QCOMPARE(s.Version->text(), QStringLiteral("3.11"));
        QCOMPARE(s.NumeroSerie->text(), QStringLiteral("123456"));
        QCOMPARE(s.display().TempMax->text(), QStringLiteral("41"));
        QCOMPARE(s.maintenance().Labelvaldatemod[0]->text(),
                 QStringLiteral("01/02/2026 BENCH-PC_technician"));
        QCOMPARE(s.maintenance().Labelvaldatemod[3]->text(), QStringLiteral(".."));
        QCOMPARE(s.Message->text(), QStringLiteral("La saisie n'est pas numérique"));
    }
    // Nothing the device showed went into the catalogue.
    QFile file(b.dataDir.path() + QStringLiteral("/config.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is searched as raw bytes, so a value is found whether it was stored as a key or as
    // a translation. The temperature is written ">41<", as the whole content of an element,
    // because a bare 41 could also be part of another text.
    const QByteArray catalogue = file.readAll();
    for (const char* value : {"3.11", "123456", "BENCH-PC", ">41<"})
        QVERIFY2(!catalogue.contains(value), value);
}

void TestLanguage::missingSpringText() {
    ScreenBench b;
    writeCatalogue(b.dataDir.path(), {{"English", {{"Display", "Display"}}}});
    b.screen.Form_Load();
    // The key is learned as its own translation, and the box shows the word.
    QCOMPARE(catalogueText(b.dataDir.path(), "English", "TexteSpring"),
             QStringLiteral("TexteSpring"));
    // A text without line feeds is one line, and the box adds its own line feed after it.
    QCOMPARE(b.screen.configuration().texteSpring->toPlainText(), QStringLiteral("TexteSpring\n"));
}

void TestLanguage::englishMissing() {
    ScreenBench b;
    writeCatalogue(b.dataDir.path(), {{"Français", French}});
    MainScreen& s = b.screen;
    s.Form_Load();
    // No selection, so no language change ran; every lookup gives its key.
    QCOMPARE(s.ListeLangues->count(), 1);
    // The only language in the file is not the one the load looks for, and the list does not fall
    // back to its first entry.
    QCOMPARE(s.ListeLangues->currentIndex(), -1);
    // The button shows its control name here, whereas with a selected language that lacks the
    // entry it keeps "Read From Tarvix". Fixed keys, checked below, remain readable because the
    // key is itself the caption.
    QCOMPARE(s.Lire->text(), QStringLiteral("Lire"));
    QCOMPARE(s.display().Frame6->title(), QStringLiteral("Frame6"));
    QCOMPARE(s.maintenance().Labelctn[0]->text(), QStringLiteral("Power on reset"));
    QCOMPARE(s.Tabulations->tabText(0), QStringLiteral("Display"));
    QCOMPARE(s.configuration().texteSpring->toPlainText(), QStringLiteral("TexteSpring\n"));
    // The summary comes from the loss-of-signal option selected at load (its click handler),
    // not from a language change: it names no language.
    QVERIFY(
        s.display().LeResume->toPlainText().startsWith(QLatin1String("Selected Language-->\n")));
    // A lookup without a selected language must not touch another language's entries: "Lire" is
    // still there, and "Frame4", which the French entries lack, was not added to them.
    QVERIFY(catalogueText(b.dataDir.path(), "Français", "Lire").isEmpty() == false);
    QVERIFY(catalogueText(b.dataDir.path(), "Français", "Frame4").isNull());
}

void TestLanguage::helpMode() {
    ScreenBench b;
    MainScreen& s = b.screen;
    s.Form_Load();
    QVERIFY(!s.MnuModeAide->isChecked());
    // The two lists separate the controls that lose their tooltips when the mode goes on from
    // those that keep them. Element 1 of "PerteSignal" stands for an array and the summary box for
    // a control that is read, not filled in.
    const QList<QWidget*> entries{s.Lire,
                                  s.setRange().ListeUnites,
                                  s.configuration().ValeurAction,
                                  s.display().LeResume,
                                  s.configuration().PerteSignal[1],
                                  s.configuration().Brushless};
    const QList<QWidget*> others{s.display().Label17, s.display().Frame6,
                                 s.display().Shapecourbe[0], s.Courbe};
    // Called before each trigger, because the first one empties part of the tooltips. Without a
    // second call the check after switching off would pass on texts that were already gone.
    const auto giveTips = [&] {
        for (QWidget* w : entries + others)
            w->setToolTip(QStringLiteral("tip"));
    };

    // Help mode on: the entry controls lose their tooltips, the others keep theirs.
    giveTips();
    // trigger() acts like a click in the menu: it flips the check mark and runs the handler, so
    // the program's flag and the mark must agree afterwards.
    s.MnuModeAide->trigger();
    QVERIFY(b.probe.modeAide());
    QVERIFY(s.MnuModeAide->isChecked());
    for (QWidget* w : entries)
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
    for (QWidget* w : others)
        QVERIFY2(w->toolTip() == QStringLiteral("tip"), qPrintable(w->objectName()));

    // Off: every tooltip goes.
    giveTips();
    s.MnuModeAide->trigger();
    QVERIFY(!b.probe.modeAide());
    QVERIFY(!s.MnuModeAide->isChecked());
    for (QWidget* w : entries + others)
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
}

void TestLanguage::languageList_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("selected");

    // The second column is the expected index, with -1 for no selection. The rows cover each
    // position in the list, since the selection is made while the entries are being added.
    QTest::newRow("first") << "English" << 0;
    QTest::newRow("middle, before the rest are added") << "Français" << 1;
    QTest::newRow("last") << "Deutsch" << 2;
    QTest::newRow("case differs: no selection") << "français" << -1;
    QTest::newRow("unknown: no selection") << "Italiano" << -1;
}

void TestLanguage::languageList() {
    QFETCH(QString, language);
    QFETCH(int, selected);
    ScreenBench b;
    QFile file(QDir(b.dataDir.path()).filePath("config.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The languages are spread over two MESSAGES blocks with a comment between the entries of the
    // first. The list must join both blocks in file order and skip the comment.
    file.write(R"(<R><MESSAGES>
      <L NOM="English"><M><K>a</K><V>A</V></M></L>
      <!-- comment -->
      <L NOM="Français"><M><K>a</K><V>A</V></M></L>
    </MESSAGES><MESSAGES>
      <L NOM="Deutsch"><M><K>a</K><V>A</V></M></L>
    </MESSAGES></R>)");
    file.close();

    QComboBox list;
    // Old entries with a selection are put in first. They must be gone after the filling, and
    // their removal must not reach the handler, or the click list would hold more than the one
    // expected call.
    list.addItems({"old 1", "old 2"});
    list.setCurrentIndex(1);
    struct Click {
        int index;
        int count;
        QString text;
    };
    QList<Click> clicks;
    // The state of the list is recorded inside the handler, because its count at that moment is
    // lost once the remaining languages have been added.
    connect(&list, &QComboBox::currentIndexChanged, &list, [&](int index) {
        clicks.append({index, int(list.count()), list.currentText()});
    });

    RemplitLangues(&list, language);

    QCOMPARE(list.count(), 3);
    QCOMPARE(list.itemText(0), QString("English"));
    QCOMPARE(list.itemText(1), QString("Français"));
    QCOMPARE(list.itemText(2), QString("Deutsch"));
    QCOMPARE(list.currentIndex(), selected);
    if (selected < 0) {
        QVERIFY(clicks.isEmpty());
        QCOMPARE(list.currentText(), QString());
        // The lookup itself still finds a language differing only in case.
        QCOMPARE(Traduit(language, "a", ""), QString(language == "français" ? "A" : "a"));
        return;
    }
    // The handler ran once, at the moment its entry was added.
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().index, selected);
    // For "Français" the handler sees index 1 and two entries: "Deutsch" is not in the list yet. A
    // handler must therefore not rely on the complete list.
    QCOMPARE(clicks.first().count, selected + 1);
    QCOMPARE(clicks.first().text, language);
}

// Creates the application object the widgets need before it runs the slots. The moc file is
// included below because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
