// config.xml: configuration keys, the catalogue lookup with its learning, the language names,
// hand edits, broken files, failed saves, and the shipped file.

#include "app/configxml/configxml.h"
#include "tests/support/fakedesktop.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The other tests count on this content: English holds five entries, one of them with a single
// child, and Français holds one. The comments, the blanks around "Set Range", the lower-case nom
// attribute and the escaped markup each serve a row of the lookup or write tests, so a change here
// shifts expected counts.
const char* const basicFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Configuration>
    <Splash>false</Splash>
    <Rapport>150</Rapport>
    <DeadBand>25</DeadBand>
    <Langue>English</Langue>
  </Configuration>
  <!-- a comment among the top elements -->
  <MESSAGES>
    <!-- a comment among the languages -->
    <LANGUE NOM="English">
      <MESSAGE>
        <TEXTE>Display</TEXTE>
        <TRADUCTION>Display page</TRADUCTION>
      </MESSAGE>
      <MESSAGE>
        <TEXTE>  Set Range  </TEXTE>
        <TRADUCTION>Set range page</TRADUCTION>
      </MESSAGE>
      <!-- a comment among the entries -->
      <MESSAGE>
        <TEXTE>Alarms</TEXTE>
      </MESSAGE>
      <MESSAGE>
        <!-- a comment inside an entry -->
        <TEXTE>alarms</TEXTE>
        <TRADUCTION>Alarm page</TRADUCTION>
      </MESSAGE>
      <MESSAGE>
        <TEXTE>Markup</TEXTE>
        <TRADUCTION>&lt;b&gt;bold&lt;/b&gt; &amp; more</TRADUCTION>
      </MESSAGE>
    </LANGUE>
    <LANGUE nom="Français">
      <MESSAGE>
        <TEXTE>Display</TEXTE>
        <TRADUCTION>Affichage</TRADUCTION>
      </MESSAGE>
    </LANGUE>
  </MESSAGES>
</Root>
)";

// Keys, then one element nested so that the document is depth elements deep.
QByteArray nested(int depth) {
    return "<Root><Configuration><Rapport>150</Rapport><Langue>English</Langue></Configuration>\n" +
           QByteArray("<a>").repeated(depth - 1) + QByteArray("</a>").repeated(depth - 1) +
           "\n</Root>\n";
}

// A file that is missing and a file that is empty both give an empty result. Where the difference
// matters, the tests ask QFile::exists() as well.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is truncated and rewritten in place, so it keeps its inode, unlike a save by the
// module. A check that fails here leaves this function only; the calling test still goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A save replaces the file, so a new inode shows that the file was written.
ino_t inodeOf(const QString& path) {
    // 0 stands for a file that cannot be examined.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The tags and texts of the first two child elements of an entry. The tags are kept because the
// names used in the file are free, and a learned entry has to follow them.
struct Entry {
    QString tag, keyTag, valueTag, key, value;
};

// The entries of every language element named name (case ignored), read independently of
// the module under test.
QList<QList<Entry>> entriesOf(const QString& path, const QString& name) {
    // The outer list has one item per matching language element, not one per name, since a file
    // may hold the same language twice. The root may have any name, but a catalogue counts only
    // directly below it.
    QDomDocument doc;
    doc.setContent(readAll(path));
    QList<QList<Entry>> out;
    for (QDomElement c = doc.documentElement().firstChildElement(); !c.isNull();
         c = c.nextSiblingElement()) {
        if (c.tagName().toUpper() != "MESSAGES")
            continue;
        for (QDomElement l = c.firstChildElement(); !l.isNull(); l = l.nextSiblingElement()) {
            const QDomNamedNodeMap attributes = l.attributes();
            bool named = false;
            // The attribute name is accepted in any case, NOM, Nom or nom, and a lookup by name in
            // the DOM would tell these apart. So the attributes are gone through one by one.
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomAttr a = attributes.item(i).toAttr();
                named |= a.name().toUpper() == "NOM" &&
                         a.value().compare(name, Qt::CaseInsensitive) == 0;
            }
            if (!named)
                continue;
            QList<Entry> entries;
            for (QDomElement e = l.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                // Comments and text are skipped by firstChildElement(). An entry with a single
                // child gives a null second element, whose tag and text are empty strings, so such
                // entries are counted too.
                const QDomElement k = e.firstChildElement();
                const QDomElement v = k.nextSiblingElement();
                entries.append({e.tagName(), k.tagName(), v.tagName(), k.text(), v.text()});
            }
            out.append(entries);
        }
    }
    return out;
}

