// The product table: the file beside the program read into rows, and what a row gives the
// pages. No widget here: the product list of the main window is in productlist.cpp.

#include "app/setrange/producttable.h"

#include "app/numbers/numbers.h"

#include <cmath>

namespace products {

namespace {

// Reads the product file's text into rows of equal width and answers questions about single rows
// without keeping any state. parseTable comes first: the lookups rely on its layout, with the
// titles in row 0, an empty last row and products between them. Problems are collected in the
// table rather than shown, so the caller decides what to tell the user. The row readers take
// missing fields as empty text, so a short or empty row does them no harm.
const QString CrLf = QStringLiteral("\r\n");

void normalise(QStringList& fields, const QString& decimalSeparator) {
    if (fields.size() > 3)
        fields[3].remove(QLatin1Char('"'));
    // An empty separator would delete the points and turn "12.5" into "125".
    if (decimalSeparator.isEmpty())
        return;
    for (int j = 3; j <= 7 && j < fields.size(); ++j)
        fields[j].replace(QLatin1Char('.'), decimalSeparator);
}

} // namespace

Table parseTable(const QString& text, const QString& decimalSeparator) {
    Table table;
    const QStringList lines = text.split(CrLf);
    if (lines.size() < 2) {
        table.problems.append(Problem{Problem::NoLineEnd});
        return table;
    }
    // Kept before the title check, so the caller can still show the line when no rows are loaded.
    table.titleLine = lines[0];
    const qsizetype titleCount = lines[0].split(QLatin1Char('\t')).size();
    if (titleCount < 2) {
        table.problems.append(Problem{Problem::NoTab});
        return table;
    }
    if (titleCount < UsedFields)
        table.problems.append(Problem{Problem::FewTitles});
    const qsizetype width = qMax<qsizetype>(titleCount, UsedFields);

    // The last element is what follows the last CR LF: it is no line, and its row stays empty.
    const qsizetype last = lines.size() - 1;
    // "T CR LF A CR LF" splits into three elements: rows 0 and 1 are filled and row 2 stays empty.
    // Loops over products therefore stop one short of the size.
    table.rows.resize(last + 1);
    QStringList previous;
    for (qsizetype i = 0; i < last; ++i) {
        QStringList row;
        if (lines[i].isEmpty()) {
            // previous is already filled here, because a title line without a TAB has returned
            // above. An empty line right after the titles repeats the titles.
            row = previous;
        } else {
            row = lines[i].split(QLatin1Char('\t'));
            // Compared with the title count, not with width: under five titles, a line of seven
            // fields is cut to five, then padded to nine.
            if (row.size() > titleCount) {
                table.problems.append(Problem{Problem::ExtraFields, int(i + 1)});
                row = row.mid(0, titleCount);
            }
            normalise(row, decimalSeparator);
            while (row.size() < width)
                row.append(QString());
        }
        table.rows[i] = row;
        previous = row;
    }
    return table;
}

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the point count, so ".5" and "5." are numbers while "-" and "."
    // give 0.
    if (digits == 0)
        return 0;
    qsizetype end = i;
    // An exponent counts only with its digits.
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        // "3402EU" stops before the E and gives 3402, while "12E3" gives 12000.
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

std::optional<int> indexOfCode(const QVector<QStringList>& rows, int code) {
    // Skips the titles and the empty last row. A product whose field 0 starts with no number
    // counts as code 0, and the first match wins.
    for (qsizetype k = 1; k + 1 < rows.size(); ++k)
        if (leadingNumber(rows[k].value(0)) == code)
            return int(k - 1);
    return std::nullopt;
}

QString itemText(const QStringList& row) {
    QString text;
    for (int j = 0; j < 3; ++j)
        text += row.value(j) + QLatin1Char(' ');
    return text;
}

std::optional<UnitChoice> unitChoice(const QString& keyword) {
    static const struct {
        const char* keyword;
        UnitChoice choice;
    } known[] = {{"GPM", {0, 1}}, {"L/S", {0, 0}},   {"BAR", {1, 0}},  {"PSI", {1, 1}},
                 {"MHD", {2, 0}}, {"METER", {3, 0}}, {"FEET", {3, 1}}, {"%", {4, 1}}};
    const QString key = keyword.trimmed().toUpper();
    for (const auto& k : known)
        if (key == QLatin1String(k.keyword))
            return k.choice;
    return std::nullopt;
}

std::optional<int> guidanceBlock(const QStringList& row) {
    const QString region = row.value(1);
    const QString model = row.value(2);
    const bool metric = region.contains(QLatin1String("EU"));
    // The longer name is tested first because it also contains "Quelm-34". A region without "EU",
    // even an empty one, counts as imperial.
    if (model.contains(QLatin1String("Quelm-34L")))
        return metric ? 1 : 3;
    if (model.contains(QLatin1String("Quelm-34")))
        return metric ? 0 : 2;
    return std::nullopt;
}

QString description(const QStringList& titles, const QStringList& row) {
    QString text;
    for (qsizetype j = 0; j < titles.size(); ++j) {
        QString value = row.value(j);
        if (j == 7) {
            // Text that is not a number is shown as it stands.
            if (const std::optional<double> number = textToNumber(value))
                value = formatNumber(*number, QStringLiteral("0.00"));
        }
        text += titles[j] + QLatin1Char('\t');
        if (j != 4)
            text += QLatin1Char('\t');
        text += value + CrLf;
    }
    return text;
}

} // namespace products
