#pragma once
// The frames of the link as the program builds and reads them.

#include <QList>
#include <QVariant>
#include <cstdint>

// A request as callers build it: element i becomes byte i. Elements may be numbers or
// texts holding numbers (the text of an entry box); each must read as 0..255 after
// rounding half to even. An empty (invalid) element counts as 0. A request with an element
// that does not qualify is not sent at all (see EchangeUsb).
using TrameRequete = QList<QVariant>;
// A reply: the n data bytes, then the two CRC bytes; all zero on failure.
using TrameReponse = QList<std::uint8_t>;