// Drops the power of root to write anywhere, for the life of the object.
class WithoutDacOverride {
public:
    // Root ignores the mode bits of a folder through CAP_DAC_OVERRIDE, so a read-only folder would
    // not stop a save. Only the effective bit is cleared and the permitted one stays, which is
    // what lets the destructor raise it again. For another user nothing is done.
    WithoutDacOverride() {
        if (::geteuid() != 0)
            return;
        // Version 3 of this interface splits the capabilities over two 32-bit structures, hence
        // the arrays of two. Process 0 means the calling thread.
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        dropped = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    // Nothing is put back unless the drop succeeded, because saved holds valid sets only after a
    // successful capget.
    ~WithoutDacOverride() {
        if (dropped)
            ::syscall(SYS_capset, &header, saved);
    }

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};

// Trying is more reliable than reading the mode bits, which do not bind a user with extra rights.
// The probe is removed again so that tests counting the files of the folder are not disturbed.
bool canCreateIn(const QString& folder) {
    QFile probe(QDir(folder).filePath("probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

} // namespace

// init() and cleanup() run around every row, so each row starts from a new folder holding
// basicFile and an empty list of boxes. A test that needs another content calls useFile() first
// and takes the inode after that.
class TestConfigXml : public QObject {
    Q_OBJECT

private:
    QTemporaryDir* folder = nullptr;
    FakeDesktop fake;
    // While this object lives, the message boxes go to fake. It is made and deleted for each row,
    // whereas fake itself lives as long as the test class.
    FakeDesktop::Installed* installed = nullptr;
    QString path;

    void useFile(const QByteArray& content) { writeAll(path, content); }

private slots:
    // The program folder is pointed at the temporary one, so the module finds config.xml there
    // without being given a path. The file is written last, when path is known.
    void init() {
        folder = new QTemporaryDir;
        QVERIFY(folder->isValid());
        platform::setProgramFolder(folder->path());
        path = folder->filePath("config.xml");
        fake.boxes.clear();
        installed = new FakeDesktop::Installed(fake);
        useFile(basicFile);
    }
    void cleanup() {
        // The mode of the folder is put back to 0700 before the folder is deleted. If a test stops
        // while the folder is read-only, its files could not be removed otherwise.
        delete installed;
        ::chmod(QFile::encodeName(folder->path()).constData(), 0700);
        delete folder;
        platform::setProgramFolder(QString());
    }

    void lookup_data();
    void lookup();
    void learning_data();
    void learning();
    void learningInEveryLanguageOfTheName();
    void learningCopiesTheFirstEntry();
    void learnedTextsSurviveTheFile_data();
    void learnedTextsSurviveTheFile();
    void noLearningWhereUnsound_data();
    void noLearningWhereUnsound();
    void firstMatchEndsTheLookupUnsaved();
    void languageList();
    void keys_data();
    void keys();
    void keyReadings_data();
    void keyReadings();
    void writingKeys();
    void writingMissingKeyLeavesFile();
    void handEditTakesEffect();
    void brokenFile_data();
    void brokenFile();
    void notARegularFile_data();
    void notARegularFile();
    void failedSave_data();
    void failedSave();
    void shippedFile();
};

// Two rules show in these rows: blanks at the ends and case are ignored on both sides of the
// comparison, and an entry with a single child is passed over, so "Alarms" is answered by the
// later "alarms". With a language that is not in the file, the text itself comes back, not the
// default.
void TestConfigXml::lookup_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("translation");

    QTest::newRow("exact") << "English"
                           << "Display"
                           << "Display page";
    QTest::newRow("blanks around the key in the file") << "English"
                                                       << "Set Range"
                                                       << "Set range page";
    QTest::newRow("blanks around the text looked up") << "English"
                                                      << "  set range "
                                                      << "Set range page";
    QTest::newRow("case ignored") << "English"
                                  << "DISPLAY"
                                  << "Display page";
    QTest::newRow("language case ignored") << "eNGLISH"
                                           << "Display"
                                           << "Display page";
    QTest::newRow("accented language, lower-case attribute") << "FRANÇAIS"
                                                             << "display"
                                                             << "Affichage";
    QTest::newRow("entry with one child passed over") << "English"
                                                      << "Alarms"
                                                      << "Alarm page";
    QTest::newRow("markup is plain text") << "English"
                                          << "Markup"
                                          << "<b>bold</b> & more";
    QTest::newRow("language not held: text back") << "Deutsch"
                                                  << "Display"
                                                  << "Display";
    QTest::newRow("no language chosen") << ""
                                        << "Display"
                                        << "Display";
}

void TestConfigXml::lookup() {
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, translation);
    // Equal bytes alone would not exclude a save that wrote the same content, so the inode is
    // compared as well.
    const ino_t before = inodeOf(path);
    QCOMPARE(Traduit(language, text, "unused default"), translation);
    QCOMPARE(readAll(path), QByteArray(basicFile));
    QCOMPARE(inodeOf(path), before);
    QVERIFY(fake.boxes.isEmpty());
}

// The last column asks again in another form, "new text" for "New text" or "Padded" for "  Padded
// ", to show that the stored entry is found under the rules of the lookup.
void TestConfigXml::learning_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("learned");
    QTest::addColumn<QString>("again"); // a second lookup, found without writing

