#pragma once
// The product table of the Tarvix-34 variants: the tab-separated file beside the program,
// read into rows of fields, and what a row gives the pages (list text, code, unit pair and
// entry column, valve guidance block, description).

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace products {

inline const QString FileName = QStringLiteral("Tarvix-34-data.csv");
// Far above any real table (a few hundred bytes a product): a larger file is no product table.
constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
// Fields a row always has, whatever its title line holds: 0 code, 1 region, 2 model, 3 and
// 4 descriptions, 5 low end, 6 high end, 7 a number, 8 unit keyword.
constexpr int UsedFields = 9;

// A problem found while reading the file, shown to the user once the file is read.
struct Problem {
    enum Kind {
        NoLineEnd,   // no CR LF at all: nothing is loaded
        NoTab,       // the title line has one field: nothing is loaded
        FewTitles,   // the title line has fewer than nine fields: the rest stay empty
        ExtraFields, // a data line has more fields than the title line: cut
    };
    Kind kind;
    int line = 0; // 1-based line of the file (ExtraFields)
};

struct Table {
    // The first line as read (null when the file has no CR LF).
    QString titleLine;
    // Rows 0 (titles) to L, L being the number of CR LF in the text; row L stays empty. Every
    // other row has as many fields as the title line, and at least UsedFields.
    QVector<QStringList> rows;
    QList<Problem> problems;
};

// Reads the file's text. Lines end with CR LF (text after the last one is not a line);
// fields are separated by TAB. In fields 3 to 7 every "." becomes decimalSeparator (unless
// it is empty), and field 3 loses its double quotes. An empty line repeats the row before,
// so that list positions and rows stay aligned.
Table parseTable(const QString& text, const QString& decimalSeparator);

// The number at the start of a text ("3402 EU" gives 3402, "abc" 0): blanks, a sign,
// digits, a "." and an exponent, as a product code is read.
double leadingNumber(const QString& text);

// The list index (row - 1) of the first product row whose code, the number at the start of
// field 0, equals code; rows as parseTable gives them (row 0 the titles, the last one empty).
// nullopt when no product has that code.
std::optional<int> indexOfCode(const QVector<QStringList>& rows, int code);

// The product list's text of a row: fields 0, 1 and 2, each followed by a blank.
QString itemText(const QStringList& row);

// The unit pair and the entry column (1 first unit, 0 second) of a unit keyword, compared
// without outer blanks and in upper case; nullopt for a keyword outside the list.
struct UnitChoice {
    int pair;
    int column;
};
std::optional<UnitChoice> unitChoice(const QString& keyword);

// The valve guidance block of a row (0 metric small, 1 metric large, 2 imperial small,
// 3 imperial large), by its model and region texts; nullopt when the model is neither.
std::optional<int> guidanceBlock(const QStringList& row);

// The description of a row under the titles: one line per title field, "title TAB TAB value"
// (one TAB after field 4's title), field 7 shown "0.00" when it is a number, lines ended by
// CR LF.
QString description(const QStringList& titles, const QStringList& row);

} // namespace products
