/*
 * Builds a modal-style window in which an order number and comments are typed, then appends a text
 * report to a log file the user picks. The constructor creates the controls and then translates
 * their captions through Form_Load. Pressing the report button proposes a file name from the order
 * number, asks for the destination, and only then has reportText gather the lines. What belongs to
 * the main window is fetched through the callbacks in shown at that moment, so the report quotes
 * its current state. A cancelled dialog or a failed write leaves the window open, while a
 * successful write hides it.
 */
#include "app/maintenance/frmproduction.h"

#include "app/basics/devicedates.h"
#include "app/configxml/configxml.h"
#include "app/session/devicesession.h"
#include "platform/files/wholefile.h"
#include "platform/ui/desktop.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr auto Separator = "------------------------------------------";

// A text box's own line breaks written as the file's.
QString withFileLineBreaks(const QString& text) {
    // Existing CR LF pairs are reduced to LF first, otherwise the second replacement would turn
    // them into CR CR LF. "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

} // namespace

frmProduction::frmProduction(DeviceSession& device, Shown window, QWidget* parent)
    : QDialog(parent), session(device), shown(std::move(window)) {
    setObjectName(QStringLiteral("frmProduction"));
    setWindowTitle(QStringLiteral("Production"));
    setFixedSize(420, 300);

    LabelNumeroCommande = new QLabel(QStringLiteral("N° de Commande"), this);
    LabelNumeroCommande->setObjectName(QStringLiteral("LabelNumeroCommande"));
    LabelNumeroCommande->setGeometry(10, 14, 130, 22);
    Commande = new QLineEdit(this);
    Commande->setObjectName(QStringLiteral("Commande"));
    Commande->setGeometry(145, 12, 265, 24);
    Commentaires = new QPlainTextEdit(this);
    Commentaires->setObjectName(QStringLiteral("Commentaires"));
    Commentaires->setGeometry(10, 45, 400, 200);
    PrintReport = new QPushButton(QStringLiteral("Rapport"), this);
    PrintReport->setObjectName(QStringLiteral("PrintReport"));
    PrintReport->setGeometry(300, 255, 110, 32);
    connect(PrintReport, &QPushButton::clicked, this, &frmProduction::PrintReport_Click);

    // Must stay last: the translation walks the child controls, so one created after this call
    // would keep its built-in caption. It also calls shown.language, which must therefore be set
    // before construction.
    Form_Load();
}

void frmProduction::Form_Load() {
    TraduitFormulaire(shown.language());
}

void frmProduction::TraduitFormulaire(const QString& langue) {
    // Every captioned control in the form's order; the form's own caption stays.
    for (QObject* control : children()) {
        // The object name is the key handed to Traduit, so renaming a control changes the lookup.
        // The two input boxes match neither cast and keep their text.
        const QString name = control->objectName();
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(Traduit(langue, name, label->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(Traduit(langue, name, button->text()));
    }
}

QString frmProduction::defaultReportName(const QString& folder, const QString& commande) {
    if (commande.isEmpty())
        return QDir(folder).filePath(QStringLiteral("report.log"));
    QString name = commande;
    // Case is ignored, so "A12.LOG" stays as typed while "4711" becomes "4711.log".
    if (!name.contains(QLatin1String(".log"), Qt::CaseInsensitive))
        name += QStringLiteral(".log");
    return QDir(folder).filePath(name);
}

QByteArray frmProduction::reportText() const {
    QStringList lines;
    // The comments go in as a single entry, whatever their number of lines; their inner breaks are
    // converted in the loop below.
    lines << QStringLiteral(" ") << QString::fromLatin1(Separator)
          << generalDateTimeText(platform::desktop().now()) << QStringLiteral(" ")
          << LabelNumeroCommande->text() + QLatin1Char(' ') + Commande->text()
          << QStringLiteral(" ") << shown.identity() << Commentaires->toPlainText()
          << QStringLiteral(" ");
    if (LitMaintenance()) {
        // Fetched once and cut by position: entries 0-7 go under the counters, entry 8 onwards
        // under the dates. The callback must keep that order; with eight entries or fewer the date
        // section is just its heading.
        const QStringList maintenance = shown.maintenance();
        lines << QStringLiteral(" ")
              << QStringLiteral("counters values") + QString::fromLatin1(Separator)
              << QStringLiteral(" ") << maintenance.mid(0, CpuCounterLines) << QStringLiteral(" ")
              << QStringLiteral("Action dates") + QString::fromLatin1(Separator)
              << QStringLiteral(" ") << maintenance.mid(CpuCounterLines);
    }
    QString text;
    for (const QString& line : lines)
        text += withFileLineBreaks(line) + QStringLiteral("\r\n");
    // Characters that the system's 8-bit encoding lacks may be replaced or dropped here.
    return text.toLocal8Bit();
}

void frmProduction::PrintReport_Click() {
    const QString folder = platform::programFolder();
    platform::FileDialog dialog;
    dialog.folder = folder;
    dialog.filter = QStringLiteral("Log Files (*.LOG)");
    dialog.fileName = defaultReportName(folder, Commande->text());
    // The report is appended to the log: a question about replacing it would only mislead.
    dialog.confirmOverwrite = false;
    QString chosen = platform::desktop().saveFile(dialog);
    // An empty name means the dialog was cancelled: nothing is written and the window stays as it
    // is.
    if (chosen.isEmpty())
        return;
    // A bare name belongs in the folder the dialog showed, not wherever the program started.
    chosen = QDir(folder).absoluteFilePath(chosen);
    QString reason;
    if (!platform::appendWhole(chosen, reportText(), &reason)) {
        // The window stays open with its order number and comments, for another try.
        platform::messageBox(session
                                 .translated(QStringLiteral("The report could not be written "
                                                            "to %1 (%2); the file is "
                                                            "unchanged."))
                                 .arg(QDir::toNativeSeparators(chosen), reason),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    // Hidden, not closed: the order number and the comments stay for the next report.
    done(QDialog::Accepted);
}
