#pragma once
// The loader's option line: "key=value" or bare-key tokens separated by ";", keys without
// regard to case, later tokens overriding earlier ones, and the load step that turns it and
// the parameter file into the run options or into the messages that end the program.

#include "loader/parameters/parameterfile.h"
#include "loader/runoptions.h"
#include "platform/ui/desktop.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace loader {

// Cuts the first token off str: str is first trimmed of blanks; the result is the text
// before the first delim, str keeps the text after it. Without delim the whole of str is
// the result and str becomes empty.
QString GetToken(QString& str, const QString& delim);

// The text shown for an empty option line.
QString usageText();
// The tab stop, in columns of a fixed-pitch font, at which the usage text's columns line up:
// options of 11 to 14 characters are followed by one TAB, shorter ones by two, so that with a
// stop every 12 columns every description starts at column 24.
constexpr int UsageTabColumns = 12;

// On Linux the option line arrives as the program's arguments: they are joined with one
// blank, so the line reads the same whether it came as one argument or several.
QString optionLineFromArguments(const QStringList& arguments);

struct LoaderMessage {
    QString text;
    platform::Icon icon = platform::Icon::None;
    int tabColumns = 0; // > 0: a text in TAB columns, shown in the fixed-pitch font
    bool operator==(const LoaderMessage&) const = default;
};

struct LoadResult {
    bool proceed = false; // the window opens and the run starts
    RunOptions options;
    QList<LoaderMessage> messages; // every box of the load step, in order
};

// The load step: reads commandLine against the parameter file (nullptr: the file is
// missing) and checks the result in order; the last message of a refused line is the one
// that ends the program.
LoadResult loadRunOptions(const QString& commandLine, const ProfileFile* parameterFile);

} // namespace loader
