// Firmware-update launch: the technician picks a HEX file, the program checks its name and
// version against the device and starts the loader with its option line. The loader does the
// rest and reports itself; nothing is waited for or read back.

#include "app/maintenance/firmwareupdate.h"

#include "app/mainwindow/chooseequipement.h"
#include "app/mainwindow/mainscreen.h"
#include "platform/ui/desktop.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

namespace firmwareupdate {

namespace {

bool allDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

Verdict refused(const char* message, Layout layout = Layout::PathFirst) {
    return {Refusal{QString::fromUtf8(message), layout}, QString(), QString()};
}

} // namespace

QString fileNameOf(const QString& path) {
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

QString versionDigits(const QString& fileName) {
    const qsizetype marker = fileName.indexOf(QLatin1String("_V"));
    const qsizetype from = marker >= 0 ? marker + 2 : 1;
    const qsizetype count = fileName.size() - 4 - from;
    // "_V" within the extension leaves no digits.
    QString digits = count > 0 ? fileName.mid(from, count) : QString();
    digits.remove(QLatin1Char('.'));
    return digits;
}

Verdict check(const QString& path, int etype) {
    const QString name = fileNameOf(path);
    const QString upper = name.toUpper();
    if (!upper.contains(QLatin1String("TARVIX_V")) && !upper.contains(QLatin1String("QUELMAR_V")))
        return refused("Invalid File Name (TARVIX_VX.XX.hex or QUELMAR_VX.XX.hex)");

    Verdict v;
    v.digits = versionDigits(name);
    bool number = allDigits(v.digits);
    const qlonglong version = number ? v.digits.toLongLong(&number) : 0;
    if (!number) {
        v.refusal = Refusal{QStringLiteral("Invalid Version Number"), Layout::DigitsFirst};
        return v;
    }
    if (version < 270)
        return refused("This version number is lower than version Number 2.70, you need "
                       "TARVIX_V2.70.hex or QUELMAR_V2.70.hex or higher");

    if ((etype == 6 || etype == 24) && upper.contains(QLatin1String("QUELMAR")))
        return refused("Invalid File Name (QUELMAR_VX.XX.hex)");
    if (etype >= 7 && etype <= 9 && upper.contains(QLatin1String("TARVIX")))
        return refused("Invalid File Name (TARVIX_VX.XX.hex)");

    if (etype == 24 && version < 311)
        return refused("This version number is lower than version Number 3.11, you need "
                       "TARVIX_V3.11.hex or higher");
    if (version >= 300) {
        if (etype == 6)
            return refused("You can't update an TQV33 with this TQV34 firmware,you need "
                           "TARVIX_V2.7X or higher");
        if (etype != 24)
            return refused("You can't update an Quelm with this TQV34 firmware,you need "
                           "TARVIX_V2.7X or higher");
        v.family = QStringLiteral("Tarvix34");
    } else {
        v.family = QStringLiteral("Tarvix");
    }
    return v;
}

QStringList loaderArguments(const QString& language, const QString& family, std::uint32_t usbId,
                            const QString& path, const QString& digits) {
    return {QStringLiteral("LANGUE=") + language,
            QStringLiteral(";device=%1;try_both;USBID=%2;prg=%3;firmware=%4")
                .arg(family, QString::number(usbId), path, digits)};
}

bool pathFitsOptionLine(const QString& path) {
    return !path.contains(QLatin1Char(';'));
}

QString loaderProgram() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("flashwick.exe");
#else
    const QString name = QStringLiteral("flashwick");
#endif
    const QString besideData = platform::programFolder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(besideData))
        return besideData;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

} // namespace firmwareupdate

void MainScreen::connectFirmwareUpdateHandlers() {
    connect(nmuBootLoad, &QAction::triggered, this, &MainScreen::nmuBootLoad_Click);
}

void MainScreen::nmuBootLoad_Click() {
    UpdateFirmware(true);
}

void MainScreen::UpdateFirmware(bool Question, std::optional<std::uint32_t> deviceId) {
    using namespace firmwareupdate;
    // Whatever follows, the technician connects again afterwards.
    bUsbConnected = false;
    Lire->setEnabled(false);
    Tabulations->setEnabled(false);

    if (Question &&
        platform::messageBox(
            translated(QStringLiteral("Etes vous sur de vouloir changer la version actuelle ? ")),
            platform::Buttons::YesNo, platform::Icon::Question,
            QStringLiteral("Tarvix / Quelm")) != platform::Answer::Yes)
        return;

    if (etype < 1 || etype > 24) {
        etype = 6;
        ChooseEquipement::showFor(*this);
        if (etype < 1 || etype > 24)
            return;
    }

    platform::FileDialog dialog;
    dialog.title = translated(QStringLiteral("Ouvrir Fichier HEX"));
    // The file system tells case apart: both spellings of the extension are offered.
    dialog.filter = QStringLiteral("INHEX32 Files (*.HEX *.hex)");
    const QString path = platform::desktop().openFile(dialog);
    if (path.isEmpty())
        return;

    const auto report = [&](const QString& message, Layout layout, const QString& digits) {
        const QString head = layout == Layout::PathFirst ? path + QStringLiteral(" : \r\n")
                                                         : digits + QStringLiteral(" : ");
        platform::messageBox(head + translated(message), platform::Buttons::Ok,
                             platform::Icon::Exclamation);
    };
    const Verdict verdict = check(path, etype);
    if (verdict.refusal) {
        report(verdict.refusal->message, verdict.refusal->layout, verdict.digits);
        return;
    }
    // The option line has no quoting: a ";" in the path would start an option of its own.
    if (!pathFitsOptionLine(path)) {
        report(QStringLiteral("The firmware loader cannot be given a file whose path holds "
                              "\";\". Rename the file or its folder and try again."),
               Layout::PathFirst, verdict.digits);
        return;
    }

    const QString program = loaderProgram();
    const QStringList arguments = loaderArguments(currentLanguage(), verdict.family,
                                                  deviceId.value_or(UsbId), path, verdict.digits);
    if (!platform::desktop().startProcess(program, arguments, QString()))
        platform::messageBox(translated(QStringLiteral("The firmware loader could not be "
                                                       "started:")) +
                                 QLatin1Char(' ') + program,
                             platform::Buttons::Ok, platform::Icon::Exclamation);
}
