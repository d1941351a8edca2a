/*
 * Turns a device-type code into a product name by searching a fixed table, in which a few codes
 * carry a second name for the transmitter.
 */
#include "app/basics/devicetypes.h"

QString NomEquipement(int code, bool transmitter) {
    struct Name {
        int code;
        const char* name;
        const char* transmitterName;
    };
    static constexpr Name names[] = {
        {1, "Pellux", "Z907QR"},
        {2, "Dunmar L1", nullptr},
        {3, "Dunmar L2", nullptr},
        {4, "Hovrel", nullptr},
        {5, "Sennet", nullptr},
        {TYPE_TARVIX, "Tarvix", nullptr},
        {TYPE_TARVIX_PB, "Tarvix PB", nullptr},
        {TYPE_QUELM, "Quelm", nullptr},
        {TYPE_QUELM_PB, "Quelm PB", nullptr},
        {10, "Ambrel", nullptr},
        {11, "Volmec", nullptr},
        {12, "Tikvar", nullptr},
        {13, "Corvane", nullptr},
        {14, "", nullptr},
        {15, "Dunmar5-12", nullptr},
        {16, "Dunmar12-24", nullptr},
        {18, "Pemrow", nullptr},
        {19, "Pellux 33", "Z907WQR"},
        {20, "Pellux 33", "Z907WQR"},
        {23, "VUD-UDO", nullptr},
        {TYPE_TARVIX_34, "Tarvix-34", nullptr},
    };
    // A null transmitterName falls back to the plain name: code 1 with transmitter set gives
    // "Z907QR", code 2 still gives "Dunmar L1". A code without a row, such as 17, leaves the loop
    // and gets the generic name.
    for (const Name& n : names) {
        if (n.code == code)
            return QString::fromLatin1(transmitter && n.transmitterName ? n.transmitterName
                                                                        : n.name);
    }
    return QStringLiteral("Generic Nolvane");
}
