// One good transaction against the emulator, through the real transport: its cost beyond
// the two pauses the protocol asks for (10 ms before the write, 10 ms before the read).
// The pauses are made instant by the bench's desktop, so what is timed is everything else:
// request building, CRC, two opens, the write, the emulator's answer, the read, the check
// and the closes. A second run keeps the real pauses and subtracts them.

#include "app/link/multiusb.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/qtdesktop.h"
#include "tests/support/emulatedbench.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> run(std::uint32_t id, int count) {
    std::vector<double> microseconds;
    microseconds.reserve(std::size_t(count));
    TrameReponse reply;
    const TrameRequete request{REQ_LIT_BLOC, 32, 0, 22};
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const bool ok = EchangeUsb(id, request, 16, reply, 23, QStringLiteral("Tarvix Absent"),
                                   true, QString());
        const auto stop = Clock::now();
        if (!ok) {
            std::fprintf(stderr, "transaction %d failed\n", i);
            std::exit(1);
        }
        microseconds.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    return microseconds;
}

void report(const char* what, const std::vector<double>& us, double subtract) {
    const auto at = [&](double q) { return us[std::size_t(q * double(us.size() - 1))] - subtract; };
    double sum = 0;
    for (double v : us)
        sum += v - subtract;
    std::printf("%-34s n=%-5zu median %7.1f us  mean %7.1f us  p99 %7.1f us  max %7.1f us\n", what,
                us.size(), at(0.5), sum / double(us.size()), at(0.99), at(1.0));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    EmulatedBench bench;
    run(bench.id(), 50); // warm up
    const auto instant = run(bench.id(), 2000);
    report("beyond the pauses (pauses instant)", instant, 0);

    // The same with the real 10 ms pauses, which are then taken off.
    platform::QtDesktop qtDesktop;
    platform::Desktop* fake = platform::setDesktop(&qtDesktop);
    const auto real = run(bench.id(), 100);
    platform::setDesktop(fake);
    report("beyond the pauses (real pauses)", real, 20000);

    const double median = instant[instant.size() / 2];
    std::printf("limit 1000 us: %s\n", median < 1000 ? "met" : "NOT MET");
    return median < 1000 ? 0 : 1;
}
