// Fuzzes the reader of the loader's parameter file Programmer.INI on arbitrary file bytes:
// no crash, every value read fits the 49-character buffer and holds no NUL, names are found
// without regard to case, and the load step with the main program's option line either
// refuses with a message or gives run options that fit their fields and chip sections that
// hold together.

#include "loader/hexfile.h"
#include "loader/optionline.h"
#include "loader/parameters/parameterfile.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

using loader::ProfileFile;

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

// A value read as the loader reads it, checked against the buffer's limits and against the
// same read with the names in other cases (plain letters: other scripts fold their own way).
QString read(const ProfileFile& ini, const QString& section, const QString& key) {
    const QString value = ini.ReadIniValue(section, key);
    check(value.size() <= loader::MaxIniValueLength);
    check(!value.contains(QChar(0)));
    if (isAscii(section) && isAscii(key)) {
        check(ini.ReadIniValue(section.toLower(), key.toUpper()) == value);
        check(ini.ReadIniValue(QLatin1Char(' ') + section.toUpper() + QLatin1Char(' '),
                               key.toLower()) == value);
    }
    return value;
}

void checkChip(const ProfileFile& ini, const QString& chip) {
    QString error;
    const auto parameters = loader::readChipSection(ini, chip, &error);
    if (!parameters) {
        check(!error.isEmpty());
        return;
    }
    check(parameters->pmrangelow >= 0 && parameters->pmrangelow <= parameters->pmrangehigh &&
          parameters->pmrangehigh <= 0xFFFFFF);
    check(parameters->bytesperaddr >= 1 && parameters->eraseblock >= 1);
}

// The load step with a line; accepted lines give options that fit their fields.
void checkLoad(const ProfileFile& ini, const QString& line) {
    const loader::LoadResult result = loader::loadRunOptions(line, &ini);
    const loader::RunOptions& o = result.options;
    if (!result.proceed) {
        check(!result.messages.isEmpty() &&
              result.messages.back().icon == platform::Icon::Critical &&
              !result.messages.back().text.isEmpty());
        return;
    }
    check(o.CommandLength <= loader::BootloadBufferSize);
    check(o.CommandValue >= 0 && o.CommandValue <= 255);
    const auto unlock = loader::readUnlockSequence(ini);
    check(unlock && *unlock == o.Unlock);
    if (!o.NoProgram)
        for (const QString& name : {o.RegionFiles.progmem, o.RegionFiles.eedata,
                                    o.RegionFiles.userid, o.RegionFiles.config})
            check(loader::isPlainFileName(name));
    if (!o.IdOnly) {
        check(!o.TargetList.isEmpty());
        // Every chip the device may carry was checked before the run starts.
        for (const QString& code : ini.keys(QStringLiteral("DEVICELIST"))) {
            const QString chip = ini.ReadIniValue(QStringLiteral("DEVICELIST"), code);
            if (!chip.isEmpty() && o.TargetList.contains(chip))
                check(loader::readChipSection(ini, chip).has_value());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const ProfileFile ini = ProfileFile::parse(text);

    const QString boot = QStringLiteral("PIC18FBOOT");
    for (const char* key : {"progmem", "eedata", "userid", "config", "unlock"})
        read(ini, boot, QLatin1String(key));
    QString error;
    if (!loader::readUnlockSequence(ini, &error))
        check(!error.isEmpty());

    const QString list = QStringLiteral("DEVICELIST");
    const QStringList codes = ini.keys(list);
    for (const QString& code : codes) {
        check(!code.isEmpty() && code == code.trimmed());
        const QString chip = read(ini, list, code);
        if (!chip.isEmpty())
            checkChip(ini, chip);
    }

    for (const char* device : {"TARVIX", "TARVIX34", "PELLUX", "DUNMAR", "DUNMARPILE"})
        for (const char* key : {"TARGET", "CMDLEN", "CMDVAL", "CONFIG"})
            read(ini, QLatin1String(device), QLatin1String(key));

    // The line the main program writes, and the identification run without a device.
    checkLoad(ini, QStringLiteral("LANGUE=English ;device=Tarvix34;try_both;USBID=7;"
                                  "prg=/fw/TARVIX_V3.11.hex;firmware=311"));
    checkLoad(ini, QStringLiteral("LANGUE=English ;device=Tarvix;try_both;USBID=1;"
                                  "prg=/fw/TARVIX_V2.80.hex;firmware=280"));
    checkLoad(ini, QStringLiteral("idonly;usbid=1"));
    return 0;
}
