// Fuzzes config.xml on arbitrary file bytes: the configuration keys (LitConfig and the
// Boolean and Integer readings), the catalogue lookup Traduit and the key write EcritConfig.
// The input is the file, then optionally a NUL and a text to look up.
// No crash, at most one box for a file that cannot be used (it does not parse, or nests its
// elements too deep) and never a write over it; for a file that parses, Traduit gives what the
// catalogue holds (the first entry of a language of that name whose key matches, ignoring case
// and outer blanks) or learns the text, a second lookup gives the same without writing,
// learning keeps the file readable and its keys as they were, and a key written reads back.

#include "app/configxml/configxml.h"
#include "platform/ui/desktop.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Counts the boxes instead of showing them.
class CountingDesktop : public platform::Desktop {
public:
    int boxes = 0;
    platform::Answer message(const platform::MessageBox&) override {
        ++boxes;
        return platform::Answer::Ok;
    }
    QString openFile(const platform::FileDialog&) override { return QString(); }
    QString saveFile(const platform::FileDialog&) override { return QString(); }
    void pause(int) override {}
    void pauseResponsive(int) override {}
    QDateTime now() override { return QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)); }
    qint64 monotonicMs() override { return 0; }
    QString computerName() override { return QStringLiteral("WS01"); }
    QString userName() override { return QStringLiteral("tech"); }
    bool startProcess(const QString&, const QStringList&, const QString&) override { return false; }
};

struct Setup {
    CountingDesktop desktop;
    std::unique_ptr<QTemporaryDir> folder;
    QString path;
    Setup() {
        // A folder in memory where there is one: every input is written and often saved.
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tarvix-fuzz-XXXXXX"));
        check(folder->isValid());
        platform::setProgramFolder(folder->path());
        platform::setDesktop(&desktop);
        path = configFilePath();
    }
};

