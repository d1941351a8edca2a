#pragma once
// The firmware-update launch: the HEX file's name and version checked against the device
// type, and the option line with which the loader is started.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace firmwareupdate {

// How a refusal reads: the file's full path, " : ", a line break and the message; or the
// version digits, " : " and the message.
enum class Layout { PathFirst, DigitsFirst };

struct Refusal {
    QString message; // catalogue key
    Layout layout = Layout::PathFirst;
};

struct Verdict {
    std::optional<Refusal> refusal;
    QString family; // the loader's device option: "Tarvix34" or "Tarvix"
    QString digits; // the version digits of the file name, "311"
};

// The part of a path after its last "\" or "/".
QString fileNameOf(const QString& path);

// The characters after the first "_V" (from the second character when there is none) up to
// the last four (the extension), every "." removed.
QString versionDigits(const QString& fileName);

// The file at path checked against the device type etype.
Verdict check(const QString& path, int etype);

// The loader's option line as program arguments, which the loader joins with one blank:
// "LANGUE=<language> ;device=<family>;try_both;USBID=<id>;prg=<path>;firmware=<digits>".
// A ";" in the language is left out: the loader ignores the language, and the ";" would give
// it an option of its own.
QStringList loaderArguments(const QString& language, const QString& family, std::uint32_t usbId,
                            const QString& path, const QString& digits);

// False when the option line cannot carry the path to the loader as it is: a ";" (it
// separates the options) or a blank at either end (the loader trims its values).
bool pathFitsOptionLine(const QString& path);

// The loader program beside the main program.
QString loaderProgram();

} // namespace firmwareupdate
