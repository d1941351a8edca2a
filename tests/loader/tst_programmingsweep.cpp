// The loader's programming run swept for faults against the emulated bootloader: the run is
// made once to count its exchanges (the bootload command and every bootloader packet), then
// once per exchange and per kind of failure aimed at it. Every failure ends the run with one
// box that names the step, no success, nothing sent after the failed exchange but its own
// attempts, and a non-zero exit status; a failure that an attempt hides leaves no trace.

#include "loader/window/frmMain.h"
#include "platform/bootlink/bootframe.h"
#include "platform/bootlink/bootlink.h"
#include "tests/loader/runbench.h"
#include "tests/support/loaderfixtures.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A silent exchange is waited out once (a configuration write four times): the sweep waits
// as long as the loader's own link to the bootloader does, and no longer for an erase.
constexpr int ReadWaitMs = 150;
// The configuration write is the one exchange the loader attempts more than once.
constexpr int ConfigWriteAttempts = 4;

// A small chip, so that the run has few exchanges: eight erase blocks, three program lines.
QByteArray sweepParameterFile() {
    const QByteArray chip = "pmrangelow=200\r\npmrangehigh=3FF\r\nbytesperaddr=1\r\n"
                            "eraseblock=64\r\nwriteblock=64\r\n";
    return fixtures::parameterFile("[PIC18F67K22]\r\n" + chip + "[PIC18F6722]\r\n" + chip);
}

QByteArray sweepHex() {
    using namespace fixtures;
    const QList<int> resetVector = {0x10, 0xEF, 0x01, 0xF0, 0x00, 0x00, 0x12, 0x00,
                                    0x34, 0x0E, 0x6E, 0xF2, 0x00, 0x00, 0xFF, 0xD7};
    return upper(0) + data(0x0200, resetVector) + data(0x0308, counting(16, 0x40)) + endRecord;
}

// The devices the main program starts the loader for, with the chip of their type.
struct Target {
    const char* name;
    int type;
    int major;
    int minor;
    const char* family;
    const char* firmware;
};
const Target targets[] = {
    {"Tarvix-34", 24, 3, 5, "Tarvix34", "311"}, // no configuration bytes
    {"Tarvix", 6, 2, 75, "Tarvix", "280"},      // two configuration bytes, each with attempts
};

emu::DeviceConfig deviceOf(const Target& target) {
    return EmulatedDevice()
        .id(7)
        .type(target.type)
        .firmware(target.major, target.minor)
        .restartMs(0);
}

enum class Failure { Silent, BadEveryAttempt, ShortEveryAttempt, BadFirstAttempt };

const char* nameOf(Failure failure) {
    switch (failure) {
    case Failure::Silent:
        return "silent from here on";
    case Failure::BadEveryAttempt:
        return "bad reply on every attempt";
    case Failure::ShortEveryAttempt:
        return "short reply on every attempt";
    case Failure::BadFirstAttempt:
        return "bad reply on the first attempt only";
    }
    return "";
}

struct Frame {
    std::uint8_t kind = 0;
    QByteArray payload;
    bool operator==(const Frame& other) const {
        return kind == other.kind && payload == other.payload;
    }
};

QList<Frame> framesOf(const emu::Device& device) {
    QList<Frame> frames;
    for (const QByteArray& packet : device.requests()) {
        const auto frame = bootlink::decodeFrame(packet);
        frames.append(frame ? Frame{frame->kind, frame->payload} : Frame{0, packet});
    }
    return frames;
}

std::uint8_t commandOf(const Frame& frame) {
    return frame.payload.isEmpty() ? 0 : std::uint8_t(frame.payload[0]);
}

bool isRaw(const Frame& frame) {
    return frame.kind == std::uint8_t(bootlink::FrameKind::Raw);
}

bool isConfigWrite(const Frame& frame) {
    return frame.kind == std::uint8_t(bootlink::FrameKind::Packet) && commandOf(frame) == 7;
}

// A frame that changes the device: an erase, a configuration write, a memory write.
bool isWrite(const Frame& frame) {
    return frame.kind == std::uint8_t(bootlink::FrameKind::Write) ||
           (frame.kind == std::uint8_t(bootlink::FrameKind::Packet) &&
            (commandOf(frame) == 3 || commandOf(frame) == 7));
}

std::uint32_t packetAddress(const Frame& frame) {
    const auto at = [&](int i) { return std::uint32_t(std::uint8_t(frame.payload[i])); };
    return at(2) | at(3) << 8 | at(4) << 16;
}

