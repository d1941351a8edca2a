/*
 * Writes a test's config.xml, completes its list of entries and reads a translation back. A test
 * can pass its entries through withWindowTexts, hand the result to writeCatalogue and, after the
 * program has run, ask catalogueText what the file on disk now holds. Writer and reader share the
 * file name and the layout, in which a message's key comes before its translation.
 */
#pragma once
// config.xml with the catalogue a test needs: languages in order, each with its entries, and
// configuration keys.

#include "app/mainwindow/controls.h"
#include "app/mainwindow/language.h"
#include "app/mainwindow/mainscreen.h"

#include <QDomDocument>
#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

using CatalogueEntries = QList<QPair<QString, QString>>;   // key, translation
using Catalogue = QList<QPair<QString, CatalogueEntries>>; // language name, entries

// Languages and entries keep the order given, while the configuration keys come out sorted, as
// QMap iterates. Keys passed in replace both defaults, so a caller that still wants Langue or
// Splash must include them. Each key becomes an element name unescaped and has to be a valid one.
// The folder must exist, since QFile does not create it.
inline void writeCatalogue(const QString& folder, const Catalogue& languages,
                           const QMap<QString, QString>& keys = {
                               {QStringLiteral("Langue"), QStringLiteral("English")},
                               {QStringLiteral("Splash"), QStringLiteral("False")}}) {
    // Also escapes double quotes, which the NOM attribute below needs, and encodes as the XML
    // header declares.
    const auto escaped = [](const QString& text) { return text.toHtmlEscaped().toUtf8(); };
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tarvix>\n  <Configuration>\n";
    for (auto it = keys.begin(); it != keys.end(); ++it)
        xml += "    <" + it.key().toUtf8() + ">" + escaped(it.value()) + "</" + it.key().toUtf8() +
               ">\n";
    xml += "  </Configuration>\n  <MESSAGES>\n";
    for (const auto& [name, entries] : languages) {
        xml += "    <LANGUE NOM=\"" + escaped(name) + "\">\n";
        for (const auto& [key, text] : entries)
            xml += "      <MESSAGE><TEXTE>" + escaped(key) + "</TEXTE><TRADUCTION>" +
                   escaped(text) + "</TRADUCTION></MESSAGE>\n";
        xml += "    </LANGUE>\n";
    }
    xml += "  </MESSAGES>\n</Tarvix>\n";
    QFile file(folder + QStringLiteral("/config.xml"));
    // WriteOnly truncates, so nothing of an earlier catalogue remains.
    if (file.open(QIODevice::WriteOnly))
        file.write(xml);
}

// entries, then what the window looks up at load and in the summary, each as it shows it: the
// captions by control name, the fixed keys and the summary's own labels. A load step against
// this catalogue learns (and saves) next to nothing.
inline CatalogueEntries withWindowTexts(const CatalogueEntries& entries) {
    CatalogueEntries all = entries;
    // Keys already present, starting with the caller's, so that a test's own translation of "Yes"
    // is not followed by a second entry.
    QSet<QString> keys;
    for (const auto& entry : entries)
        keys.insert(entry.first);
    const auto add = [&](const QString& key, const QString& text) {
        if (!keys.contains(key)) {
            keys.insert(key);
            all.append({key, text});
        }
    };
    // Built only to read the designed captions, before any catalogue text replaces them. Its
    // widgets need a running QApplication.
    const MainScreen screen;
    for (const QObject* control : screen.controls()) {
        const QString name = control->objectName();
        if (hasCaption(control) && !captionLeftAlone(name)) {
            // Each caption is entered twice, under the control's name and under its own text; a
            // caption shared by two controls is added once.
            add(name, captionOf(control));
            add(captionOf(control), captionOf(control));
        }
    }
    QStringList fixed{"Entrée",
                      "Sortie",
                      "TexteSpring",
                      "ConfigurationNotes_Quelm",
                      "ConfigurationNotes_TQV33",
                      "Write Set Range",
                      "Enter Calibration mode",
                      "Cancel Calibration",
                      "Selected Language",
                      "Yes",
                      "No",
                      "Override Setpoint (mA)",
                      "Selected Units",
                      "Calibration Mode",
                      "Turns to Low Point",
                      "Turns to High Point",
                      "High Alarm Active Above (%)",
                      "High Alarm Active Below (%)",
                      "High Alarm Hysteresys (%)",
                      "Low Alarm Active Above (%)",
                      "Low Alarm Active Below(%)",
                      "Low Alarm Hysteresys (%)"};
    // Generic, so that it takes key arrays of any length. The parameter hides the set of the same
    // name above.
    const auto append = [&fixed](const auto& keys) {
        for (const char* key : keys)
            fixed.append(QString::fromLatin1(key));
    };
    append(PageKeys);
    append(LossOfSignalKeys);
    append(QuelmKeys);
    append(StampKeys);
    append(CounterKeys);
    append(RangeActionKeys);
    for (const QString& key : fixed)
        add(key, key);
    return all;
}

// The translation the file holds for key in language, or a null string when it has none.
inline QString catalogueText(const QString& folder, const QString& language, const QString& key) {
    QFile file(folder + QStringLiteral("/config.xml"));
    QDomDocument document;
    // A file that is absent or not well-formed XML gives the same null result as an unknown key.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return QString();
    const QDomNodeList languages = document.elementsByTagName(QStringLiteral("LANGUE"));
    for (int i = 0; i < languages.size(); ++i) {
        const QDomElement element = languages.at(i).toElement();
        if (element.attribute(QStringLiteral("NOM")) != language)
            continue;
        // Goes by position and not by tag: the first child is the key and its next sibling the
        // translation. With duplicate keys the first one wins.
        for (QDomElement m = element.firstChildElement(); !m.isNull(); m = m.nextSiblingElement()) {
            const QDomElement k = m.firstChildElement();
            if (k.text() == key)
                return k.nextSiblingElement().text();
        }
    }
    return QString();
}
