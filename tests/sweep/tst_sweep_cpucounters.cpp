// The fault sweep of the CPU-counter reset: eight counters, the reset stamp and the counters
// read again.

#include "tests/sweep/sweep.h"

#include <QPushButton>

namespace {

sweep::Operation cpuCounterReset() {
    return sweep::maintenanceCommand([](MainScreen& s) { s.maintenance().RazCtn->click(); });
}

} // namespace

class TestSweepCpuCounters : public QObject {
    Q_OBJECT
private slots:
    void cpuCounterReset_data() { sweep::rows("CPU-counter reset", ::cpuCounterReset()); }
    void cpuCounterReset() { sweep::check("CPU-counter reset", ::cpuCounterReset()); }
};

QTEST_MAIN(TestSweepCpuCounters)
#include "tst_sweep_cpucounters.moc"