// How the message of a failure at this frame begins, from what the frame asks ("*" stands
// for the link's error code).
QString failureText(const QList<Frame>& frames, int k) {
    const Frame& f = frames[k];
    // Silence after the bootload command is no refusal: the loader goes on and finds no
    // bootloader.
    if (isRaw(f) || f.kind == std::uint8_t(bootlink::FrameKind::Read))
        return QStringLiteral("Communication error");
    if (f.kind == std::uint8_t(bootlink::FrameKind::Write)) {
        if (commandOf(f) == 5)
            return QStringLiteral("The run-mode byte could not be written");
        const bool last = std::none_of(frames.begin() + k + 1, frames.end(), [](const Frame& g) {
            return g.kind == std::uint8_t(bootlink::FrameKind::Write) && commandOf(g) == 2;
        });
        // The end marker is the last program-memory write, after the firmware check.
        const bool afterCheck = std::any_of(frames.begin(), frames.begin() + k, [](const Frame& g) {
            return g.kind == std::uint8_t(bootlink::FrameKind::Packet) && commandOf(g) == 6 &&
                   packetAddress(g) == 0x000201;
        });
        return last && afterCheck
                   ? QStringLiteral("The end marker of the program memory could not be written")
                   : QStringLiteral("Write error!");
    }
    switch (commandOf(f)) {
    case 3:
        return QStringLiteral("Erreur effacement");
    case 7: {
        // The code is the link's; the step is the byte's place in the row.
        const int step = int(std::count_if(frames.begin(), frames.begin() + k + 1, isConfigWrite));
        return QStringLiteral("Error programming CONFIG bits, code -*/%1").arg(step);
    }
    case 6:
        if (packetAddress(f) == 0x000201)
            return QStringLiteral("The firmware check at 0x000201 could not be read");
        return QStringLiteral("The configuration byte at 0x%1 could not be read while the device "
                              "was identified")
            .arg(packetAddress(f), 0, 16);
    }
    return QStringLiteral("?");
}

// What a run left behind, to compare with the fault-free run.
struct Outcome {
    QStringList texts;
    int exitCode = -1;
    QList<Frame> frames;
    QByteArray program;
    QByteArray config;
    QByteArray runMode; // EEPROM 0xFF and 0x7FFF
};

Outcome runOnce(const Target& target, const std::function<void(emu::DeviceConfig&)>& aimConfig,
                const std::function<void(emu::Device&)>& aimDevice, bool* finished) {
    emu::DeviceConfig device = deviceOf(target);
    if (aimConfig)
        aimConfig(device);
    RunBench b(device, sweepParameterFile());
    if (aimDevice)
        aimDevice(b.device());
    const QString line = mainProgramLine(target.family, b.writeHex(sweepHex()),
                                         QString::fromLatin1(target.firmware));
    *finished = b.run(line);
    Outcome out;
    out.texts = b.texts();
    out.exitCode = b.form ? b.form->exitCode() : -1;
    out.frames = framesOf(b.device());
    out.program = b.boot().programMemory();
    out.config = b.boot().configBytes();
    const QByteArray eeprom = b.boot().eeprom();
    out.runMode = QByteArray() + eeprom[0xFF] + eeprom[0x7FFF];
    return out;
}

} // namespace

class tst_programmingsweep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { bootlink::setWaitLimitMs(ReadWaitMs); }
    void cleanupTestCase() { bootlink::setWaitLimitMs(0); }
    void sweep_data();
    void sweep();

private:
    int cases = 0;
};

void tst_programmingsweep::sweep_data() {
    QTest::addColumn<int>("target");
    for (int t = 0; t < int(std::size(targets)); ++t)
        QTest::newRow(targets[t].name) << t;
}

