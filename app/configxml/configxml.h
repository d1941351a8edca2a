#pragma once
// config.xml beside the program: configuration keys and the text catalogue.
//
// Keys are elements whose parent is an element named Configuration anywhere in the
// document (the first in document order counts). The catalogue is every child of the
// document element named MESSAGES in any case; its children are languages, each with a
// NOM attribute (any case) naming it, and their children are entries: the first child
// element holds the key text, the second the translation. Whitespace-only text between
// elements is dropped on reading; comments and other odd nodes are passed over.
//
// Every operation sees the file as it is on disk at that moment, so a hand edit takes
// effect at the next call; the parsed document is reused only while the file's content is
// byte for byte the one it was parsed from. Saves replace the file whole or not at all and
// write UTF-8; a save that fails leaves the file as it was, and no operation reports it.
//
// A file that is missing or cannot be parsed, or whose elements are nested deeper than
// MostNestedElements, is reported once, in a message box naming the file and the error; the
// operations then go on with their defaults (keys read as missing, texts untranslated) and
// never write over the file.
//
// Every path argument may be empty: config.xml in the program folder.

#include <QString>
#include <QStringList>
#include <QVariant>

// The deepest nesting of elements a config.xml may have: far beyond its own few levels
// (catalogue, language, entry, text), far below what would cost the program its stack.
constexpr int MostNestedElements = 64;

// config.xml in the program folder.
QString configFilePath();

// The text of the key, or QVariant(false) (not a text) when there is none: a missing key
// reads as False taken as a Boolean and as 0 taken as an Integer.
QVariant LitConfig(const QString& key, const QString& path = QString());
// Sets the text of an existing key to the text form of value ("True"/"False", numbers in
// their plain form such as "272") and saves. A missing key is not created and the file is
// not touched. True when the file was saved.
bool EcritConfig(const QString& key, const QVariant& value, const QString& path = QString());

// A configuration value read as a Boolean: "True" or "False" in any case, or a number
// (0 is False); fallback when the key is missing or holds anything else.
bool configBoolean(const QVariant& value, bool fallback);
// A configuration value read as a whole number; fallback when the key is missing or does
// not hold a whole number in the int range.
int configInteger(const QVariant& value, int fallback);

bool LitSplash();      // key Splash; True when missing
bool LitMaintenance(); // key Maintenance; False when missing

// The translation of texte in the language langue (case ignored). Entries match when their
// key equals texte ignoring case and surrounding blanks. A text the language lacks is
// learned: the language's first entry is copied with texte as key and defaut (texte when
// defaut is empty) as translation, appended to every language element of that name, saved,
// and returned. Without a language of that name the text comes back unchanged. Nothing is
// learned where it cannot be done soundly (a language without a well-formed first entry, a
// text holding characters XML cannot store). The result is plain text: show it as such.
QString Traduit(const QString& langue, const QString& texte, const QString& defaut = QString());

// Every language name of the catalogue, in document order (a language element with more
// than one NOM attribute gives each of them); none when the file cannot be used.
QStringList languageNames();
