#include "app/configxml/configxml.h"

#include "app/numbers/numbers.h"
#include "platform/files/regularfile.h"
#include "platform/files/wholefile.h"
#include "platform/ui/desktop.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

struct Language {
    QDomElement element;
    QStringList names; // values of its NOM attributes
    // First entry, the pattern for learning; null when it has no key and translation.
    QDomElement pattern;
    // Folded key -> translation element of the first entry with that key.
    QHash<QString, QDomElement> translations;
};

// The file as last read or saved, parsed, with the lookups indexed.
struct ConfigFile {
    QString path;
    bool read = false; // bytes hold the file's content
    QByteArray bytes;
    bool parsed = false;
    QString failure; // why the file could not be used
    QDomDocument doc;
    QList<Language> languages;
    QHash<QString, QDomElement> keys; // key name -> first key element
};

ConfigFile current;
QSet<QString> reportedFailures; // path + failure, each shown once

QString foldKey(const QString& text) {
    return text.trimmed().toCaseFolded();
}

QList<QDomElement> childElements(const QDomNode& parent) {
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append(e);
    return out;
}

// The key and translation elements of an entry; false when it has fewer than two.
bool entryParts(const QDomElement& entry, QDomElement& key, QDomElement& translation) {
    key = entry.firstChildElement();
    translation = key.isNull() ? QDomElement() : key.nextSiblingElement();
    return !translation.isNull();
}

void setText(QDomElement& element, const QString& text) {
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
}

// Characters an XML 1.0 file can hold; anything else would make the saved file unreadable.
bool storableInXml(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

void indexDocument(ConfigFile& file) {
    file.languages.clear();
    file.keys.clear();
    const QDomElement root = file.doc.documentElement();

    // Keys: document order, first match wins.
    QDomNode node = root;
    while (!node.isNull()) {
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            const QDomNode parent = element.parentNode();
            if (parent.isElement() &&
                parent.toElement().tagName() == QLatin1String("Configuration") &&
                !file.keys.contains(element.tagName()))
                file.keys.insert(element.tagName(), element);
        }
        // Next node in document order.
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        while (!node.isNull() && node != root && node.nextSibling().isNull())
            node = node.parentNode();
        node = (node.isNull() || node == root) ? QDomNode() : node.nextSibling();
    }

    for (const QDomElement& catalogue : childElements(root)) {
        if (catalogue.tagName().toUpper() != QLatin1String("MESSAGES"))
            continue;
        for (const QDomElement& element : childElements(catalogue)) {
            Language language;
            language.element = element;
            // The DOM keeps no attribute order; name order at least keeps it stable.
            const QDomNamedNodeMap attributes = element.attributes();
            QList<QDomAttr> noms;
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomAttr attribute = attributes.item(i).toAttr();
                if (attribute.name().toUpper() == QLatin1String("NOM"))
                    noms.append(attribute);
            }
            std::sort(noms.begin(), noms.end(),
                      [](const QDomAttr& a, const QDomAttr& b) { return a.name() < b.name(); });
            for (const QDomAttr& nom : noms)
                language.names.append(nom.value());

            const QList<QDomElement> entries = childElements(element);
            QDomElement key, translation;
            if (!entries.isEmpty() && entryParts(entries.first(), key, translation))
                language.pattern = entries.first();
            for (const QDomElement& entry : entries) {
                if (!entryParts(entry, key, translation))
                    continue;
                const QString folded = foldKey(key.text());
                if (!language.translations.contains(folded))
                    language.translations.insert(folded, translation);
            }
            file.languages.append(language);
        }
    }
}

