#pragma once
// frmProduction, the production report window: appends to a log file the order number, the
// device's firmware version and serial number, the configuration summary, free comments
// and, in maintenance mode, the counters and modification dates, as the main window shows
// them.

#include <QByteArray>
#include <QDialog>
#include <QString>

class MainScreen;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmProduction : public QDialog {
    Q_OBJECT
public:
    explicit frmProduction(MainScreen& owner);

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

    MainScreen& main;
};
