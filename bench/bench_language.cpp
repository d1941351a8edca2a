// A language change of the main window against the shipped config.xml: every caption looked
// up by control name, the fixed keys, the unit list refilled and the summary rebuilt, each
// lookup reading the catalogue file afresh. Also the summary alone, which the settings
// handlers rebuild on every change. Limit: a language change under 250 ms, so that picking a
// language does not feel stuck.

#include "tests/support/screenbench.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sorted durations in ms of n runs of step.
std::vector<double> timed(int n, const std::function<void(int)>& step) {
    std::vector<double> runs;
    for (int i = 0; i < n; ++i) {
        const auto start = Clock::now();
        step(i);
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

void print(const char* what, const std::vector<double>& runs) {
    std::printf("%s: min %.1f ms  median %.1f ms  max %.1f ms (n=%zu)\n", what, runs.front(),
                runs[runs.size() / 2], runs.back(), runs.size());
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScreenBench b;
    // The catalogue as shipped, from the source tree beside this file.
    const QString shipped =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../data/config.xml"));
    const QString config = b.dataDir.filePath(QStringLiteral("config.xml"));
    QFile::remove(config);
    if (!QFile::copy(shipped, config)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(shipped));
        return 1;
    }
    b.screen.Form_Load();
    MainScreen& s = b.screen;
    if (s.ListeLangues->count() < 2) {
        std::fprintf(stderr, "the shipped catalogue holds fewer than two languages\n");
        return 1;
    }
    // Warm up: both languages once, so that nothing is left to learn.
    s.ListeLangues->setCurrentIndex(1);
    s.ListeLangues->setCurrentIndex(0);

    const std::vector<double> changes =
        timed(20, [&s](int i) { s.ListeLangues->setCurrentIndex(i % 2 == 0 ? 1 : 0); });
    const std::vector<double> summaries = timed(50, [&s](int) { s.Donne_Resume(false); });
    print("language change", changes);
    print("summary rebuilt", summaries);
    const bool met = changes[changes.size() / 2] < 250;
    std::printf("limit 250 ms per language change: %s\n", met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