void tst_programmingsweep::sweep() {
    QFETCH(int, target);
    const Target& t = targets[target];
    QElapsedTimer clock;
    clock.start();

    bool finished = false;
    const Outcome clean = runOnce(t, {}, {}, &finished);
    QVERIFY(finished);
    QCOMPARE(clean.texts, QStringList{"Programming complete."});
    QCOMPARE(clean.exitCode, 0);
    const QList<Frame>& frames = clean.frames;
    const int exchanges = int(frames.size());
    QVERIFY(exchanges > 10);

    int swept = 0;
    for (int k = 0; k < exchanges; ++k) {
        const int attempts = isConfigWrite(frames[k]) ? ConfigWriteAttempts : 1;
        for (const Failure failure : {Failure::Silent, Failure::BadEveryAttempt,
                                      Failure::ShortEveryAttempt, Failure::BadFirstAttempt}) {
            const QString where =
                QStringLiteral("%1, exchange %2 of %3 (%4), %5")
                    .arg(QLatin1String(t.name))
                    .arg(k)
                    .arg(exchanges)
                    .arg(QString::fromLatin1(
                        bootlink::encodeFrame({frames[k].kind, 0, frames[k].payload})
                            .left(12)
                            .toHex(' ')))
                    .arg(QLatin1String(nameOf(failure)));
            std::function<void(emu::DeviceConfig&)> aimConfig;
            std::function<void(emu::Device&)> aimDevice;
            if (failure == Failure::Silent) {
                aimDevice = [k](emu::Device& d) { d.silentAfter(k); };
            } else {
                const emu::ReplyDamage how = failure == Failure::ShortEveryAttempt
                                                 ? emu::ReplyDamage::CutShort
                                                 : emu::ReplyDamage::BadChecksum;
                const int count = failure == Failure::BadFirstAttempt ? 1 : attempts;
                aimConfig = [=](emu::DeviceConfig& c) {
                    c.boot.damage = emu::DamagedReplies{k, count, how};
                };
            }
            const Outcome got = runOnce(t, aimConfig, aimDevice, &finished);
            ++swept;
            QVERIFY2(finished, qPrintable(where + ": the run did not end"));

            // The bootload command's answer only ever carries a refusal: one that is damaged
            // or cut short is no answer, and the run goes on and finds the bootloader. A bad
            // reply hidden by another attempt is no failure either.
            const bool hidden = (isRaw(frames[k]) && failure != Failure::Silent) ||
                                (failure == Failure::BadFirstAttempt && attempts > 1);
            if (hidden) {
                QVERIFY2(got.texts == clean.texts,
                         qPrintable(where + ": " + got.texts.join(" | ")));
                QCOMPARE(got.exitCode, 0);
                QVERIFY2(got.program == clean.program && got.config == clean.config &&
                             got.runMode == clean.runMode,
                         qPrintable(where + ": the device differs from the fault-free run"));
                // The exchanges of the fault-free run, with one more attempt where one was made.
                QList<Frame> expected = frames;
                if (attempts > 1)
                    expected.insert(k, frames[k]);
                QVERIFY2(got.frames == expected, qPrintable(where + ": other exchanges"));
                continue;
            }

            QVERIFY2(got.texts.size() == 1, qPrintable(where + ": " + got.texts.join(" | ")));
            QVERIFY2(!got.texts.contains("Programming complete."), qPrintable(where));
            const QString text = failureText(frames, k);
            const bool named =
                text.contains('*')
                    ? QRegularExpression(
                          "^" + QRegularExpression::escape(text).replace("\\*", "[0-9]+") + "$")
                          .match(got.texts[0])
                          .hasMatch()
                    : got.texts[0].startsWith(text);
            QVERIFY2(named, qPrintable(where + ": \"" + got.texts[0] + "\", not \"" + text + "\""));
            QVERIFY2(got.exitCode != 0, qPrintable(where));
            // Up to the failed exchange, the run was the fault-free one.
            QVERIFY2(got.frames.size() > k && got.frames.mid(0, k + 1) == frames.mid(0, k + 1),
                     qPrintable(where + ": other exchanges before the failure"));
            // After it, only its own attempts. The bootload command is the exception: its
            // silence cannot be told from an acceptance, and the loader goes on to ask for
            // the bootloader, which is not there; nothing is written then either.
            for (qsizetype i = k + 1; i < got.frames.size(); ++i) {
                if (isRaw(frames[k]))
                    QVERIFY2(!isWrite(got.frames[i]),
                             qPrintable(where + QStringLiteral(": a write at %1").arg(i)));
                else
                    QVERIFY2(got.frames[i] == frames[k],
                             qPrintable(where + QStringLiteral(": exchange %1 sent after the "
                                                               "failure")
                                                    .arg(i)));
            }
            QVERIFY2(got.frames.size() <= k + attempts + (isRaw(frames[k]) ? 1 : 0),
                     qPrintable(where + ": too many attempts"));
        }
    }
    cases += swept;
    qInfo("%s: %d exchanges, %d failures injected, %lld ms", t.name, exchanges, swept,
          qint64(clock.elapsed()));
}

QTEST_MAIN(tst_programmingsweep)
#include "tst_programmingsweep.moc"
