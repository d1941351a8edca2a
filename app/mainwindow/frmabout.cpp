/*
 * Builds the about box at fixed pixel positions and fills in its captions before it is first
 * shown. The version text comes from the application version held by QCoreApplication, so that
 * must be set before a box is created. mnuApropos_Click creates a new box for each showing, so
 * nothing carries over from one to the next.
 */
#include "app/mainwindow/frmabout.h"

#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/modal.h"
#include "app/mainwindow/picture.h"
#include "platform/ui/desktop.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVersionNumber>

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(460, 250);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(15, 15, 120, 120);
    Image1->setPixmap(programPicture(Image1->size()));

    // Labels share a left edge and a width and differ in height and vertical position; the dialog
    // owns them as their parent.
    auto label = [this](const char* name, int y, int height) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(150, y, 295, height);
        l->setWordWrap(true);
        return l;
    };
    lblTitle = label("lblTitle", 15, 32);
    // font() gives a copy, so the enlarged one has to be set back on the label; 10 points become
    // 15.
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = label("lblVersion", 50, 22);
    lblDescription = label("lblDescription", 78, 60);
    lblDisclaimer = label("lblDisclaimer", 150, 50);
    // Replaces the shared placement: this label sits at the left edge, and its 290 pixels end
    // before the buttons at 330.
    lblDisclaimer->setGeometry(15, 150, 290, 85);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(330, 160, 115, 30);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(330, 200, 115, 30);
    // Without this, Enter would press this button when it has the focus instead of the default OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    // Comes last because it writes to labels created above.
    Form_Load();
}

// Parts that are absent count as 0: "4" gives "Version 4.0.0", and text without a leading number
// gives "Version 0.0.0".
QString frmAbout::versionCaption(const QString& applicationVersion) {
    const QVersionNumber v = QVersionNumber::fromString(applicationVersion);
    return QStringLiteral("Version %1.%2.%3")
        .arg(v.majorVersion())
        .arg(v.minorVersion())
        .arg(v.microVersion());
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About Tarvix & Quelm"));
    lblVersion->setText(versionCaption(QCoreApplication::applicationVersion()));
    lblTitle->setText(QStringLiteral("Tarvix and Quelm"));
}

void frmAbout::cmdOK_Click() {
    done(QDialog::Accepted);
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo();
}

void frmAbout::StartSysInfo() {
    // This system has no registry naming a system-information program to start.
    platform::messageBox(QStringLiteral("System Information Is Unavailable At This Time"));
}

void MainScreen::mnuApropos_Click() {
    // The box lives on the stack, so showModal must not return before it has closed.
    frmAbout box(this);
    showModal(box);
}
