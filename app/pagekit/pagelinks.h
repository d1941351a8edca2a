#pragma once
// What one page takes of another: each interface is one page's offer to one other page, which
// the page that gives it implements and the window wires where it builds the pages (a page
// library never sees another page's class). What serves the whole window stays in PageHost.

#include <QString>

#include <cstdint>
#include <optional>

// The action and rest times as a write sends them: the texts their boxes show once written
// and the raw values of the firmware's encoding.
struct TimesToWrite {
    QString action;
    QString repos;
    long actionRaw = 0;
    long reposRaw = 0;
    // The encoding from firmware 3.01, whose marker byte follows the times.
    bool newEncoding = false;
};

// What the "Set Range" page's calibration and set-range write take of the "Configuration"
// page (ConfigurationPage): the motor type, the loss-of-signal action chosen, the times and
// the dead band that go with the set range.
class ConfigurationForSetRange {
public:
    virtual bool isBrushless() const = 0;
    virtual void showBrushlessChoice() = 0;
    // The first loss-of-signal option chosen, 3 when none is.
    virtual int lossOfSignalAction() const = 0;
    // The times of their boxes as the device takes them; nothing when one cannot go to the
    // device (a box says why).
    virtual std::optional<TimesToWrite> timesToWrite() = 0;
    // The dead band of its box as the device takes it; nothing (told) when it cannot be
    // converted or an exchange failed.
    virtual std::optional<std::int16_t> deadBandToWrite() = 0;
    // Writes the times, then the dead band; false when a write failed.
    virtual bool writeTimesAndDeadBand(const TimesToWrite& times, std::int16_t deadBand) = 0;
    // The dead band read with the set range, in its box; false when the coefficients that
    // convert it did not arrive (their box shown).
    virtual bool showDeadBand(std::int16_t raw) = 0;

protected:
    ~ConfigurationForSetRange() = default;
};

// What the "Set Range" page shows on the "Display" page (DisplayPage): the unit names of the
// chosen pair, on the live values.
class DisplayForSetRange {
public:
    virtual void showUnitNames(const QString& first, const QString& second) = 0;

protected:
    ~DisplayForSetRange() = default;
};

// What the "Set Range" page asks of the "Alarms" page (AlarmsPage): the thresholds placed on
// the curve again once its scale has changed.
class AlarmsForSetRange {
public:
    virtual void PositionneSeuil() = 0;

protected:
    ~AlarmsForSetRange() = default;
};

// The set range as the "Set Range" page shows it in one unit, with that unit's display format.
struct SetRangeShown {
    double low = 0;
    double high = 0;
    QString format;
};

// What the "Display" page's live reading takes of the "Set Range" page (SetRangePage).
class SetRangeForDisplay {
public:
    // The set range in one unit of the chosen pair (index 1 the first unit, 0 the second);
    // nothing when a box holds no number or no pair is chosen.
    virtual std::optional<SetRangeShown> shownInUnit(int index) = 0;

protected:
    ~SetRangeForDisplay() = default;
};

// What the "Display" page's live reading takes of the "Configuration" page (ConfigurationPage).
class ConfigurationForDisplay {
public:
    // The dead band in mA ("0.000") of a raw value, with the device's coefficients; nothing
    // when a coefficient did not arrive (its box shown).
    virtual std::optional<QString> BrutVersBandeMorte(double Brut, bool ModeOffset) = 0;

protected:
    ~ConfigurationForDisplay() = default;
};

// What the "Configuration" page's brushless box asks of the "Set Range" page (SetRangePage).
class SetRangeForConfiguration {
public:
    // Shows or hides the guidance text of the "Set Range" page.
    virtual void showGuidance(bool visible) = 0;

protected:
    ~SetRangeForConfiguration() = default;
};
