// Language, captions and help tooltips of the main window.

#include "app/mainwindow/language.h"

#include "app/configxml/configxml.h"
#include "app/mainwindow/controls.h"
#include "app/mainwindow/mainscreen.h"
#include "app/setrange/units.h"
#include "platform/ui/qttranslations.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>

void RemplitLangues(QComboBox* liste, const QString& langue) {
    if (!liste)
        return;
    const QStringList names = languageNames();

    QPointer<QComboBox> list(liste);
    {
        const QSignalBlocker quiet(liste);
        liste->clear();
    }
    for (const QString& name : names) {
        if (!list)
            return;
        {
            // A combo box selects the first entry added to it; this list must not.
            const QSignalBlocker quiet(liste);
            const int before = liste->currentIndex();
            liste->addItem(name);
            if (liste->currentIndex() != before)
                liste->setCurrentIndex(before);
        }
        if (name == langue)
            liste->setCurrentIndex(liste->count() - 1);
    }
}

bool captionLeftAlone(const QString& controlName) {
    static const QSet<QString> names{
        // Texts set by the language change itself or by their own pages.
        QStringLiteral("Tabulations"), QStringLiteral("PerteSignal"),
        QStringLiteral("LabelPosition"), QStringLiteral("LabelvaleurQuelm"),
        QStringLiteral("choice"),
        // Labels that show values: a language change must not put a stale catalogue text
        // (or another device's value learned by the catalogue) in their place.
        QStringLiteral("Version"), QStringLiteral("NumeroSerie"),
        QStringLiteral("DateModification"), QStringLiteral("NbCommandesMoteur"),
        QStringLiteral("DureeTotaleCommande"), QStringLiteral("DureeMoyenne"),
        QStringLiteral("TempMax"), QStringLiteral("TempMin"), QStringLiteral("LabelNbFDC"),
        QStringLiteral("LabelExtraTops"), QStringLiteral("Labelvaldatemod"),
        QStringLiteral("LabelDeadBand"), QStringLiteral("LabelUnitePoint"),
        QStringLiteral("LabelUniteSortie"), QStringLiteral("Message")};
    return names.contains(controlName);
}

void MainScreen::connectLanguageAndTabs() {
    // Catalogue texts are plain text: a "<" in a translation must show as it is.
    for (QObject* control : std::as_const(controlOrder))
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setTextFormat(Qt::PlainText);
    // RemplitLangues selects the language with setCurrentIndex: the handler runs then, as a
    // pick by the user does.
    connect(ListeLangues, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ListeLangues_Click();
    });
    connect(MnuModeAide, &QAction::triggered, this, &MainScreen::MnuModeAide_Click);
    ongletPrecedent = Tabulations->currentIndex();
    connect(Tabulations, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = ongletPrecedent;
        ongletPrecedent = index;
        Tabulations_Click(previous);
    });
}

void MainScreen::AppliqueLangue(const QString& langue, bool remplit) {
    if (remplit)
        RemplitLangues(ListeLangues, langue);
    // Standard buttons and file dialogs speak the language chosen here too.
    platform::useQtTranslations(langue);

    // Captions by control name, the current caption as default; the elements of an array
    // share their name and so their key.
    for (QObject* control : std::as_const(controlOrder)) {
        const QString name = control->objectName();
        if (!hasCaption(control) || captionLeftAlone(name))
            continue;
        setCaptionOf(control, Traduit(langue, name, captionOf(control)));
    }

    configuration().applyLanguage();

    display().captionSignals(Traduit(langue, QStringLiteral("Entrée"), QString()),
                             Traduit(langue, QStringLiteral("Sortie"), QString()));

    maintenance().applyLanguage();
}

void MainScreen::ListeLangues_Click() {
    AppliqueLangue(currentLanguage(), false);
    EcritConfig(QStringLiteral("Langue"), currentLanguage());

    // The unit list is refilled with the same pairs. The pair shown before is selected again
    // without its handler, which would clear the set range: a language change keeps the
    // values on the page, the curve and the summary. Only a list with no pair yet (the
    // first language) takes pair 1 with its handler.
    setRange().refillLists();

    configuration().captionLossOfSignal();
    captionPages();

    AppliqueInfoBulles(currentLanguage(), ModeAide);
    Donne_Resume(false);
}

void MainScreen::captionPages() {
    for (int i = 0; i < int(PageKeys.size()); ++i)
        Tabulations->setTabText(i, translated(QString::fromLatin1(PageKeys[std::size_t(i)])));
}

void MainScreen::AppliqueInfoBulles(const QString& /*langue*/, bool modeAide) {
    for (QObject* control : std::as_const(controlOrder)) {
        auto* widget = qobject_cast<QWidget*>(control);
        if (!widget)
            continue; // menu entries and timers have no tooltip
        const bool entry = qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QLineEdit*>(widget) ||
                           qobject_cast<QPlainTextEdit*>(widget) ||
                           qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget);
        if (!modeAide || entry)
            widget->setToolTip(QString());
    }
}

void MainScreen::MnuModeAide_Click() {
    ModeAide = !ModeAide;
    MnuModeAide->setChecked(ModeAide);
    AppliqueInfoBulles(currentLanguage(), ModeAide);
}
