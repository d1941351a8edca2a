#pragma once
// The raw command that asks a device's running firmware to start its bootloader, and the
// firmware's refusal.

#include "loader/runoptions.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace loader {

// The loader's own version, 2.4.2; the firmware checks it against the version it requires.
constexpr int LoaderMajor = 2;
constexpr int LoaderMinor = 4;
constexpr int LoaderRevision = 2;
// Byte 7 of the bootload command: the version as one number, ((major - 2) x 10 + minor) x 10
// + revision, 42.
constexpr std::uint8_t LoaderVersionByte =
    ((LoaderMajor - 2) * 10 + LoaderMinor) * 10 + LoaderRevision;

// Command value, the unlock sequence, version high and low, product code and the loader's
// version, then zeros; the first CommandLength bytes are sent.
std::array<std::uint8_t, BootloadBufferSize> BootloadCommand(const RunOptions& options);

// A reply of at least this many bytes to the bootload command is a refusal.
constexpr int RefusalMinimumLength = 4;
// The refusal box for the count bytes of reply that arrived (bytes 1-6 are read: installed
// version major, product code, minor units, minor tens, required loader major and minor).
// A number whose bytes did not all arrive shows as "?".
QString refusalMessage(std::span<const std::uint8_t> reply, int count);

} // namespace loader
