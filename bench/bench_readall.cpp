// The read-all sequence of a firmware 3.11 device against the emulator, through the real
// transport and with the real pauses: its cost against the pauses the protocol specifies
// for its transactions (10 ms before each write and 10 ms before each read, plus 10 ms
// before each block read). Limit: 1.05 x those pauses.

#include "tests/support/screenbench.h"

#include <QApplication>
#include <QComboBox>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Real pauses; boxes are still recorded, so that a failure shows in the figures instead of
// waiting for a click.
class RealPauses : public FakeDesktop {
public:
    bool real = true;
    void pause(int milliseconds) override {
        pauses.append(milliseconds);
        if (real && milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
};

// Medians of n read-alls; empty when one of them did not run as the first one did.
std::vector<double> readAlls(ScreenBench& b, const RealPauses& desktop, int n, int transactions) {
    std::vector<double> runs;
    for (int i = 0; i < n; ++i) {
        b.device().clearRequests();
        const auto start = Clock::now();
        b.screen.Lire_Click();
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (b.device().requests().size() != transactions || !desktop.boxes.isEmpty())
            return {};
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScreenBench b; // one Tarvix-34 at 3.11
    RealPauses desktop;
    const FakeDesktop::Installed installed(desktop);
    b.screen.Donne_ListeUnites();
    b.screen.setRange().ListeUnites->setCurrentIndex(1);
    b.screen.version_numerique = 311;

    b.screen.Lire_Click(); // warm up: config.xml parsed, the first connection made
    const int transactions = int(b.device().requests().size());
    int blocks = 0;
    for (const QByteArray& r : b.device().requests())
        blocks += std::uint8_t(r[0]) == 0xF3;
    double specifiedMs = 0;
    for (int ms : desktop.pauses)
        specifiedMs += ms;

    const std::vector<double> runs = readAlls(b, desktop, 15, transactions);
    desktop.real = false;
    const std::vector<double> instant = readAlls(b, desktop, 50, transactions);
    if (runs.empty() || instant.empty()) {
        std::fprintf(stderr, "a read-all did not run as the first one did\n");
        return 1;
    }
    const double median = runs[runs.size() / 2];
    const double linkPausesMs = 20.0 * transactions;

    std::printf("read-all of a 3.11 device: %d transactions (%d block reads, %d byte reads)\n",
                transactions, blocks, transactions - blocks);
    std::printf("specified pauses %.0f ms (20 ms per transaction %.0f ms, 10 ms per block read "
                "%d ms)\n",
                specifiedMs, linkPausesMs, 10 * blocks);
    std::printf("measured: min %.1f ms  median %.1f ms  max %.1f ms (n=%zu)\n", runs.front(),
                median, runs.back(), runs.size());
    std::printf("with the pauses made instant: median %.2f ms (everything but the pauses)\n",
                instant[instant.size() / 2]);
    std::printf("median / specified pauses %.3f;  median / (transactions x 20 ms) %.3f\n",
                median / specifiedMs, median / linkPausesMs);
    const bool met = median <= 1.05 * specifiedMs;
    std::printf("limit 1.05 x specified pauses: %s\n", met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
