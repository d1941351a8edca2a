#pragma once
// Files written beside the program: whole or not at all.

#include <QByteArray>
#include <QString>

// Replaces the file at path by bytes, or leaves it as it was; false and a reason otherwise.
bool saveWhole(const QString& path, const QByteArray& bytes, QString* reason);
// Adds bytes at the end of the file at path (creating it) in one write, or leaves it as it
// was; the file is opened for appending, never rewritten.
bool appendWhole(const QString& path, const QByteArray& bytes, QString* reason);
