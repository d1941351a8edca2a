// Checks and splits a generated 1 MiB Intel HEX file into the four region files, and times
// it against srec_cat (Debian's srecord) converting the same file to Motorola S-records in
// the same run. Prints the median and best times of each and their ratio (loader / srec_cat).
// Usage: bench_hex [runs]   (scripts/bench.sh builds it in release mode and runs it)

#include "loader/hexfile.h"
#include "loader/hextoregionfiles.h"
#include "platform/ui/desktop.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/loaderfixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using fixtures::upper;

QByteArray randomBytes(QRandomGenerator& random, int count) {
    QByteArray data(count, 0);
    for (char& b : data)
        b = char(random.bounded(256));
    return data;
}

// Program memory in 16-byte records from 0x200 on, with the extended address every 64 KiB,
// then a few configuration and EEPROM records, up to 1 MiB of text.
QByteArray generateHex(qsizetype size) {
    QRandomGenerator random(42);
    QByteArray tail = upper(0x0030) + fixtures::recordOfBytes(0, 0, QByteArray(14, char(0x0F))) +
                      upper(0x00F0) + fixtures::recordOfBytes(0, 0, QByteArray(16, char(0x55))) +
                      ":00000001FF\r\n";
    QByteArray hex;
    hex.reserve(size);
    int segment = -1;
    std::uint32_t address = 0x200;
    while (true) {
        QByteArray next;
        if (int(address >> 16) != segment) {
            segment = int(address >> 16);
            next += upper(segment);
        }
        next += fixtures::recordOfBytes(0, int(address & 0xFFFF), randomBytes(random, 16));
        if (hex.size() + next.size() + tail.size() + 64 > size)
            break;
        hex += next;
        address += 16;
    }
    // One or two shorter records fill the file to exactly the size asked for: a record line
    // takes 13 + 2n characters.
    const qsizetype rest = size - hex.size() - tail.size();
    if (rest % 2 == 1) {
        hex += fixtures::recordOfBytes(0, int(address & 0xFFFF),
                                       randomBytes(random, int(rest - 13) / 2));
    } else {
        const int both = int(rest - 26) / 2;
        hex += fixtures::recordOfBytes(0, int(address & 0xFFFF), randomBytes(random, both / 2));
        hex += fixtures::recordOfBytes(0, int((address + both / 2) & 0xFFFF),
                                       randomBytes(random, both - both / 2));
    }
    return hex + tail;
}

struct Timing {
    double median = 0;
    double best = 0;
};

Timing timeRuns(int runs, const std::function<bool()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return {};
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    FakeDesktop desktop;
    FakeDesktop::Installed installed(desktop);
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());

    const QString hexPath = folder.filePath("TARVIX_V3.11.hex");
    const QByteArray hex = generateHex(1024 * 1024);
    {
        QFile file(hexPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(hex) != hex.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(hexPath));
            return 1;
        }
    }
    const loader::RegionFileNames names{"progmem.txt", "eedata.txt", "userid.txt", "config.txt"};
    std::int32_t lines = 0;
    const Timing ours = timeRuns(runs, [&] {
        lines = loader::HexToRegionFiles(hexPath, names);
        return lines > 0;
    });
    if (ours.median == 0) {
        std::fprintf(stderr, "conversion failed: %d %s\n", lines,
                     qPrintable(desktop.texts().join(" / ")));
        return 1;
    }

    const Timing inMemory =
        timeRuns(runs, [&] { return loader::convertHexText(hex).regions.progmemLines == lines; });

    const QString srecCat = QStandardPaths::findExecutable("srec_cat");
    if (srecCat.isEmpty()) {
        std::fprintf(stderr, "srec_cat not found (apt-get install srecord)\n");
        return 1;
    }
    const QStringList arguments = {hexPath, "-Intel", "-o", folder.filePath("out.srec"),
                                   "-Motorola"};
    const Timing reference =
        timeRuns(runs, [&] { return QProcess::execute(srecCat, arguments) == 0; });
    if (reference.median == 0) {
        std::fprintf(stderr, "srec_cat failed\n");
        return 1;
    }

    std::printf("Intel HEX file: %lld bytes, %d program-memory lines, %d runs each\n",
                static_cast<long long>(hex.size()), lines, runs);
    std::printf("HexToRegionFiles (check + split + write): median %8.2f ms, best %8.2f ms\n",
                ours.median, ours.best);
    std::printf("  of which check + split in memory:        median %8.2f ms, best %8.2f ms\n",
                inMemory.median, inMemory.best);
    std::printf("srec_cat -Intel -> -Motorola:              median %8.2f ms, best %8.2f ms\n",
                reference.median, reference.best);
    const double ratio = ours.median / reference.median;
    std::printf("ratio (loader / srec_cat, medians): %.3f %s\n", ratio,
                ratio <= 1.0 ? "(within the srec_cat time)" : "(SLOWER than srec_cat)");
    return ratio <= 1.0 ? 0 : 2;
}
