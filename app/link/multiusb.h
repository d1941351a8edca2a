#pragma once
// The transaction with a device: open, write one request with its CRC, read one reply,
// check it, close; up to three attempts. Every device access of the program goes through
// EchangeUsb.

#include "app/link/frames.h"
#include "app/protocol/protocol.h"

#include <QString>
#include <cstdint>

// The outcome of the last attempt, shared with the session (its TimeOut and CrcError).
// Refused: the last request was not sent because an element was not a byte; TimeOut is then
// set as well, so that callers which stop on a missing reply stop on it too.
struct LinkFlags {
    bool TimeOut = false;
    bool CrcError = false;
    bool Refused = false;
};
LinkFlags& linkFlags();

// One transaction, up to three attempts; true when the last attempt got a good reply: one
// whose CRC holds and whose first byte echoes the request's code where the device echoes it
// (a reply without it counts as damaged, a CRC error).
// Reponse: the n = LongueurReponse data bytes and the two CRC bytes, all zero on failure.
// After the last failed attempt and when AfficheErreur is set: one box, MessageErreur
// followed by " (Time Out)" or " (CRC error)", titled with the date and time and TitreMessage.
// A request element that is not a number from 0 to 255 sends nothing: a box names it
// (whatever AfficheErreur says) and the result is false with a zero reply.
// Called while another exchange runs (from a timer ticking in the nested loop of the error
// box), it touches neither the device nor the flags and returns false with a zero reply.
bool EchangeUsb(std::uint32_t UsbId, const TrameRequete& Trame, int LongueurTrame,
                TrameReponse& Reponse, int LongueurReponse, const QString& MessageErreur,
                bool AfficheErreur, const QString& TitreMessage);

bool OuvreUsb(std::uint32_t UsbId);
void FermeUsb();
// Writes Longueur bytes (the CRC in bytes 14-15 when Longueur is 16) after a 10 ms pause.
// Sends nothing when an element is not a byte (EchangeUsb tells the user before that).
void UsbWrite(const TrameRequete& Trame, int Longueur);
TrameReponse UsbRead(int Longueur);
void UsbWriteSansCrc(const TrameRequete& Trame, int Longueur);
TrameReponse UsbReadSansCrc(int Longueur, const QString& Message, bool Affiche,
                            const QString& Titre);
