// The product table: reading the file beside the program, the product list and the choice
// of a product, and the layout of the product-dependent controls by device type.

#include "app/settings/producttable.h"

#include "app/link/general.h"
#include "app/link/numbers.h"
#include "app/mainwindow/mainscreen.h"
#include "app/settings/units.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <cmath>

namespace products {

namespace {

// parseTable splits the file on this pair and description ends its lines with it. A lone LF ends
// no line and stays inside its field.
const QString CrLf = QStringLiteral("\r\n");

// Works in place and tolerates short rows. With a comma as separator, a field 3 of "1.5" in quotes
// becomes 1,5 without them; fields 4 to 7 only have their dots replaced.
void normalise(QStringList& fields, const QString& decimalSeparator) {
    if (fields.size() > 3)
        fields[3].remove(QLatin1Char('"'));
    // Replacing the dot by an empty text would join the digits and turn 1.5 into 15.
    if (decimalSeparator.isEmpty())
        return;
    for (int j = 3; j <= 7 && j < fields.size(); ++j)
        fields[j].replace(QLatin1Char('.'), decimalSeparator);
}

} // namespace

// Row i holds line i + 1 of the file: row 0 the titles, then the products, then one empty row. A
// title line and two products, each ended by CR LF, split into four elements, so the products are
// rows 1 and 2. Text after the last CR LF is not read. The two early returns leave rows empty,
// which tells the caller that there is no table to take over.
Table parseTable(const QString& text, const QString& decimalSeparator) {
    Table table;
    const QStringList lines = text.split(CrLf);
    if (lines.size() < 2) {
        table.problems.append(Problem{Problem::NoLineEnd});
        return table;
    }
    // Set before the TAB check, so the caller can show the title line even when no rows follow.
    table.titleLine = lines[0];
    const qsizetype titleCount = lines[0].split(QLatin1Char('\t')).size();
    if (titleCount < 2) {
        table.problems.append(Problem{Problem::NoTab});
        return table;
    }
    if (titleCount < UsedFields)
        table.problems.append(Problem{Problem::FewTitles});
    // Rows are padded to at least UsedFields, so a short title line still gives rows in which the
    // used fields exist, though empty.
    const qsizetype width = qMax<qsizetype>(titleCount, UsedFields);

    // The last element is what follows the last CR LF: it is no line, and its row stays empty.
    const qsizetype last = lines.size() - 1;
    table.rows.resize(last + 1);
    QStringList previous;
    for (qsizetype i = 0; i < last; ++i) {
        QStringList row;
        // A blank line repeats the row before it, already cleaned and padded, so row numbers keep
        // matching line numbers.
        if (lines[i].isEmpty()) {
            row = previous;
        } else {
            row = lines[i].split(QLatin1Char('\t'));
            // The cut uses the real title count, not the padded width, and comes before the
            // padding. The reported line number counts from 1.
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

// Reads the number a text begins with and ignores what follows; the decimal sign is the dot
// whatever the regional settings. "  -3.5 kg" gives -3.5, "12,5" gives 12 and "abc" gives 0, so a
// result of 0 does not prove that a number was there.
double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    // isDigit also accepts the digits of other scripts; the test below 128 keeps only 0 to 9.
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
    // A sign or a dot alone is no number.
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
        // "2e" keeps its end before the letter and gives 2, while "2e3x" takes the exponent in and
        // gives 2000.
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    // A number too large for a double, such as 1e999, also gives 0.
    return ok && std::isfinite(value) ? value : 0;
}

// Each of the three fields is followed by a space, the last one included. value() gives an empty
// text for a missing field, so a short row is no error.
QString itemText(const QStringList& row) {
    QString text;
    for (int j = 0; j < 3; ++j)
        text += row.value(j) + QLatin1Char(' ');
    return text;
}

// The pair is the entry of the unit list, the column the box of that pair which takes the values.
// GPM and L/S share pair 0 and differ only in column. Case and outer spaces do not matter: " psi "
// gives pair 1, column 1.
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

// The result is an index into TablesGuidage, from 0 to 3. The region test and the model tests are
// case-sensitive.
std::optional<int> guidanceBlock(const QStringList& row) {
    const QString region = row.value(1);
    const QString model = row.value(2);
    const bool metric = region.contains(QLatin1String("EU"));
    // The longer name must be tested first, because "Quelm-34L" also contains "Quelm-34". An EU
    // row with the L model gives 1; in the other order it would give 0.
    if (model.contains(QLatin1String("Quelm-34L")))
        return metric ? 1 : 3;
    if (model.contains(QLatin1String("Quelm-34")))
        return metric ? 0 : 2;
    return std::nullopt;
}

// Writes one line per title, so the titles decide the length and a value missing from the row
// stays empty. Title 4 is followed by one TAB, the others by two.
QString description(const QStringList& titles, const QStringList& row) {
    QString text;
    for (qsizetype j = 0; j < titles.size(); ++j) {
        QString value = row.value(j);
        if (j == 7) {
            // Field 7 is shown with two decimals when it reads as a number; otherwise its text is
            // kept as it is.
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

// ---- The product list of the main window ----------------------------------------------------

void MainScreen::ChargeTableIdProduits() {
    const QString separator = LitInfoLocale(systemDefaultLcid(), LOCALE_SMONDECIMALSEP);
    const QString path = platform::programFolder() + QLatin1Char('/') + products::FileName;
    // No file: no product to choose, and nothing to say (the devices without product table
    // never need one).
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        platform::messageBox(
            translated(QStringLiteral("The product table %1 cannot be read; no product can be "
                                      "chosen."))
                .arg(products::FileName),
            platform::Buttons::Ok, platform::Icon::Exclamation);
        return;
    }
    // The bytes are decoded with the system's local 8-bit encoding, so accented letters depend on
    // how the file was saved.
    const QString text = QString::fromLocal8Bit(file.readAll());
    if (text.isEmpty())
        return;

    const products::Table table = products::parseTable(text, separator);
    if (!table.titleLine.isNull())
        TextIdProduit->setPlainText(table.titleLine);
    // When parsing gave no rows, the table and the list already in place are kept.
    if (!table.rows.isEmpty()) {
        TableIdProduits = table.rows;
        // Filling the list chooses nothing: no product is applied until one is chosen.
        const QSignalBlocker quiet(ListID);
        ListID->clear();
        // Row 0 holds the titles and the last row is the empty one, so both are skipped: four rows
        // give two entries. Entry k is therefore row k + 1, which chosenProductRow and
        // IndexIdProduit rely on.
        for (qsizetype i = 1; i + 1 < TableIdProduits.size(); ++i)
            ListID->addItem(products::itemText(TableIdProduits[i]));
        ListID->setCurrentIndex(-1);
    }

    // The problems are gathered first, so the user gets one box with a line for each.
    QStringList told;
    for (const products::Problem& problem : table.problems) {
        switch (problem.kind) {
        case products::Problem::NoLineEnd:
            told << translated(QStringLiteral("The product table %1 has no line ended by CR LF; "
                                              "no product can be chosen."))
                        .arg(products::FileName);
            break;
        case products::Problem::NoTab:
            told << translated(QStringLiteral("The title line of the product table %1 has no "
                                              "TAB; no product can be chosen."))
                        .arg(products::FileName);
            break;
        case products::Problem::FewTitles:
            told << translated(QStringLiteral("The title line of the product table %1 has fewer "
                                              "than nine fields; the missing fields stay empty."))
                        .arg(products::FileName);
            break;
        case products::Problem::ExtraFields:
            // The first arg fills %1, the lowest marker, although %2 stands earlier in the text.
            told << translated(QStringLiteral("Line %2 of the product table %1 has more fields "
                                              "than its title line; the extra fields are left "
                                              "out."))
                        .arg(products::FileName)
                        .arg(problem.line);
            break;
        }
    }
    if (!told.isEmpty())
        platform::messageBox(told.join(QLatin1Char('\n')), platform::Buttons::Ok,
                             platform::Icon::Exclamation);
}

// Gives the index in the list, not the row in the table: a code found in row 3 returns 2. The
// first match wins.
std::optional<int> MainScreen::IndexIdProduit(int Code) const {
    for (qsizetype k = 1; k + 1 < TableIdProduits.size(); ++k)
        if (products::leadingNumber(TableIdProduits[k].value(0)) == Code)
            return int(k - 1);
    return std::nullopt;
}

// With nothing chosen, currentIndex is -1 and the result is 0, the title row.
int MainScreen::chosenProductRow() const {
    return ListID->currentIndex() + 1;
}

void MainScreen::ListID_Click() {
    // The set-range checks stay quiet while the product fills the boxes.
    ControleSaisie = false;
    // The guard also covers the early returns below; without it they would leave the checks
    // switched off.
    const auto checksBack = qScopeGuard([this] { ControleSaisie = true; });

    AdapteChoixProduit();

    const int r = chosenProductRow();
    if (TableIdProduits.isEmpty() || r >= TableIdProduits.size())
        return;
    const QStringList row = TableIdProduits[r];
    TextIdProduit->setPlainText(products::description(TableIdProduits[0], row));

    const std::optional<products::UnitChoice> unit = products::unitChoice(row.value(8));
    if (!unit)
        return;
    // Pair and column are set before the boxes are filled, since filling a box starts a
    // conversion. A PSI row selects pair 1 and writes fields 6 and 5 into the boxes of column 1.
    units::assignListIndex(ListeUnites, unit->pair);
    IndexFocus = unit->column;
    // Each box converts its value into the other unit's box.
    ValeurEtalonnageHaut[std::size_t(unit->column)]->setText(row.value(6));
    ValeurEtalonnageBas[std::size_t(unit->column)]->setText(row.value(5));
}

// Runs on a product choice and also from Brushless_Click when the box is off. As setBrushless can
// start that handler, a call may nest inside another, so each step here must bear being repeated.
void MainScreen::AdapteChoixProduit() {
    const bool quelm = etype == TYPE_QUELM || etype == TYPE_QUELM_PB;
    const bool tarvix34 = etype == TYPE_TARVIX_34;

    ListID->setVisible(tarvix34);
    // Brushless_Click runs here when the box changes; what follows overrides its layout.
    setBrushless(quelm);
    texteSpring->setVisible(!quelm && !tarvix34);
    if (!tarvix34)
        TextChoice2->hide();
    for (QRadioButton* option : choice)
        option->hide();
    // A TYPE_TARVIX_34 device falls through both branches and keeps the list as it stands.
    if (quelm)
        ListeVanne->show();
    else if (!tarvix34)
        ListeVanne->hide();
    if (!tarvix34)
        return;

    TextIdProduit->show();
    TexteGuidance->hide();
    const int r = chosenProductRow();
    // Without a product table there is no product to guide: no guidance table.
    const std::optional<int> block =
        r < TableIdProduits.size() ? products::guidanceBlock(TableIdProduits[r]) : std::nullopt;
    if (block) {
        // The valve guidance option is chosen again, which runs its click.
        units::assignOption(choice[1]);
        TextChoice2->show();
        TextChoice2->setPlainText(TablesGuidage[std::size_t(*block)]);
    } else {
        TextChoice2->hide();
    }
    // Hidden last, whichever branch ran, because choice_Click shows both texts for an option other
    // than 1.
    texteSpring->hide();
    TexteGuidance->hide();
}

void MainScreen::choice_Click(int Index) {
    TextChoice2->setVisible(Index == 1);
    texteSpring->setVisible(Index != 1);
    TexteGuidance->setVisible(Index != 1);
}
