#pragma once
// Modification stamps (TraceModification): a 32-byte record of the external area, the device
// date of the action (4 bytes, least significant first), then the PC-and-user name in 28
// ANSI characters padded with blanks.

#include <QByteArray>
#include <QString>

// The PC-and-user name: computer "_" user, each up to its first null character, cut to 28
// characters and then stripped of blanks at both ends.
QString userComputerName(const QString& computer, const QString& user);

// The 28 bytes that hold a name: its characters in the ANSI code page (a character the
// code page lacks becomes "?"), then blanks.
QByteArray stampNameBytes(const QString& name);
// The text of stored name bytes, trailing blanks included.
QString stampNameText(const QByteArray& bytes);

// The caption of a stamp label: the date text, a blank and the name.
QString stampCaption(const QString& dateText, const QString& name);
// The caption of an empty record.
inline const QString StampEmptyCaption = QStringLiteral("..");
