#pragma once
// frmAbout, the about box of the menu entry mnuApropos: the program's title and version,
// and a button for the system-information program.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner);

    // Captions: the window, the title and the program's own version.
    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    // Starts the system-information program where the system names one; this one names
    // none, so it says that it is unavailable.
    void StartSysInfo();

    // "Version 4.8.3" for the program version "4.08.0003": each part as a plain number.
    static QString versionCaption(const QString& applicationVersion);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* Image1 = nullptr; // the program's picture
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};