    QTest::newRow("empty default: the text") << "New text"
                                             << ""
                                             << "New text"
                                             << "new text";
    QTest::newRow("default from the first call") << "LabelWarning"
                                                 << "Beware"
                                                 << "Beware"
                                                 << "LabelWarning";
    QTest::newRow("blanks kept as passed, matched without") << "  Padded "
                                                            << ""
                                                            << "  Padded "
                                                            << "Padded";
}

// A text that is not held is added at the end of the language with its default as translation, or
// with the text itself if the default is empty. It is saved at once. The other language is left
// alone and keeps its single entry.
void TestConfigXml::learning() {
    QFETCH(QString, text);
    QFETCH(QString, defaultText);
    QFETCH(QString, learned);
    QFETCH(QString, again);

    const int english = int(entriesOf(path, "English").first().size());
    QCOMPARE(Traduit("English", text, defaultText), learned);

    const QList<Entry> entries = entriesOf(path, "English").first();
    QCOMPARE(entries.size(), english + 1);
    QCOMPARE(entries.last().key, text);
    QCOMPARE(entries.last().value, learned);
    QCOMPARE(entriesOf(path, "Français").first().size(), 1);

    const QByteArray saved = readAll(path);
    const ino_t inode = inodeOf(path);
    // A different default is passed on purpose: the stored translation has to win over it, and
    // nothing may be written.
    QCOMPARE(Traduit("English", again, "another default"), learned);
    QCOMPARE(inodeOf(path), inode);
    QCOMPARE(readAll(path), saved);
    QVERIFY(fake.boxes.isEmpty());
}

// Two elements bear the same name in different case, and the new text goes into both, each growing
// from one entry to two. Français stays at one.
void TestConfigXml::learningInEveryLanguageOfTheName() {
    useFile(R"(<Root><MESSAGES>
      <LANGUE NOM="English"><M><K>One</K><V>1</V></M></LANGUE>
      <LANGUE NOM="Français"><M><K>One</K><V>un</V></M></LANGUE>
      <LANGUE NOM="ENGLISH"><M><K>Two</K><V>2</V></M></LANGUE>
    </MESSAGES></Root>)");
    QCOMPARE(Traduit("english", "Three", ""), QString("Three"));
    const QList<QList<Entry>> english = entriesOf(path, "English");
    QCOMPARE(english.size(), 2);
    for (const QList<Entry>& language : english) {
        QCOMPARE(language.size(), 2);
        QCOMPARE(language.last().key, QString("Three"));
    }
    QCOMPARE(entriesOf(path, "Français").first().size(), 1);
}

// The file is free to name its elements, so a new entry takes its tags from the first entry of the
// language. Here that gives Item, Src and Dst. The last entry, Other, has one child and would be
// no model.
void TestConfigXml::learningCopiesTheFirstEntry() {
    useFile(R"(<Catalogue><messages>
      <Lang Nom="English"><Item id="7"><Src lang="en">first</Src><Dst>premier</Dst></Item><Other><A>x</A></Other></Lang>
    </messages></Catalogue>)");
    QCOMPARE(Traduit("English", "second", "deuxième"), QString("deuxième"));
    const Entry learned = entriesOf(path, "English").first().last();
    QCOMPARE(learned.tag, QString("Item"));
    QCOMPARE(learned.keyTag, QString("Src"));
    QCOMPARE(learned.valueTag, QString("Dst"));
    QCOMPARE(learned.key, QString("second"));
    QCOMPARE(learned.value, QString("deuxième"));
}

// These characters are at risk in a file: markup has to be escaped, and an XML parser turns a
// plain CR LF into LF, so the carriage return survives only if it is written as a character
// reference.
void TestConfigXml::learnedTextsSurviveTheFile_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("markup characters") << "A < B & C > D \"quoted\"";
    QTest::newRow("line breaks") << "line 1\r\nline 2\nline 3";
    QTest::newRow("accents and symbols") << "Température °C — ‘0’ 50 €";
    QTest::newRow("tab inside") << "a\tb";
}

void TestConfigXml::learnedTextsSurviveTheFile() {
    QFETCH(QString, text);
    // The key and the translation differ by the " (fr)" at the end, so a swap of the two or a
    // fall-back to the key would be noticed.
    QCOMPARE(Traduit("Français", text, text + " (fr)"), text + " (fr)");
    const Entry learned = entriesOf(path, "Français").first().last();
    QCOMPARE(learned.key, text);
    QCOMPARE(learned.value, text + " (fr)");
    // A fresh start finds it without learning it twice.
    useFile(readAll(path) + "\n");
    // The line break added just before changes the content, so the file has to be read again. The
    // default is empty this time, and the translation can only come from the file. The count of
    // two is the original entry plus the one learned.
    QCOMPARE(Traduit("Français", text, ""), text + " (fr)");
    QCOMPARE(entriesOf(path, "Français").first().size(), 2);
}