// Whether the parser reads the bytes as UTF-8: no byte-order mark or zero byte of UTF-16 or
// UTF-32 at the start, and no other encoding declared.
bool readAsUtf8(const QByteArray& bytes) {
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") ||
        (bytes.size() >= 2 && (bytes[0] == 0 || bytes[1] == 0)))
        return false;
    static const QRegularExpression declaration(QStringLiteral(
        "^(?:\\x{EF}\\x{BB}\\x{BF})?<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(256)));
    if (!match.hasMatch())
        return true;
    const QString name = match.captured(1).trimmed();
    return name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

// The offset of the first byte that begins no well-formed UTF-8 sequence (an overlong form,
// a surrogate, a value beyond U+10FFFF, a sequence cut short); -1 when there is none.
qsizetype firstNonUtf8Byte(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t value = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            least = 0x10000;
        } else {
            return i;
        }
        if (n - i < length)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            value = value << 6 | (p[i + k] & 0x3F);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// Line and column (from 1, in characters) of the byte at offset of UTF-8 text that is
// well formed before it; a byte-order mark takes no column.
std::pair<int, int> textPosition(const QByteArray& bytes, qsizetype offset) {
    int line = 1;
    int column = 1;
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (; i < offset; ++i) {
        const char c = bytes[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

// Where the document first nests its elements deeper than MostNestedElements, as line and
// column; nullopt when it never does (a fault of form before that is the parser's to report).
// Read as a stream, so that no depth of nesting costs stack.
std::optional<std::pair<qint64, qint64>> nestedTooDeep(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    // As the document is parsed: a prefix without its namespace is no fault.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MostNestedElements)
            return std::pair{reader.lineNumber(), reader.columnNumber()};
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return std::nullopt;
}

void reportOnce(const ConfigFile& file) {
    const QString signature = file.path + QChar(0) + file.failure;
    if (reportedFailures.contains(signature))
        return;
    reportedFailures.insert(signature);
    platform::messageBox(file.failure +
                             QStringLiteral("\n\nTarvix goes on with its default settings and "
                                            "untranslated texts; the file is left as it is."),
                         platform::Buttons::Ok, platform::Icon::Exclamation);
}

void forgetFailures(const QString& path) {
    const QString prefix = path + QChar(0);
    for (auto it = reportedFailures.begin(); it != reportedFailures.end();) {
        if (it->startsWith(prefix))
            it = reportedFailures.erase(it);
        else
            ++it;
    }
}

QString resolve(const QString& path) {
    return path.isEmpty() ? configFilePath() : path;
}

// The file as it is now: the document parsed before while the bytes are the same.
ConfigFile& load(const QString& path) {
    // Read into the buffer of the previous call: reading the file on every call stays cheap
    // when no new memory is needed for it. Opened without waiting, and only a regular file
    // is read, so that a FIFO or a device in its place cannot hold the program.
    static platform::RegularFile buffer;
    platform::readRegularFile(path, -1, buffer);
    if (!buffer.ok()) {
        using Failure = platform::RegularFile::Failure;
        const QString name = QDir::toNativeSeparators(path);
        QString failure;
        switch (buffer.failure) {
        case Failure::Missing:
            failure = QStringLiteral("The configuration file \"%1\" is missing.").arg(name);
            break;
        case Failure::NotRegular:
            failure = QStringLiteral("The configuration file \"%1\" cannot be opened: it is not "
                                     "a regular file.")
                          .arg(name);
            break;
        case Failure::CannotRead:
            failure = QStringLiteral("The configuration file \"%1\" cannot be read: %2.")
                          .arg(name, buffer.reason);
            break;
        default:
            failure = QStringLiteral("The configuration file \"%1\" cannot be opened: %2.")
                          .arg(name, buffer.reason);
            break;
        }
        current = ConfigFile{};
        current.path = path;
        current.failure = failure;
        reportOnce(current);
        return current;
    }
    if (current.read && current.path == path && current.bytes == buffer.content)
        return current;

    current = ConfigFile{};
    current.path = path;
    current.read = true;
    current.bytes = buffer.content;
    // The copy keeps the content; the next read gets a buffer of its own.
    buffer.content = QByteArray();
    // A document nested far deeper than config.xml ever is would be written back as deep, by
    // recursion and indented at every level: it is refused as unreadable and never saved.
    if (const auto where = nestedTooDeep(current.bytes)) {
        current.failure =
            QStringLiteral("The configuration file \"%1\" cannot be read: its elements are "
                           "nested more than %2 deep (line %3, column %4).")
                .arg(QDir::toNativeSeparators(path))
                .arg(MostNestedElements)
                .arg(where->first)
                .arg(where->second);
        reportOnce(current);
        return current;
    }
    QString error;
    int line = 0;
    int column = 0;
    if (!current.doc.setContent(current.bytes, false, &error, &line, &column)) {
        current.doc.clear();
        // The parser places a byte that is not UTF-8 where it began decoding, often the end of
        // the first line: the byte itself is named where it lies.
        const qsizetype bad = readAsUtf8(current.bytes) ? firstNonUtf8Byte(current.bytes) : -1;
        if (bad >= 0) {
            const auto byte = static_cast<unsigned char>(current.bytes[bad]);
            error = QStringLiteral("byte 0x%1 is not UTF-8")
                        .arg(QString::number(byte, 16).toUpper().rightJustified(2, '0'));
            std::tie(line, column) = textPosition(current.bytes, bad);
        }
        current.failure =
            QStringLiteral("The configuration file \"%1\" cannot be read: %2 (line %3, column %4).")
                .arg(QDir::toNativeSeparators(path), error)
                .arg(line)
                .arg(column);
        reportOnce(current);
        return current;
    }
    current.parsed = true;
    forgetFailures(path);
    indexDocument(current);
    return current;
}

void forgetDocument() {
    current = ConfigFile{};
}

// Writes the document over its file, whole or not at all. The parsed document stays in
// use only when the file now holds exactly what it was saved from.
bool save(ConfigFile& file) {
    QDomNode first = file.doc.firstChild();
    if (first.isProcessingInstruction() && first.nodeName() == QLatin1String("xml"))
        first.toProcessingInstruction().setData(
            QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
    // Indented so that the file stays readable for whoever translates it; the indentation
    // is dropped again on reading.
    const QByteArray out = file.doc.toByteArray(2);
    if (!platform::saveWhole(file.path, out, nullptr)) {
        forgetDocument();
        return false;
    }
    file.bytes = out;
    return true;
}

QString textOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace

QString configFilePath() {
    return QDir(platform::programFolder()).filePath(QStringLiteral("config.xml"));
}

QVariant LitConfig(const QString& key, const QString& path) {
    const ConfigFile& file = load(resolve(path));
    const auto found = file.keys.constFind(key);
    if (found == file.keys.constEnd())
        return QVariant(false);
    return found->text();
}

bool EcritConfig(const QString& key, const QVariant& value, const QString& path) {
    ConfigFile& file = load(resolve(path));
    auto found = file.keys.find(key);
    if (found == file.keys.end())
        return false;
    setText(*found, textOf(value));
    if (!save(file))
        return false;
    // A key element could also sit inside the catalogue; keep the index true to the file.
    indexDocument(file);
    return true;
}

bool configBoolean(const QVariant& value, bool fallback) {
    // LitConfig gives the Boolean False for a missing key.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() || fallback;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = textToNumber(text))
        return *number != 0;
    return fallback;
}

int configInteger(const QVariant& value, int fallback) {
    if (value.typeId() == QMetaType::Bool)
        return fallback;
    const auto number = textToNumber(value.toString());
    if (!number || *number != std::floor(*number) || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return fallback;
    return int(*number);
}

bool LitSplash() {
    return configBoolean(LitConfig(QStringLiteral("Splash")), true);
}

bool LitMaintenance() {
    return configBoolean(LitConfig(QStringLiteral("Maintenance")), false);
}

QString Traduit(const QString& langue, const QString& texte, const QString& defaut) {
    ConfigFile& file = load(configFilePath());
    const QString learnedText = defaut.isEmpty() ? texte : defaut;
    if (!file.parsed)
        return learnedText;

    const QString folded = foldKey(texte);
    const bool storable = storableInXml(texte) && storableInXml(learnedText);
    bool learned = false;
    QString result = texte;
    for (Language& language : file.languages) {
        for (const QString& name : std::as_const(language.names)) {
            if (name.compare(langue, Qt::CaseInsensitive) != 0)
                continue;
            const auto found = language.translations.constFind(folded);
            if (found != language.translations.constEnd()) {
                const QString translation = found->text();
                // The first match ends the lookup unsaved; what an earlier language element
                // of the same name learned meanwhile is dropped with it.
                if (learned)
                    forgetDocument();
                return translation;
            }
            if (language.pattern.isNull())
                continue;
            if (!storable) {
                // Shown as it would be once learned, but never written.
                result = learnedText;
                continue;
            }
            QDomElement entry = language.pattern.cloneNode(true).toElement();
            QDomElement key, translation;
            entryParts(entry, key, translation);
            setText(key, texte);
            setText(translation, learnedText);
            language.element.appendChild(entry);
            language.translations.insert(folded, translation);
            learned = true;
            result = learnedText;
        }
    }
    if (learned)
        save(file);
    return result;
}

QStringList languageNames() {
    QStringList names;
    const ConfigFile& file = load(configFilePath());
    for (const Language& language : file.languages)
        names += language.names;
    return names;
}
