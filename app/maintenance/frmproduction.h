#pragma once
// frmProduction, the production report window: appends to a log file the order number, the
// device's firmware version and serial number, the configuration summary, free comments
// and, in maintenance mode, the counters and modification dates, as the main window shows
// them.

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceSession;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmProduction : public QDialog {
    Q_OBJECT
public:
    // What the report quotes of the main window, as the window shows it.
    struct Shown {
        std::function<QString()> language;
        // The firmware version and serial number lines, then the configuration summary.
        std::function<QStringList()> identity;
        // The CPU counter lines, then the action date lines (maintenance mode).
        std::function<QStringList()> maintenance;
    };
    frmProduction(DeviceSession& session, Shown shown, QWidget* parent);
    // The report quotes CPU counters 0-7.
    static constexpr int CpuCounterLines = 8;

    void Form_Load();
    void PrintReport_Click();

    // The file name the save dialog proposes for an order number, in folder.
    static QString defaultReportName(const QString& folder, const QString& commande);
    // The lines of one report, each ended by CR LF, in the system's 8-bit encoding.
    QByteArray reportText() const;

    QLineEdit* Commande = nullptr;
    QLabel* LabelNumeroCommande = nullptr;
    QPlainTextEdit* Commentaires = nullptr;
    QPushButton* PrintReport = nullptr;

private:
    void TraduitFormulaire(const QString& langue);

    DeviceSession& session;
    Shown shown;
};
