#pragma once
// One failed exchange aimed at exchange k (from 1) of a sequence, in each way a device fails:
// silent from k on, a bad CRC on the three attempts at k, a reply cut short on the three
// attempts at k, and one bad CRC on the first attempt only, which the link's retry hides.
// For table-driven tests: addFaultRows adds one row per kind for an exchange.

#include "emulator/emulator.h"

#include <QString>
#include <QTest>

enum class FaultKind { Silent, BadCrc, Short, OneBadCrc };

// The link gives the exchange up (its box shows); a single bad CRC is retried away.
inline bool faultFails(FaultKind kind) {
    return kind != FaultKind::OneBadCrc;
}

// The box the link shows when the exchange fails.
inline QString faultBox(FaultKind kind) {
    return kind == FaultKind::Silent ? QStringLiteral("Tarvix Absent (Time Out)")
                                     : QStringLiteral("Tarvix Absent (CRC error)");
}

// The requests the device receives for the failed exchange: its three attempts.
constexpr int FailedAttempts = 3;

inline void aimFault(emu::Device& device, int k, FaultKind kind) {
    using F = emu::Device::Fault;
    switch (kind) {
    case FaultKind::Silent: device.faultAfter(k - 1, F::Silent); break;
    case FaultKind::BadCrc: device.faultAfter(k - 1, F::BadCrc, FailedAttempts); break;
    case FaultKind::Short: device.faultAfter(k - 1, F::Short, FailedAttempts); break;
    case FaultKind::OneBadCrc: device.faultAfter(k - 1, F::BadCrc, 1); break;
    }
}

// Rows "<exchange>: <kind>": first the caller's own columns (more() streams them), then the
// columns k (int) and kind (FaultKind).
template <class More>
void addFaultRows(const QString& exchange, int k, More more) {
    const std::pair<FaultKind, const char*> kinds[] = {{FaultKind::Silent, "silent"},
                                                       {FaultKind::BadCrc, "bad CRC x3"},
                                                       {FaultKind::Short, "short reply x3"},
                                                       {FaultKind::OneBadCrc, "one bad CRC"}};
    for (const auto& [kind, name] : kinds) {
        const QByteArray row = (exchange + QStringLiteral(": ") + QLatin1String(name)).toUtf8();
        QTestData& data = QTest::newRow(row.constData());
        more(data);
        data << k << kind;
    }
}

inline void addFaultRows(const QString& exchange, int k) {
    addFaultRows(exchange, k, [](QTestData&) {});
}

Q_DECLARE_METATYPE(FaultKind)