// Learning needs a first entry with two children as a model, and without it the text comes back
// even if a default is given, as the second row shows. A language without a name or a catalogue
// deeper in the file is not found at all, so "a" is not translated to "A".
void TestConfigXml::noLearningWhereUnsound_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("result");

    QTest::newRow("language without entries")
        << QByteArray(R"(<R><MESSAGES><L NOM="English"/></MESSAGES></R>)") << "Missing"
        << ""
        << "Missing";
    QTest::newRow("language with only a comment")
        << QByteArray(R"(<R><MESSAGES><L NOM="English"><!-- none --></L></MESSAGES></R>)")
        << "Missing"
        << "Default"
        << "Missing";
    QTest::newRow("first entry with one child")
        << QByteArray(
               R"(<R><MESSAGES><L NOM="English"><M><K>a</K></M><M><K>b</K><V>B</V></M></L></MESSAGES></R>)")
        << "Missing"
        << ""
        << "Missing";
    QTest::newRow("first entry with no child")
        << QByteArray(R"(<R><MESSAGES><L NOM="English"><M>text only</M></L></MESSAGES></R>)")
        << "Missing"
        << ""
        << "Missing";
    QTest::newRow("language without a name")
        << QByteArray(R"(<R><MESSAGES><L><M><K>a</K><V>A</V></M></L></MESSAGES></R>)") << "a"
        << ""
        << "a";
    QTest::newRow("catalogue below the top level")
        << QByteArray(
               R"(<R><X><MESSAGES><L NOM="English"><M><K>a</K><V>A</V></M></L></MESSAGES></X></R>)")
        << "a"
        << ""
        << "a";
    // XML 1.0 has no way to hold a control character such as 0x01, not even escaped. Storing it
    // would make a file that no longer parses, so the text is given back and the file is left
    // alone.
    QTest::newRow("control character in the text")
        << QByteArray(basicFile) << QString("Serial\x01") << ""
        << "Serial\x01";
    QTest::newRow("control character in the default: shown, not stored")
        << QByteArray(basicFile) << "Version" << QString("(24) 3.11\x02") << "(24) 3.11\x02";
}

void TestConfigXml::noLearningWhereUnsound() {
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QString, defaultText);
    QFETCH(QString, result);
    useFile(file);
    const ino_t inode = inodeOf(path);
    QCOMPARE(Traduit("English", text, defaultText), result);
    QCOMPARE(readAll(path), file);
    QCOMPARE(inodeOf(path), inode);
    QVERIFY(fake.boxes.isEmpty());
}

// The first English element lacks the text and would learn it, but the second one holds a
// translation. That translation ends the search, and the file must not be saved with the
// half-finished addition.
void TestConfigXml::firstMatchEndsTheLookupUnsaved() {
    const QByteArray file = R"(<R><MESSAGES>
      <L NOM="English"><M><K>a</K><V>A</V></M></L>
      <L NOM="English"><M><K>Only here</K><V>Found</V></M></L>
    </MESSAGES></R>)";
    useFile(file);
    QCOMPARE(Traduit("English", "only here", ""), QString("Found"));
    QCOMPARE(readAll(path), file);
    // What the first element learned on the way was not kept.
    QCOMPARE(Traduit("English", "a", ""), QString("A"));
    QCOMPARE(readAll(path), file);
}

// Two catalogues and three languages: the names come from both, and the comment between the
// languages is skipped.
void TestConfigXml::languageList() {
    useFile(R"(<R><MESSAGES>
      <L NOM="English"><M><K>a</K><V>A</V></M></L>
      <!-- comment -->
      <L NOM="Français"><M><K>a</K><V>A</V></M></L>
    </MESSAGES><MESSAGES>
      <L NOM="Deutsch"><M><K>a</K><V>A</V></M></L>
    </MESSAGES></R>)");

    // Every language of every catalogue, in document order.
    QCOMPARE(languageNames(), QStringList({"English", "Français", "Deutsch"}));
    // The lookup finds a language differing only in case; an unknown one leaves the text.
    QCOMPARE(Traduit("français", "a", ""), QString("A"));
    QCOMPARE(Traduit("Italiano", "a", ""), QString("a"));
}

