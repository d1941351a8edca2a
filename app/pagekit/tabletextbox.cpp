#include "app/pagekit/tabletextbox.h"

#include <QFontMetricsF>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {

// The fields of a row, a run of TABs being one separator, and the length of each run.
struct Row {
    QStringList fields;
    QList<int> runs; // runs[i]: TABs between fields i and i + 1
};

Row rowOf(const QString& text) {
    Row row;
    QString field;
    int run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            ++run;
            continue;
        }
        if (run > 0) {
            row.fields << field;
            row.runs << run;
            field.clear();
            run = 0;
        }
        field += c;
    }
    row.fields << field;
    if (run > 0) { // TABs at the end of the row: a last, empty field
        row.runs << run;
        row.fields << QString();
    }
    return row;
}

} // namespace

TableTextBox::TableTextBox(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    // A table only shows what the program puts in it.
    setReadOnly(true);
    // The columns are a matter of display: laying them out is no edit to undo.
    document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChanged, this, &TableTextBox::lineUpColumns);
}

void TableTextBox::lineUpColumns() {
    if (liningUp)
        return;
    const QScopedValueRollback guard(liningUp, true);
    const QFontMetricsF metrics(document()->defaultFont());
    const qreal gap = 2 * metrics.horizontalAdvance(QLatin1Char(' '));

    QList<Row> rows;
    QList<qreal> widths; // of every column that a TAB ends
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        rows << rowOf(b.text());
        const Row& row = rows.last();
        for (int i = 0; i < row.runs.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            widths[i] = std::max(widths[i], metrics.horizontalAdvance(row.fields[i]));
        }
    }
    QList<qreal> columnStarts{0};
    for (qreal w : std::as_const(widths))
        columnStarts << columnStarts.last() + w + gap;

    int r = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next(), ++r) {
        // The TABs of a run stop just short of the next column, the last one on it.
        QList<QTextOption::Tab> stops;
        for (int i = 0; i < rows[r].runs.size(); ++i) {
            const int run = rows[r].runs[i];
            for (int j = run - 1; j >= 0; --j)
                stops << QTextOption::Tab(columnStarts[i + 1] - j * 0.25, QTextOption::LeftTab);
        }
        QTextBlockFormat format = b.blockFormat();
        if (format.tabPositions() == stops)
            continue;
        format.setTabPositions(stops);
        QTextCursor(b).setBlockFormat(format);
    }
}
