// A language change translates every caption of the main window: about 120 lookups. This
// measures them over a catalogue of 4 languages x 600 entries, the first lookup reading the
// file, and the cost of a lookup right after the file changed on disk.
// Target: 120 lookups under 150 ms in all.

#include "app/configxml/configxml.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/qtdesktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int languages = 4;
constexpr int entries = 600;
constexpr int lookups = 120;

QByteArray catalogue() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tarvix>\n  <Configuration>\n"
                     "    <Splash>True</Splash>\n  </Configuration>\n  <MESSAGES>\n";
    for (int l = 0; l < languages; ++l) {
        xml += "    <LANGUE NOM=\"Language " + QByteArray::number(l) + "\">\n";
        for (int e = 0; e < entries; ++e) {
            const QByteArray n = QByteArray::number(e);
            xml += "      <MESSAGE>\n        <TEXTE>Caption number " + n +
                   " of the main window</TEXTE>\n        <TRADUCTION>Translation " + n +
                   " in language " + QByteArray::number(l) + "</TRADUCTION>\n      </MESSAGE>\n";
        }
        xml += "    </LANGUE>\n";
    }
    return xml + "  </MESSAGES>\n</Tarvix>\n";
}

// The lookups of one language change: present texts, spread over the whole catalogue,
// in the last language (the longest walk).
double languageChangeMs() {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lookups; ++i) {
        const int e = (i * 599 / (lookups - 1) + i * 7) % entries;
        const QString text = QStringLiteral("Caption number %1 of the main window").arg(e);
        const QString translation = Traduit(QStringLiteral("language 3"), text);
        if (!translation.startsWith(QLatin1String("Translation ")))
            std::printf("unexpected translation for %s\n", qPrintable(text));
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    platform::QtDesktop desktop;
    platform::setDesktop(&desktop);
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    const QString path = folder.filePath(QStringLiteral("config.xml"));
    QByteArray xml = catalogue();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            return 1;
    }

    const double first = languageChangeMs();
    double warm = 1e9;
    for (int run = 0; run < 5; ++run)
        warm = std::min(warm, languageChangeMs());

    // A hand edit: the next lookup reads and parses the file again.
    xml.replace("Translation 599 in language 3", "Translation 599 in language 3 (edited)");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const QString edited = Traduit(QStringLiteral("Language 3"),
                                   QStringLiteral("Caption number 599 of the main window"));
    const double afterEdit = timer.nsecsElapsed() / 1e6;

    std::printf("catalogue: %d languages x %d entries, %lld bytes\n", languages, entries,
                static_cast<long long>(xml.size()));
    std::printf("%d lookups, first language change (reads the file): %.2f ms\n", lookups, first);
    std::printf("%d lookups, later language change (best of 5):      %.2f ms\n", lookups, warm);
    std::printf("one lookup after a hand edit (reads it again):      %.2f ms -> \"%s\"\n",
                afterEdit, qPrintable(edited));
    std::printf("target: %d lookups under 150 ms: %s\n", lookups, first < 150 ? "met" : "MISSED");
    return first < 150 ? 0 : 2;
}