// A missing key gives the Boolean false, which differs from a key that is there but empty, read as
// an empty text. Unlike in the catalogue, case counts here, for the key and for its parent. The
// parent may be the root or lie at any depth, but the key has to be its direct child.
void TestConfigXml::keys_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    const QVariant missing(false);
    QTest::newRow("text") << QByteArray(basicFile) << "Rapport" << QVariant("150");
    QTest::newRow("missing: the Boolean False")
        << QByteArray(basicFile) << "Maintenance" << missing;
    QTest::newRow("key name case counts") << QByteArray(basicFile) << "rapport" << missing;
    QTest::newRow("parent name case counts")
        << QByteArray("<R><configuration><Splash>1</Splash></configuration></R>") << "Splash"
        << missing;
    QTest::newRow("root named Configuration")
        << QByteArray("<Configuration><Splash>no</Splash></Configuration>") << "Splash"
        << QVariant("no");
    // Document order decides, not depth: the nested 864 opens earlier in the file and wins over
    // the 272 nearer the root.
    QTest::newRow("deeper, first in document order")
        << QByteArray("<R><A><B><Configuration><Rapport>864</Rapport></Configuration></B></A>"
                      "<Configuration><Rapport>272</Rapport></Configuration></R>")
        << "Rapport" << QVariant("864");
    QTest::newRow("empty key") << QByteArray("<R><Configuration><Langue/></Configuration></R>")
                               << "Langue" << QVariant("");
    // 64 levels is the limit still accepted. The broken-file rows hold the other side with 65.
    QTest::newRow("nested as deep as allowed") << nested(64) << "Rapport" << QVariant("150");
    QTest::newRow("grandchild is no key")
        << QByteArray("<R><Configuration><X><Rapport>1</Rapport></X></Configuration></R>")
        << "Rapport" << missing;
}

void TestConfigXml::keys() {
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    useFile(file);
    const QVariant read = LitConfig(key);
    // The type is compared on its own because it carries the meaning: a Boolean for a missing key,
    // a text for one that is held, even when that text is empty.
    QCOMPARE(read.typeId(), value.typeId());
    QCOMPARE(read, value);
    QCOMPARE(LitConfig(key, path), value); // the same file named
}

// For a Boolean, true and false are taken in any case, and a number counts as false only when it
// is 0, so -1 and 2.5 are true. Other words, "yes" included, give the default, which is true for
// Splash and false for the two others.
void TestConfigXml::keyReadings_data() {
    QTest::addColumn<QByteArray>("keys"); // inside Configuration
    QTest::addColumn<bool>("splash");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<bool>("testRandom");
    QTest::addColumn<int>("deadBand");

    QTest::newRow("all missing") << QByteArray() << true << false << false << 0;
    QTest::newRow("texts in any case")
        << QByteArray("<Splash>FALSE</Splash><Maintenance>true</Maintenance>"
                      "<TestRandom>True</TestRandom><DeadBand> 40 </DeadBand>")
        << false << true << true << 40;
    QTest::newRow("numbers")
        << QByteArray("<Splash>0</Splash><Maintenance>-1</Maintenance><TestRandom>2.5</TestRandom>")
        << false << true << true << 0;
    // 12.5 is not cut to 12: a text that is not a whole number gives the default. The next row
    // does the same for a number too large for an int.
    QTest::newRow("neither: the defaults")
        << QByteArray("<Splash>maybe</Splash><Maintenance>yes</Maintenance>"
                      "<TestRandom></TestRandom><DeadBand>12.5</DeadBand>")
        << true << false << false << 0;
    QTest::newRow("integer out of range")
        << QByteArray("<DeadBand>1e12</DeadBand>") << true << false << false << 0;
}

void TestConfigXml::keyReadings() {
    QFETCH(QByteArray, keys);
    QFETCH(bool, splash);
    QFETCH(bool, maintenance);
    QFETCH(bool, testRandom);
    QFETCH(int, deadBand);
    useFile("<R><Configuration>" + keys + "</Configuration></R>");
    QCOMPARE(LitSplash(), splash);
    QCOMPARE(LitMaintenance(), maintenance);
    QCOMPARE(configBoolean(LitConfig("TestRandom"), false), testRandom);
    QCOMPARE(configInteger(LitConfig("DeadBand"), 0), deadBand);
}

