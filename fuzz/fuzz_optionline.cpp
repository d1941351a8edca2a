// Fuzzes the loader's option line against a parameter file: the input is the option line,
// then optionally a NUL and the text of the parameter file. No crash, and a line that is
// accepted always gives run options that fit their fields.

#include "loader/hexfile.h"
#include "loader/optionline.h"
#include "loader/parameters/parameterfile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

// Stands in when the input has no NUL, so a bare option line still meets a complete parameter
// file. DUNMAR has no CMDLEN or CMDVAL here, unlike TARVIX and DUNMARPILE, so both cases can be
// reached.
const QByteArray defaultParameterFile = "[PIC18FBOOT]\nprogmem=p.txt\needata=e.txt\nuserid=u.txt\n"
                                        "config=c.txt\nunlock=4B 5A C3\n[DEVICELIST]\n162=CHIP\n"
                                        "[CHIP]\npmrangelow=200\npmrangehigh=1FFFF\n"
                                        "bytesperaddr=1\neraseblock=64\nwriteblock=64\n"
                                        "[TARVIX]\nTARGET=CHIP\nCMDLEN=9\nCMDVAL=23\n"
                                        "[DUNMAR]\nTARGET=CHIP\n[DUNMARPILE]\nCMDLEN=9\nCMDVAL=5\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // Only the first NUL splits: "idonly", NUL, "[X]" gives the line "idonly" and the file text
    // "[X]". A NUL as the last byte gives an empty parameter file, not the default one.
    const qsizetype split = input.indexOf('\0');
    const QString line = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QByteArray iniText = split < 0 ? defaultParameterFile : input.mid(split + 1);
    const loader::ProfileFile ini = loader::ProfileFile::parse(iniText);

    const loader::LoadResult result = loader::loadRunOptions(line, &ini);
    const loader::RunOptions& o = result.options;
    if (result.proceed) {
        if (o.UsbID < 0 || o.UsbID > 0xFFFFFFFFLL)
            std::abort();
        // BootloadCommand returns an array of BootloadBufferSize bytes and narrows CommandValue to
        // one byte, so a longer length would run past the array and 256 would be sent as 0.
        if (o.CommandLength > loader::BootloadBufferSize || o.CommandValue < 0 ||
            o.CommandValue > 255)
            std::abort();
        if (!o.IdOnly && o.DeviceKey.isEmpty())
            std::abort();
        // writeRegionFiles resolves these names against the program folder, so a separator or ".."
        // could lead out of it. A run without programming may leave them unset.
        if (!o.NoProgram && (!loader::isPlainFileName(o.RegionFiles.progmem) ||
                             !loader::isPlainFileName(o.RegionFiles.eedata) ||
                             !loader::isPlainFileName(o.RegionFiles.userid) ||
                             !loader::isPlainFileName(o.RegionFiles.config)))
            std::abort();
        // An accepted line may carry warnings only; a refused one must end with a message that is
        // more than a warning.
        for (const loader::LoaderMessage& m : result.messages)
            if (m.icon != platform::Icon::Exclamation)
                std::abort();
    } else if (result.messages.isEmpty() ||
               result.messages.back().icon == platform::Icon::Exclamation) {
        std::abort();
    }
    // Checked outside the branches, so it holds for refused lines too.
    if (o.TargetList.size() > loader::MaxIniValueLength)
        std::abort();

    // GetToken works on a copy because the length of line is the measure below: token and
    // remainder may lose a separator but never gain text.
    QString rest = line;
    const QString token = loader::GetToken(rest, QStringLiteral(";"));
    if (token.size() + rest.size() > line.size())
        std::abort();
    return 0;
}
