// Fuzzes the product table reader on arbitrary file bytes, with a "." and a "," locale: no
// crash; a table that loads has one row per CR LF plus the empty last row, every other row as
// wide as the title line (nine fields at least); fields 3-7 carry the locale's separator and
// field 3 no quote; the lookup by code finds the first product with that code; the list
// text, unit choice, guidance block and description keep their shapes.

#include "app/setrange/producttable.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkTable(const QString& text, const QString& separator) {
    const products::Table table = products::parseTable(text, separator);
    const QString crLf = QStringLiteral("\r\n");
    for (const products::Problem& p : table.problems)
        if (p.kind == products::Problem::NoLineEnd || p.kind == products::Problem::NoTab) {
            check(table.rows.isEmpty());
            return;
        }
    const qsizetype lines = text.count(crLf);
    check(lines >= 1 && table.rows.size() == lines + 1);
    check(table.rows.back().isEmpty());
    check(table.titleLine == text.left(text.indexOf(crLf)));
    const qsizetype titles = table.titleLine.count(QLatin1Char('\t')) + 1;
    const qsizetype width = std::max<qsizetype>(titles, products::UsedFields);
    const bool replaced = !separator.isEmpty() && !separator.contains(QLatin1Char('.'));

    const QVector<QStringList>& rows = table.rows;
    for (qsizetype k = 0; k + 1 < rows.size(); ++k) {
        const QStringList& row = rows[k];
        check(row.size() == width);
        check(!row[3].contains(QLatin1Char('"')));
        for (int j = 3; j <= 7; ++j)
            check(!replaced || !row[j].contains(QLatin1Char('.')));
        // Field 3 alone may hold a CR LF: a lone CR and LF with quotes between them.
        for (qsizetype j = 0; j < row.size(); ++j)
            check(!row[j].contains(QLatin1Char('\t')) && (j == 3 || !row[j].contains(crLf)));
        if (k == 0)
            continue;

        check(products::itemText(row) ==
              row[0] + QLatin1Char(' ') + row[1] + QLatin1Char(' ') + row[2] + QLatin1Char(' '));
        const double code = products::leadingNumber(row[0]);
        check(std::isfinite(code));
        if (code == std::floor(code) && code >= std::numeric_limits<int>::min() &&
            code <= std::numeric_limits<int>::max()) {
            const std::optional<int> index = products::indexOfCode(rows, int(code));
            check(index && *index >= 0 && *index <= k - 1);
            check(products::leadingNumber(rows[*index + 1][0]) == code);
        }
        if (const auto unit = products::unitChoice(row[8]))
            check(unit->pair >= 0 && unit->pair <= 4 && (unit->column == 0 || unit->column == 1));
        if (const auto block = products::guidanceBlock(row))
            check(*block >= 0 && *block <= 3);
        // One line per title, each ended by CR LF.
        const QString description = products::description(rows[0], row);
        check(description.count(crLf) ==
              rows[0].size() + rows[0][3].count(crLf) + row[3].count(crLf));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The file is text in the system's code page: UTF-8 here.
    const QString text = QString::fromLocal8Bit(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    checkTable(text, QStringLiteral("."));
    checkTable(text, QStringLiteral(","));
    checkTable(text, QString());
    return 0;
}