// Each value is stored as text whatever its type: 272 as "272", true as "True" with a capital, and
// 864.0 as "864" without a decimal part.
void TestConfigXml::writingKeys() {
    QVERIFY(EcritConfig("Rapport", 272));
    QCOMPARE(LitConfig("Rapport"), QVariant("272"));
    QVERIFY(EcritConfig("Langue", QString("Français")));
    QVERIFY(EcritConfig("Splash", true));
    QVERIFY(EcritConfig("DeadBand", 864.0));

    // Read back by an independent parse: the keys changed, the rest is still there.
    QDomDocument doc;
    QVERIFY(doc.setContent(readAll(path)));
    const QDomElement configuration = doc.documentElement().firstChildElement("Configuration");
    QCOMPARE(configuration.firstChildElement("Rapport").text(), QString("272"));
    QCOMPARE(configuration.firstChildElement("Langue").text(), QString("Français"));
    QCOMPARE(configuration.firstChildElement("Splash").text(), QString("True"));
    QCOMPARE(configuration.firstChildElement("DeadBand").text(), QString("864"));
    // Five entries means that even the one with a single child, which the lookup ignores, came
    // through the four saves.
    QCOMPARE(entriesOf(path, "English").first().size(), 5);
    QCOMPARE(Traduit("English", "Set Range", ""), QString("Set range page"));
    QVERIFY(readAll(path).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// Writing changes a key that is there and creates neither a key nor a file. The return value is
// the only sign of the refusal, since basicFile has no Maintenance key and absent.xml does not
// exist.
void TestConfigXml::writingMissingKeyLeavesFile() {
    const ino_t inode = inodeOf(path);
    QVERIFY(!EcritConfig("Maintenance", true));
    QVERIFY(!EcritConfig("Rapport", 272, folder->filePath("absent.xml")));
    QCOMPARE(readAll(path), QByteArray(basicFile));
    QCOMPARE(inodeOf(path), inode);
    QVERIFY(!QFile::exists(folder->filePath("absent.xml")));
}

void TestConfigXml::handEditTakesEffect() {
    // These first reads matter: they give the module the chance to keep the old content, so the
    // reads after the edit show whether it notices the change.
    QCOMPARE(Traduit("English", "Display", ""), QString("Display page"));
    QCOMPARE(LitConfig("Rapport"), QVariant("150"));

    // Same size and same modification time: only the content tells.
    const QDateTime modified = QFileInfo(path).lastModified();
    // Both replacements keep the length, page to PAGE and 150 to 272. writeAll() also keeps the
    // inode, so neither size, time nor inode gives the edit away.
    QByteArray edited = basicFile;
    edited.replace("Display page", "Display PAGE").replace("<Rapport>150", "<Rapport>272");
    QCOMPARE(edited.size(), qsizetype(strlen(basicFile)));
    writeAll(path, edited);
    {
        // The time can be set only on an open file, and the inner block closes the file before the
        // module reads it again.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QCOMPARE(Traduit("English", "Display", ""), QString("Display PAGE"));
    QCOMPARE(LitConfig("Rapport"), QVariant("272"));
}

// The second column is only the part of the message that names the fault. An empty content stands
// for a missing file, so the row for an empty file uses one blank.
void TestConfigXml::brokenFile_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("error");      // part of the message

    QTest::newRow("truncated") << QByteArray(basicFile).left(int(strlen(basicFile) / 2)) << "line";
    QTest::newRow("empty") << QByteArray(" ") << "line";
    QTest::newRow("not XML") << QByteArray("Splash=True\n") << "line";
    QTest::newRow("missing") << QByteArray() << "missing";
    // Counted in characters, the accented letter before it as one.
    QByteArray deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n";
    for (int line = 3; line < 1069; ++line)
        deep += "  <!-- padding -->\n";
    // The byte 0xE9 is the 42nd character: 2 blanks, 15 for the Configuration tag, 9 for the
    // Rapport tag and 15 for the text before it. Counted in bytes it would be the 43rd, as the
    // accented letter takes two.
    deep += "  <Configuration><Rapport>Temp\xC3\xA9rature caf\xE9</Rapport></Configuration>\n"
            "</Root>\n";
    QTest::newRow("byte that is not UTF-8, deep in the file")
        << deep << "byte 0xE9 is not UTF-8 (line 1069, column 42)";
    // 0xC3 opens a sequence of two bytes, but the next byte is a plain "<". The fault is placed at
    // the opening byte, right after the six characters of the root tag.
    QTest::newRow("sequence cut short, on the first line")
        << QByteArray("<Root>\xC3<Configuration/></Root>")
        << "byte 0xC3 is not UTF-8 (line 1, column 7)";
    // Written back, such a document would overflow the stack or grow by megabytes.
    QTest::newRow("nested 5,000 deep") << nested(5000) << "nested more than 64 deep (line 2";
    QTest::newRow("nested 1,000 deep") << nested(1000) << "nested more than 64 deep (line 2";
    QTest::newRow("one level too deep") << nested(65) << "nested more than 64 deep (line 2";
}

void TestConfigXml::brokenFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    if (content.isEmpty())
        QFile::remove(path);
    else
        useFile(content);

    // Reported once, on the first use; then every operation goes on with its defaults.
    QCOMPARE(LitConfig("Rapport"), QVariant(false));
    QCOMPARE(fake.boxes.size(), 1);
    QVERIFY2(fake.boxes.first().text.contains(QDir::toNativeSeparators(path)),
             qPrintable(fake.boxes.first().text));
    QVERIFY2(fake.boxes.first().text.contains(error), qPrintable(fake.boxes.first().text));
    QVERIFY(LitSplash());
    QVERIFY(!LitMaintenance());
    // With a broken file the default is used if there is one, and otherwise the text. This differs
    // from a language that is not in a good file, where the text comes back whatever the default
    // is.
    QCOMPARE(Traduit("English", "Lire", "Read From Tarvix"), QString("Read From Tarvix"));
    QCOMPARE(Traduit("English", "Display", ""), QString("Display"));
    QVERIFY(!EcritConfig("Rapport", 272));
    QVERIFY(languageNames().isEmpty());
    QCOMPARE(fake.boxes.size(), 1);

    // Nothing was written over it.
    if (content.isEmpty())
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(readAll(path), content);
    // Hidden files are counted too, so a temporary file left behind by an attempted save would be
    // noticed.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden).size(),
             content.isEmpty() ? 0 : 1);

    // Mended, it is used at once; broken again, it is reported again.
    useFile(basicFile);
    QCOMPARE(LitConfig("Rapport"), QVariant("150"));
    // A good read in between ends the earlier fault, so this new one gets a box of its own, the
    // second.
    useFile("<Root>");
    QCOMPARE(LitConfig("Rapport"), QVariant(false));
    QCOMPARE(fake.boxes.size(), 2);
    // Missing, then there but empty: two different faults.
    QFile::remove(path);
    QCOMPARE(LitConfig("Rapport"), QVariant(false));
    // An empty array passed to useFile() makes a file of zero bytes, not a missing one. The
    // missing file gave the third box and this one gives the fourth.
    useFile(QByteArray());
    QCOMPARE(LitConfig("Rapport"), QVariant(false));
    QCOMPARE(fake.boxes.size(), 4);
    QVERIFY2(fake.boxes.last().text.contains("line"), qPrintable(fake.boxes.last().text));
}

