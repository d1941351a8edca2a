#pragma once
// config.xml beside the program: configuration keys and the text catalogue.

#include <QString>
#include <QVariant>

class QComboBox;

// The text of a key under a Configuration element, or QVariant(false) when there is none.
QVariant LitConfig(const QString& key, const QString& path = QString());
void EcritConfig(const QString& key, const QVariant& value, const QString& path = QString());
bool LitSplash();
bool LitMaintenance();
QString Traduit(const QString& langue, const QString& texte, const QString& defaut = QString());
void RemplitLangues(QComboBox* liste, const QString& langue);
