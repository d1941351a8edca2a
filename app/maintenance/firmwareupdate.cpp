// The firmware-update checks: the HEX file's name and version against the device type, and
// the loader's option line. No widget here: the launch from the main window is in
// firmwareupdatelaunch.cpp.

#include "app/maintenance/firmwareupdate.h"

#include "platform/ui/desktop.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace firmwareupdate {

namespace {

// True only for one or more ASCII digits. Empty text fails, so a file name that yields no version
// digits is refused as an invalid number.
bool allDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Leaves both texts of the verdict empty. The invalid-number case in check builds its verdict by
// hand instead, because its DigitsFirst layout goes with the digits that were found.
Verdict refused(const char* message, Layout layout = Layout::PathFirst) {
    return {Refusal{QString::fromUtf8(message), layout}, QString(), QString()};
}

} // namespace

QString fileNameOf(const QString& path) {
    // Either kind of slash ends the folder part. With neither, both searches give -1 and the whole
    // path is kept.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

// Takes the last four characters to be the extension. For TARVIX_V2.70.hex the marker is at 6, so
// 16 - 4 - 8 = 4 characters are taken from index 8: "2.70", which becomes "270".
QString versionDigits(const QString& fileName) {
    const qsizetype marker = fileName.indexOf(QLatin1String("_V"));
    const qsizetype from = marker >= 0 ? marker + 2 : 1;
    const qsizetype count = fileName.size() - 4 - from;
    // "_V" within the extension leaves no digits.
    QString digits = count > 0 ? fileName.mid(from, count) : QString();
    digits.remove(QLatin1Char('.'));
    return digits;
}

// The checks run from general to specific: name, number, lowest version, product against device
// type, then version against device type. The first one that fails decides the message, and the
// family is set only when all have passed.
Verdict check(const QString& path, int etype) {
    const QString name = fileNameOf(path);
    const QString upper = name.toUpper();
    if (!upper.contains(QLatin1String("TARVIX_V")) && !upper.contains(QLatin1String("QUELMAR_V")))
        return refused("Invalid File Name (TARVIX_VX.XX.hex or QUELMAR_VX.XX.hex)");

    Verdict v;
    v.digits = versionDigits(name);
    bool number = allDigits(v.digits);
    // The conversion clears number again when the digits overflow 64 bits, so an overlong version
    // is refused like one with letters.
    const qlonglong version = number ? v.digits.toLongLong(&number) : 0;
    if (!number) {
        v.refusal = Refusal{QStringLiteral("Invalid Version Number"), Layout::DigitsFirst};
        return v;
    }
    // With the dots gone, versions compare as plain integers and need two decimals: 2.7 becomes 27
    // and is refused here.
    if (version < 270)
        return refused("This version number is lower than version Number 2.70, you need "
                       "TARVIX_V2.70.hex or QUELMAR_V2.70.hex or higher");

    if ((etype == 6 || etype == 24) && upper.contains(QLatin1String("QUELMAR")))
        return refused("Invalid File Name (QUELMAR_VX.XX.hex)");
    if (etype >= 7 && etype <= 9 && upper.contains(QLatin1String("TARVIX")))
        return refused("Invalid File Name (TARVIX_VX.XX.hex)");

    if (etype == 24 && version < 311)
        return refused("This version number is lower than version Number 3.11, you need "
                       "TARVIX_V3.11.hex or higher");
    // Type 24 below 311 has already been refused, so only type 24 leaves with Tarvix34 and it
    // never gets the other family.
    if (version >= 300) {
        if (etype == 6)
            return refused("You can't update an TQV33 with this TQV34 firmware,you need "
                           "TARVIX_V2.7X or higher");
        if (etype != 24)
            return refused("You can't update an Quelm with this TQV34 firmware,you need "
                           "TARVIX_V2.7X or higher");
        v.family = QStringLiteral("Tarvix34");
    } else {
        v.family = QStringLiteral("Tarvix");
    }
    return v;
}

QStringList loaderArguments(const QString& language, const QString& family, std::uint32_t usbId,
                            const QString& path, const QString& digits) {
    // The loader reads no language, and a ";" in its name would start an option of its own.
    QString languageText = language;
    languageText.remove(QLatin1Char(';'));
    // The multi-argument arg fills all places in one pass, so a %1 inside the path stays as it is.
    // The path is not altered here; pathFitsOptionLine tells beforehand whether it can stand in
    // the line.
    return {QStringLiteral("LANGUE=") + languageText,
            QStringLiteral(";device=%1;try_both;USBID=%2;prg=%3;firmware=%4")
                .arg(family, QString::number(usbId), path, digits)};
}

bool pathFitsOptionLine(const QString& path) {
    // The loader cuts its options at ";" and takes the blanks off both ends of a value.
    return !path.contains(QLatin1Char(';')) && !path.startsWith(QLatin1Char(' ')) &&
           !path.endsWith(QLatin1Char(' '));
}

QString loaderProgram() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("flashwick.exe");
#else
    const QString name = QStringLiteral("flashwick");
#endif
    // A loader in the program folder wins over the one beside the executable. That second path is
    // returned without a check that the file exists, so the caller must expect the start to fail.
    const QString besideData = platform::programFolder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(besideData))
        return besideData;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

} // namespace firmwareupdate
