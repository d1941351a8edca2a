// The override set point, re-sent every second while it is active, the forcing request it
// shares with the relay tests, and the end-of-course detection switch.

#include "app/link/multiusb.h"
#include "app/numbers/numbers.h"
#include "app/mainwindow/controls.h"
#include "app/mainwindow/inputcheck.h"
#include "app/mainwindow/mainscreen.h"
#include "app/decoders/memorymap.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr double SetPointMin = 0;  // mA, the widest set point sent
constexpr double SetPointMax = 20; // mA
constexpr double SetPointAdvisedMin = 4;
constexpr int CancelSetPoint = -1;
} // namespace

void MainScreen::connectOverrideHandlers() {
    connect(CheckOveride, &QCheckBox::stateChanged, this, &MainScreen::CheckOveride_Click);
    connect(TimerOverRide, &QTimer::timeout, this, &MainScreen::TimerOverRide_Timer);
    connect(ValeurSetPoint, &QLineEdit::textChanged, this, &MainScreen::ValeurSetPoint_Change);
    connect(EndOfCourseOn, &QPushButton::clicked, this, &MainScreen::EndOfCourseOn_Click);
    connect(EndOfCourseOff, &QPushButton::clicked, this, &MainScreen::EndOfCourseOff_Click);
}

bool MainScreen::sendSetPoint() {
    const std::optional<double> value = textToNumber(ValeurSetPoint->text());
    if (!value) {
        setEntryBackground(*ValeurSetPoint, SaisieRefusee);
        Message->setText(translated(QStringLiteral("La saisie n'est pas numérique")));
        return false;
    }
    setEntryBackground(*ValeurSetPoint, SaisieAcceptee);
    Message->setText(QString());
    double milliamps = *value;
    // The box shows what is sent; its change handler reports a value outside 4..20 mA.
    if (milliamps > SetPointMax) {
        milliamps = SetPointMax;
        ValeurSetPoint->setText(QStringLiteral("20"));
    } else if (milliamps < SetPointMin) {
        milliamps = SetPointMin;
        ValeurSetPoint->setText(QStringLiteral("0"));
    }
    EnvoieForcage(FORCAGE_CONSIGNE, MAVersPourMille(milliamps, true));
    return true;
}

void MainScreen::CheckOveride_Click() {
    bool timedOut = false;
    if (CheckOveride->checkState() == Qt::Checked) {
        if (!sendSetPoint()) {
            // As the timer does with such a value: a ticked box with nothing sent would say
            // an override runs. Unticking runs this handler again, which cancels, stops the
            // timer, rebuilds the summary and stamps.
            CheckOveride->setChecked(false);
            return;
        }
        timedOut = TimeOut;
        TimerOverRide->start();
    } else {
        EnvoieForcage(FORCAGE_CONSIGNE, CancelSetPoint);
        timedOut = TimeOut;
        TimerOverRide->stop();
    }
    Donne_Resume(false);
    // A device that did not answer the forcing request is not asked to keep a stamp of it:
    // one box tells the user.
    if (!timedOut)
        EcritTraceEXT(memmap::StampOverride);
}

void MainScreen::TimerOverRide_Timer() {
    // One exchange at a time: a tick that comes while another exchange runs is skipped.
    if (linkBusy())
        return;
    const LinkSequence sequence;
    if (TimeOut) {
        TimerOverRide->stop();
        return;
    }
    if (!sendSetPoint()) {
        // The box runs CheckOveride_Click, which cancels the override.
        if (CheckOveride->checkState() != Qt::Unchecked)
            CheckOveride->setChecked(false);
        else
            TimerOverRide->stop();
    }
}

void MainScreen::ValeurSetPoint_Change() {
    if (ValideSaisie(ValeurSetPoint, SetPointAdvisedMin, SetPointMax))
        Donne_Resume(false);
}

void MainScreen::EndOfCourseOff_Click() {
    device.endOfCourse(false);
}

void MainScreen::EndOfCourseOn_Click() {
    device.endOfCourse(true);
}