QByteArray contents(const QString& path) {
    QFile file(path);
    check(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
}

// Keys match ignoring case and the blanks around them.
bool sameKey(const QString& a, const QString& b) {
    return a.trimmed().toCaseFolded() == b.trimmed().toCaseFolded();
}

// The element children of a node, comments and text passed over.
QList<QDomElement> childElements(const QDomNode& parent) {
    QList<QDomElement> out;
    const QDomNodeList children = parent.childNodes();
    for (int i = 0; i < children.count(); ++i)
        if (children.item(i).isElement())
            out.append(children.item(i).toElement());
    return out;
}

bool namedNom(const QDomElement& language, const QString& langue) {
    const QDomNamedNodeMap attributes = language.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        if (a.name().toUpper() == QLatin1String("NOM") &&
            a.value().compare(langue, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The language elements of the catalogue, in document order.
QList<QDomElement> languages(const QDomDocument& doc) {
    QList<QDomElement> out;
    for (const QDomElement& catalogue : childElements(doc.documentElement()))
        if (catalogue.tagName().toUpper() == QLatin1String("MESSAGES"))
            out += childElements(catalogue);
    return out;
}

// The catalogue as the lookup reads it: the translation of the first entry whose key matches
// in the first language element of that name holding one.
struct Expected {
    std::optional<QString> translation;
    bool canLearn = false; // a language of that name has a well-formed first entry
};
Expected lookup(const QDomDocument& doc, const QString& langue, const QString& texte) {
    Expected e;
    for (const QDomElement& language : languages(doc)) {
        if (!namedNom(language, langue))
            continue;
        const QList<QDomElement> entries = childElements(language);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QDomElement key = entries[i].firstChildElement();
            const QDomElement translation = key.isNull() ? QDomElement() : key.nextSiblingElement();
            if (translation.isNull())
                continue;
            if (i == 0)
                e.canLearn = true;
            if (sameKey(key.text(), texte)) {
                e.translation = translation.text();
                return e;
            }
        }
    }
    return e;
}

// A language name and an entry key the file holds, to look up as a technician's program would.
struct Probe {
    QString langue;
    QString key;
};
std::optional<Probe> probeOf(const QDomDocument& doc) {
    for (const QDomElement& language : languages(doc)) {
        const QDomNamedNodeMap attributes = language.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr a = attributes.item(i).toAttr();
            if (a.name().toUpper() != QLatin1String("NOM"))
                continue;
            const QDomElement last = language.lastChildElement();
            return Probe{a.value(), last.firstChildElement().text()};
        }
    }
    return std::nullopt;
}

const char* const keys[] = {"Splash", "Maintenance", "TestRandom", "Rapport", "DeadBand", "Langue"};

QList<QVariant> readKeys() {
    QList<QVariant> values;
    for (const char* key : keys)
        values.append(LitConfig(QLatin1String(key)));
    return values;
}

// Whether some element lies deeper than config.xml may nest them; the module refuses such a
// file as it refuses one that does not parse.
bool tooDeep(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    // As the document is parsed: a prefix without its namespace is no fault.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        if (depth > MostNestedElements)
            return true;
    }
    return false;
}

// The file as parsed for the checks, parsed again only when its bytes change.
struct Parsed {
    QByteArray bytes;
    QDomDocument doc;
    bool parses = false;
    void update(const QByteArray& now) {
        if (now == bytes && !bytes.isNull())
            return;
        bytes = now;
        doc = QDomDocument();
        parses = !tooDeep(bytes) && bool(doc.setContent(bytes));
    }
};

// A lookup, checked against the catalogue before and after it.
void checkLookup(const QString& path, Parsed& file, const QString& langue, const QString& texte,
                 const QString& defaut) {
    file.update(contents(path));
    check(file.parses);
    const QByteArray before = file.bytes;
    const Expected expected = lookup(file.doc, langue, texte);
    const QList<QVariant> keysBefore = readKeys();

    const QString first = Traduit(langue, texte, defaut);
    const QString learnedText = defaut.isEmpty() ? texte : defaut;
    if (expected.translation)
        check(first == *expected.translation);
    else
        check(first == (expected.canLearn ? learnedText : texte));

    file.update(contents(path));
    if (file.bytes != before) {
        // Learning wrote the file: it still reads, keeps its keys, and now holds the text.
        check(file.parses);
        check(readKeys() == keysBefore);
        const Expected now = lookup(file.doc, langue, texte);
        // Blanks alone are no text to the file: such a translation reads back empty.
        check(now.translation &&
              *now.translation == (first.trimmed().isEmpty() ? QString() : first));
    }
    check(Traduit(langue, texte, defaut) == first);
    check(contents(path) == file.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    const QString& path = setup.path;
    const QByteArray all =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = all.indexOf('\0');
    const QByteArray input = split < 0 ? all : all.left(split);
    const QString asked = split < 0 ? QString() : QString::fromUtf8(all.mid(split + 1));
    write(path, input);
    setup.desktop.boxes = 0;

    const QList<QVariant> values = readKeys();
    check(LitSplash() == configBoolean(values[0], true));
    check(LitMaintenance() == configBoolean(values[1], false));
    configInteger(values[4], 0);
    Parsed file;
    file.update(input);
    if (!file.parses) {
        // Reported once, read as defaults, never written over.
        check(setup.desktop.boxes == 1);
        for (const QVariant& value : values)
            check(value.typeId() == QMetaType::Bool && !value.toBool());
        check(Traduit(QStringLiteral("English"), QStringLiteral("Display")) ==
              QStringLiteral("Display"));
        check(!EcritConfig(QStringLiteral("Rapport"), 272));
        check(contents(path) == input);
        check(setup.desktop.boxes == 1);
    } else {
        check(setup.desktop.boxes == 0);
        const std::optional<Probe> probe = probeOf(file.doc);
        const QString langue = probe ? probe->langue : QStringLiteral("English");
        // A key the file holds, with other blanks and case around it.
        if (probe && !probe->key.trimmed().isEmpty())
            checkLookup(path, file, langue, QStringLiteral("  ") + probe->key.toUpper() + ' ',
                        QString());
        checkLookup(path, file, langue, QStringLiteral("Text the catalogue lacks"), QString());
        checkLookup(path, file, langue.toLower(), QStringLiteral("Another missing text"),
                    QStringLiteral("Its translation"));
        if (!asked.isNull())
            checkLookup(path, file, langue, asked, QString());

        const QByteArray before = contents(path);
        const bool existed = LitConfig(QStringLiteral("Rapport")).typeId() != QMetaType::Bool;
        const bool written = EcritConfig(QStringLiteral("Rapport"), 272);
        check(written == existed);
        if (written)
            check(LitConfig(QStringLiteral("Rapport")) == QVariant(QStringLiteral("272")));
        else
            check(contents(path) == before);
        check(setup.desktop.boxes == 0);
    }

    // A readable file clears what was reported, so that the next input is reported afresh.
    write(path, QByteArrayLiteral("<Tarvix/>"));
    LitConfig(QStringLiteral("Splash"));
    return 0;
}
