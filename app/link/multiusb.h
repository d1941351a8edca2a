#pragma once
// The transaction with a device: open, write one request with its CRC, read one reply,
// check it, close; up to three attempts. Every device access of the program goes through
// EchangeUsb.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>

// Request codes of the device protocol.
enum : int {
    REQ_MODE_ETALONNAGE = 0x01,
    REQ_POINT_HAUT = 0x02,
    REQ_POINT_BAS = 0x03,
    REQ_MOTEUR = 0x04,
    REQ_TOURS_POINTS = 0x05,
    REQ_ETALONNAGE = 0x06,
    REQ_AUTOTEST = 0xEE,
    REQ_VERSION = 0xF0,
    REQ_TEMPS_REEL = 0xF2,
    REQ_LIT_BLOC = 0xF3,
    REQ_ZONE_EXTERNE = 0xFB,
    REQ_FORCAGE = 0xFC,
    REQ_LIT_EEPROM = 0xFE,
    REQ_ECRIT_EEPROM = 0xFF,
};

// Sub-codes.
enum : int {
    MOTEUR_ARRET = 0x00,
    MOTEUR_PLUS = 0x01,
    MOTEUR_MOINS = 0x02,
    ETA_ECRIT_SORTIE = 0x01,
    ETA_SORTIE_4MA = 0x02,
    ETA_SORTIE_20MA = 0x03,
    ETA_VALEUR_POINT_BAS = 0x04,
    ETA_VALEUR_POINT_HAUT = 0x05,
    ETA_ENTREES = 0x06,
    ETA_FIN_DE_COURSE = 0x07,
    EXT_LECTURE = 0x00,
    EXT_ECRITURE = 0x01,
    FORCAGE_SORTIE1 = 0x00,
    FORCAGE_SORTIE2 = 0x01,
    FORCAGE_CONSIGNE = 0x02,
};

// A request as callers build it: element i becomes byte i. Elements may be numbers or
// texts holding numbers (the text of an entry box); each must read as 0..255 after
// rounding half to even.
using TrameRequete = QList<QVariant>;
// A reply: the n data bytes, then the two CRC bytes; all zero on failure.
using TrameReponse = QList<std::uint8_t>;

// The outcome of the last attempt, shared with the main window (its TimeOut and CrcError).
struct LinkFlags {
    bool TimeOut = false;
    bool CrcError = false;
};
LinkFlags& linkFlags();

bool EchangeUsb(std::uint32_t UsbId, const TrameRequete& Trame, int LongueurTrame,
                TrameReponse& Reponse, int LongueurReponse, const QString& MessageErreur,
                bool AfficheErreur, const QString& TitreMessage);

bool OuvreUsb(std::uint32_t UsbId);
void FermeUsb();
void UsbWrite(const TrameRequete& Trame, int Longueur);
TrameReponse UsbRead(int Longueur);
void UsbWriteSansCrc(const TrameRequete& Trame, int Longueur);
TrameReponse UsbReadSansCrc(int Longueur, const QString& Message, bool Affiche,
                            const QString& Titre);

// One exchange at a time. A modal box runs a nested event loop in which timers still tick;
// while an exchange or a multi-step sequence runs, the link refuses a new exchange and
// timer handlers skip their tick.
bool linkBusy();
class LinkSequence {
public:
    LinkSequence();
    ~LinkSequence();
    LinkSequence(const LinkSequence&) = delete;
    LinkSequence& operator=(const LinkSequence&) = delete;
};