// A FIFO, a device or a folder in the place of the file is refused at once as a file that
// cannot be opened: nothing waits for a writer or reads without end, and nothing is written
// over it.
void TestConfigXml::notARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO without a writer") << "fifo";
    QTest::newRow("device without end") << "device";
    QTest::newRow("folder") << "folder";
}

void TestConfigXml::notARegularFile() {
    QFETCH(QString, kind);
    // init() has already written a regular file at this path, and it has to go before something
    // else can take its name.
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == "device")
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    else
        QVERIFY(QDir().mkdir(path));

    // Opening a FIFO for reading normally waits for a writer, and reading /dev/zero never reaches
    // an end. A module that merely opened the path would hang here instead of failing a check.
    // Reading, translating and writing share the single box compared below.
    QCOMPARE(LitConfig("Rapport"), QVariant(false));
    QCOMPARE(Traduit("English", "Display", ""), QString("Display"));
    QVERIFY(!EcritConfig("Rapport", 272));
    QCOMPARE(fake.texts(),
             QStringList{QStringLiteral("The configuration file \"%1\" cannot be opened: it is "
                                        "not a regular file.\n\nTarvix goes on with its default "
                                        "settings and untranslated texts; the file is left as "
                                        "it is.")
                             .arg(QDir::toNativeSeparators(path))});
    // isFile() follows the link to the device behind it, while isSymLink() looks at the link
    // itself. Together they show that what was put there is still in place and was not replaced by
    // a saved file.
    const QFileInfo info(path);
    QCOMPARE(info.isDir(), kind == "folder");
    QCOMPARE(info.isSymLink(), kind == "device");
    QVERIFY(!info.isFile());
    // The two calls share the work: remove() takes away the FIFO or the link, not its target, and
    // rmdir() takes away the folder. The one that does not fit simply fails.
    QFile::remove(path);
    QDir().rmdir(path);
}

void TestConfigXml::failedSave_data() {
    QTest::addColumn<bool>("fullDisk"); // else a read-only folder
    QTest::newRow("full disk") << true;
    QTest::newRow("read-only folder") << false;
}

