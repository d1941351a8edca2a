/*
 * Builds the fixed texts that pages show as guidance and splits a unit pair's list text into its
 * two names. The tables go through one helper that joins cells and lines, the running texts
 * through another that ends each line. Nothing is cached or shared but the line break constant, so
 * each call returns fresh strings.
 */
#include "app/setrange/units.h"

#include <QComboBox>
#include <QRadioButton>
#include <QStringList>

namespace units {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Lines of TAB-separated cells.
QString table(std::initializer_list<QStringList> lines, bool finalLineBreak) {
    // Lines are gathered first so that the join puts breaks only between them: six lines get five,
    // and finalLineBreak adds a sixth. An empty cell keeps its tab, so "50", "", "0.59" gives two
    // tabs in a row before 0.59.
    QStringList joined;
    for (const QStringList& cells : lines)
        joined.append(cells.join(QLatin1Char('\t')));
    QString text = joined.join(CrLf);
    if (finalLineBreak)
        text += CrLf;
    return text;
}

// Unlike table(), this ends the last line with a break too. An empty entry becomes a blank line,
// which is how the notes separate their paragraphs.
QString designedLines(std::initializer_list<const char*> lines) {
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + CrLf;
    return text;
}

} // namespace

// Only the first dash splits: "PSI-bar" has it at 3, giving "PSI" and, from 4 on, "bar". A later
// dash would stay in the second name. Without a dash the whole text is the first name and the
// second is empty.
UnitNames unitNames(const QString& pairText) {
    const qsizetype dash = pairText.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {pairText, QString()};
    return {pairText.left(dash), pairText.mid(dash + 1)};
}

// Position alone tells the tables apart, so their order must stay. The inch lifts are typed, not
// computed from the millimetres (15 mm / 25.4 = 0.59), so a changed lift needs editing in both
// tables.
std::array<QString, 4> guidanceTables() {
    const QStringList metricTitle = {"Size KQ",  "Size NKQ", "Lift(mm)",
                                     "no.turns", "tr/min",   "Stroke (min)"};
    return {
        table({metricTitle,
               {"50", "65-80", "15", "9", "16", "1"},
               {"65", "-----", "18", "9", "16", "01:12"},
               {"80", "100", "20", "9", "16", "01:19"},
               {"100", "150", "28", "9", "16", "01:52"},
               {"150", "200", "43", "9", "16", "02:52"}},
              true),
        table({metricTitle,
               {"200", "250", "58", "33", "16", "02:35"},
               {"250", "300", "71", "33", "16", "03:15"},
               {"300", "350-400", "86", "33", "16", "03:49"},
               {"400", "500-600", "114", "33", "16", "05:04"},
               {"Grevil S", " -----", "155", "33", "16", "06:15"},
               {"Grevil M", " -----", "190", "33", "16", "07:04"},
               {"Grevil L", " -----", "216", "33", "16", "08:00"}},
              false),
        table({{"Size Saldane (mm)", "Lift(in)", "no.turns", "tr/min", "Stroke (min)"},
               {"50", "", "0.59", "9", "10", "1"},
               {"65", "", "0.74", "9", "10", "01:12"},
               {"80", "", "0.78", "9", "10", "01:19"},
               {"100", "", "1.1", "9", "10", "01:52"},
               {"150", "", "1.69", "9", "10", "02:52"}},
              false),
        table({{"Size Saldane (mm)", "Lift(in)", "no.turns", "RPM", "Stroke (min)"},
               {"200", "", "2.28", "33", "15", "02:35"},
               {"250", "", "2.79", "33", "15", "03:15"},
               {"300", "", "3.38", "33", "15", "03:49"},
               {"400", "", "4.48", "33", "15", "05:04"},
               {"Grevil S", "", "6.1", "33", "15", "06:15"},
               {"Grevil M", "", "7.48", "33", "15", "07:04"},
               {"Grevil L", "", "8.5", "33", "15", "08:00"}},
              false),
    };
}

// The figures are plain text: a changed factor in UnitPairs does not reach them. The bar values
// agree with its PSI-bar factor, as 10.2 / 14.5037738 = 0.703, shown as 0.7.
QString springGuidanceText() {
    return designedLines({"PSI change per turn", "TQV 15-75     per turn : 10.2",
                          "TQV 20-105   per turn : 13", "TQV 30-300   per turn : 29",
                          "mhd change per turn", "TQV 10-53     per turn : 6",
                          "TQV 14-72     per turn : 10", "TQV 21-210   per turn : 19",
                          "bar change per turn", "TQV 1-5.3     per turn : 0.7",
                          "TQV 1.4-7.2  per turn : 0.9", "TQV 2.1-21   per turn : 2"});
}

QString configurationNotesBrushless() {
    return designedLines(
        {"The rotation speed affects the response time of the valve between ", "set-points.", "",
         "The default condition is 0 second on-time, 0 seconds off-time achieving ",
         "continuous rotation speed which will vary corresponding to the size of your ", "valve.",
         "", "Warning - Make sure that the values entered are appropriate to your ",
         "system to minimise potential for surge.", "",
         "Deadband - The default value is 0.1 mA which may need to be increased ",
         "depending on the stability of the electrical signal."});
}

// The curly quotes are not ASCII, so these literals must reach designedLines as UTF-8, which is
// how it decodes them.
QString configurationNotesTqv33() {
    return designedLines(
        {"The rotation speed affects the response time of the valve between ", "set-points.", "",
         "The default condition is 1 second on-time, 5 seconds off-time achieving at ",
         "rotation speed of 1.2 RPM.", "",
         "Warning - Make sure that the values entered are appropriate to your ",
         "system to minimise potential for surge.", "",
         "Entering a ‘0’ (zero) ‘ON-TIME and ‘0’ (zero) OFF-TIME will achieve a ",
         "continuous rotation speed of 6 RPM (The maximum speed)", "",
         "Deadband - The default value is 0.1 mA which may need to be increased ",
         "depending on the stability of the electrical signal."});
}

} // namespace units
