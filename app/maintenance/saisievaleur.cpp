#include "app/maintenance/saisievaleur.h"

#include "app/decoders/memorymap.h"
#include "app/numbers/numbers.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/windowplace.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SaisieValeur::SaisieValeur(DeviceSession& device, QWidget* parent)
    : QDialog(parent), session(device) {
    setObjectName(QStringLiteral("SaisieValeur"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Saisie valeurs"));
    setFixedSize(260, 110);

    Texte = new QLabel(this);
    Texte->setObjectName(QStringLiteral("Texte"));
    Texte->setGeometry(10, 12, 60, 22);
    Valeur = new QLineEdit(this);
    Valeur->setObjectName(QStringLiteral("Valeur"));
    Valeur->setGeometry(75, 10, 100, 24);
    Unite = new QLabel(this);
    Unite->setObjectName(QStringLiteral("Unite"));
    Unite->setGeometry(180, 12, 70, 22);
    Ecrire = new QPushButton(QStringLiteral("Ecrire"), this);
    Ecrire->setObjectName(QStringLiteral("Ecrire"));
    Ecrire->setGeometry(40, 60, 85, 30);
    Ecrire->setDefault(true);
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    Annuler->setGeometry(135, 60, 85, 30);

    connect(Ecrire, &QPushButton::clicked, this, &SaisieValeur::Ecrire_Click);
    connect(Annuler, &QPushButton::clicked, this, &SaisieValeur::Annuler_Click);
    // Beside the dump window, so that the row chosen stays in sight.
    if (parent)
        platform::placeBeside(*this, *parent);
    else
        platform::placeWindow(*this);
}

void SaisieValeur::Ecrire_Click() {
    const std::optional<double> value = textToNumber(Valeur->text());
    const std::optional<double> address = textToNumber(Texte->text());
    // A word holds 0-65535; the value is rounded once and both bytes come from that whole
    // number.
    const double word = value ? roundHalfEven(*value) : -1;
    // An address beyond the device memory has no word to write (nor an integer to hold it).
    if (!address || *address < 0 || *address > memmap::ExternalLast || word < 0 || word > 65535) {
        platform::messageBox(QStringLiteral("Valeur invalide"), platform::Buttons::Ok,
                             platform::Icon::Critical);
    } else {
        const int i = int(*address);
        const int w = int(word);
        const bool external = i >= memmap::ExternalFirst;
        const DeviceSession::Sequence sequence(session);
        const auto write = [&](int at, int byte) {
            return external ? session.EcritEEpromEXT(at, byte) : session.EcritEEprom(at, byte);
        };
        // High byte first; a write that fails has shown its box and ends the word there. The
        // editor closes either way, so the low byte's result has nothing left to stop.
        if (write(i + 1, w / 256))
            static_cast<void>(write(i, w % 256));
    }
    close();
}

void SaisieValeur::Annuler_Click() {
    close();
}
