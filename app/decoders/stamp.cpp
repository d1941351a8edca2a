/*
 * Builds the name and caption of a modification stamp and converts the name to and from its
 * fixed-width byte field.
 */
#include "app/decoders/stamp.h"

#include "app/decoders/memorymap.h"

namespace {

QString upToNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString userComputerName(const QString& computer, const QString& user) {
    const QString joined = upToNull(computer) + QLatin1Char('_') + upToNull(user);
    // Cutting comes before trimming, so a blank left at the cut goes too; the result can be
    // shorter than the field.
    return trimBlanks(joined.left(memmap::StampNameLength));
}

QByteArray stampNameBytes(const QString& name) {
    QByteArray bytes = name.left(memmap::StampNameLength).toLatin1();
    // Latin-1 yields one byte per character, so this count cannot go negative: 10 characters get
    // 18 blanks.
    bytes.append(memmap::StampNameLength - bytes.size(), ' ');
    return bytes;
}

QString stampNameText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

QString stampCaption(const QString& dateText, const QString& name) {
    return dateText + QLatin1Char(' ') + name;
}