// Both ways make a save fail while reading still works: a limit of 64 bytes on the size of written
// files, or a folder in which no file can be created. Results are gathered in variables under
// these limits and compared after they are lifted.
void TestConfigXml::failedSave() {
    QFETCH(bool, fullDisk);
    QCOMPARE(Traduit("English", "Display", ""), QString("Display page"));
    const QString folderPath = folder->path();

    QString learned;
    QVariant rapport;
    bool written = true;
    bool couldCreate = false;
    {
        // No test macro may log while the limits hold.
        struct rlimit before {};
        ::getrlimit(RLIMIT_FSIZE, &before);
        void (*previousHandler)(int) = SIG_DFL;
        WithoutDacOverride* withoutOverride = nullptr;
        if (fullDisk) {
            // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
            // ignored, the write returns an error instead, as it does on a full disk.
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered. The hard one is copied from before, so the old value
            // can be restored without special rights.
            struct rlimit small = before;
            small.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &small);
        } else {
            ::chmod(QFile::encodeName(folderPath).constData(), 0500);
            withoutOverride = new WithoutDacOverride;
            // The result is kept and looked at after the clean-up. A user who can still create
            // files here would make the rest of the test meaningless, and it is then skipped.
            couldCreate = canCreateIn(folderPath);
        }
        // The new text is still answered with its default although it cannot be saved. The key
        // write reports failure, and the read after it must give the old 150, not a 272 that
        // exists only in memory.
        learned = Traduit("English", "Not yet there", "Pas encore");
        written = EcritConfig("Rapport", 272);
        rapport = LitConfig("Rapport");
        // The size limit is lifted before the old signal handling returns. In the other case the
        // capability comes back first and then the mode of the folder.
        if (fullDisk) {
            ::setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, previousHandler);
        } else {
            delete withoutOverride;
            ::chmod(QFile::encodeName(folderPath).constData(), 0700);
        }
    }
    if (couldCreate)
        QSKIP("The folder stays writable for this user");

    QCOMPARE(learned, QString("Pas encore"));
    QVERIFY(!written);
    QCOMPARE(rapport, QVariant("150"));
    QCOMPARE(readAll(path), QByteArray(basicFile));
    // A single file means that no temporary file of the failed saves is left. The folder is
    // readable again by now, so the listing is complete.
    QCOMPARE(QDir(folderPath).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(fake.boxes.isEmpty());

    // Writable again: the text is learned once and saved.
    QCOMPARE(Traduit("English", "Not yet there", "Pas encore"), QString("Pas encore"));
    // Five entries from basicFile plus one: the attempt that failed must not add a second copy to
    // the one saved now.
    const QList<Entry> entries = entriesOf(path, "English").first();
    QCOMPARE(entries.size(), 6);
    QCOMPARE(entries.last().value, QString("Pas encore"));
}

// The file is copied into the temporary folder, so a lookup that learned something would change
// the copy and not the original. TARVIX_DATA_DIR has to name the folder that holds it.
void TestConfigXml::shippedFile() {
    const QString shipped = QDir(qEnvironmentVariable("TARVIX_DATA_DIR")).filePath("config.xml");
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
    useFile(readAll(shipped));
    const ino_t inode = inodeOf(path);

    QVERIFY(LitSplash());
    QVERIFY(!LitMaintenance());
    // The defaults passed here, true and then -1, are the opposite of what is expected, so the
    // answers must come from the file and not from missing keys.
    QVERIFY(!configBoolean(LitConfig("TestRandom"), true));
    QCOMPARE(LitConfig("Rapport"), QVariant("272"));
    QCOMPARE(configInteger(LitConfig("DeadBand"), -1), 0);
    QCOMPARE(LitConfig("Langue"), QVariant("English"));

    QCOMPARE(languageNames(), QStringList({"English", "Français"}));

    // Both languages hold the same keys, each once.
    const QList<Entry> english = entriesOf(path, "English").first();
    const QList<Entry> french = entriesOf(path, "Français").first();
    QCOMPARE(english.size(), french.size());
    // Keys are compared without outer blanks and without case, as the lookup does. Two keys that
    // differ only in these would hide one another. The French keys were just found equal, so
    // checking the English ones is enough.
    QSet<QString> seen;
    for (int i = 0; i < english.size(); ++i) {
        QCOMPARE(french[i].key, english[i].key);
        QVERIFY2(!english[i].value.isEmpty(), qPrintable(english[i].key));
        QVERIFY2(!seen.contains(english[i].key.trimmed().toCaseFolded()),
                 qPrintable(english[i].key));
        seen.insert(english[i].key.trimmed().toCaseFolded());
    }

    for (const char* key : {"TexteSpring", "ConfigurationNotes_TQV33", "ConfigurationNotes_Quelm",
                            "LabelGuidanceStatic", "LabelGuidanceDynamic"}) {
        for (const char* language : {"English", "Français"}) {
            // A lookup that fails gives the key back, so a result different from the key proves
            // that an entry exists. Three line breaks or more show that the long text kept its
            // lines.
            const QString text = Traduit(language, key, "");
            QVERIFY2(text != key && text.count('\n') >= 3, key);
        }
    }
    QVERIFY(Traduit("English", "LabelBandeMorte", "") != "LabelBandeMorte");
    QCOMPARE(Traduit("English", "Tarvix Absent", ""), QString("Tarvix Absent"));
    QCOMPARE(Traduit("Français", "Display", ""), QString("Affichage"));
    QCOMPARE(Traduit("English", "Reste en position", ""), QString("Stay in position"));
    // The same inode at the end shows that none of the lookups above had to learn its text, so
    // each was already in the file.
    QCOMPARE(inodeOf(path), inode);
}

QTEST_MAIN(TestConfigXml)
#include "tst_config_xml.moc"
