#include "app/mainwindow/frmconnect.h"

#include "app/basics/bytepacking.h"
#include "app/basics/devicetypes.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/modal.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"
#include "platform/usb/usbintfc.h"
#include "platform/widgets/busypointer.h"
#include "platform/widgets/titlebar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {

const QString BoxTitle = QStringLiteral("Tarvix/QUELMAR");
constexpr int DesignListWidth = 460;
const QString Need311 = QStringLiteral(
    "This version number is lower than version Number 3.11, you need TARVIX_V3.11.hex or higher");

// The types the old protocol serves, and those the current one adds.
bool oldProtocolType(int type) {
    return type >= TYPE_TARVIX && type <= TYPE_QUELM_PB;
}
bool acceptedType(int type) {
    return oldProtocolType(type) || type == TYPE_TARVIX_34;
}

// "Tarvix : (6) 3.11": the product name of the type, then the version label.
QString versionText(const VersionEquipement& v) {
    return NomEquipement(v.type) + QStringLiteral(" : ") + versionLabel(v);
}

} // namespace

struct frmConnect::Probe {
    QString text;
    VersionEquipement version;
    bool tarvix = false;
};

frmConnect::frmConnect(DeviceSession& device, Window calls, QWidget* parent)
    : QDialog(parent), session(device), window(std::move(calls)) {
    setObjectName(QStringLiteral("frmConnect"));
    // No control box, no minimise or maximise button: the dialog is left through a choice
    // in the list or through Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Nolvane"));
    setFixedSize(480, 290);

    ListeTarvix = new QListWidget(this);
    ListeTarvix->setObjectName(QStringLiteral("ListeTarvix"));
    ListeTarvix->setGeometry(10, 10, DesignListWidth, 230);
    ListeTarvix->setSelectionMode(QAbstractItemView::SingleSelection);

    ViewAll = new QCheckBox(QStringLiteral("View All"), this);
    ViewAll->setObjectName(QStringLiteral("ViewAll"));
    ViewAll->setGeometry(10, 252, 200, 26);

    ExitEtalonnage = new QPushButton(QStringLiteral("Cancel"), this);
    ExitEtalonnage->setObjectName(QStringLiteral("ExitEtalonnage"));
    ExitEtalonnage->setGeometry(370, 250, 100, 30);
    // Enter in the list must not mean Cancel.
    ExitEtalonnage->setAutoDefault(false);

    // A selection made by the mouse or the keyboard is the choice. Clicking (or pressing
    // Enter on) the entry that is selected already chooses it too, as the previous device
    // stands selected when the dialog opens. A list taking the focus makes an entry current
    // without selecting it: that is no choice.
    connect(ListeTarvix, &QListWidget::itemSelectionChanged, this, [this] {
        if (!ListeTarvix->selectedItems().isEmpty())
            ListeTarvix_Click();
    });
    connect(ListeTarvix, &QListWidget::itemClicked, this, [this] { ListeTarvix_Click(); });
    connect(ListeTarvix, &QListWidget::itemActivated, this, [this] { ListeTarvix_Click(); });
    connect(ViewAll, &QCheckBox::toggled, this, [this] { ViewAll_Click(); });
    connect(ExitEtalonnage, &QPushButton::clicked, this, &frmConnect::ExitEtalonnage_Click);
}

frmConnect::~frmConnect() = default;

frmConnect::Probe frmConnect::LitVersionAvantV270(std::uint32_t id) {
    // Old firmware knows only this probe: twelve bytes, no CRC, one attempt.
    const TrameReponse reply = session.oldVersionProbe(id);
    Probe p;
    p.version = versionFromReply(reply.value(1), reply.value(2), reply.value(3), reply.value(4));
    p.tarvix = oldProtocolType(p.version.type);
    if (p.tarvix)
        p.text = versionText(p.version);
    return p;
}

frmConnect::Probe frmConnect::LitVersion(std::uint32_t id) {
    const TrameReponse reply =
        session.exchange({REQ_VERSION}, protocol::VersionReplyLength, DeviceSession::NoBox, id)
            .value_or(TrameReponse());
    // A device that did not answer gives the all-zero reply, and its text is built from it.
    Probe p;
    p.version = versionFromReply(reply.value(1), reply.value(2), reply.value(3), reply.value(4));
    p.text = versionText(p.version);
    p.tarvix = acceptedType(p.version.type);
    session.version_numerique = versionNumber(p.version);
    if (p.tarvix)
        session.etype = p.version.type;
    return p;
}

QString frmConnect::NumeroSerieListe() {
    // The serial number of the device the session addresses, byte by byte; a failed
    // read has shown the link's box and gives no serial number.
    Octets bytes;
    for (int k = 0; k < 4; ++k) {
        const std::optional<std::uint8_t> byte = session.LitEEprom(memmap::SerialNumber + k, false);
        if (!byte)
            return QString();
        bytes.append(*byte);
    }
    return QString::number(OctetsVersLong(bytes));
}

void frmConnect::addEntry(const QString& text, const Entry& entry, std::uint32_t previousId) {
    ListeTarvix->addItem(text);
    listed.append(entry);
    if (entry.id == previousId)
        ListeTarvix->setCurrentRow(ListeTarvix->count() - 1);
}

void frmConnect::RemplitListeEquipements(bool toutes) {
    ListeTarvix->clear();
    listed.clear();
    const BusyPointer busy;
    // No timer exchange slips in between the probes (the serial number's error box runs an
    // event loop), as the session's UsbId addresses each device in turn.
    const DeviceSession::Sequence sequence(session);
    const std::uint32_t previousId = session.UsbId;
    deviceCount = usb::_USB_GetDeviceCount();

    // First pass: firmware below 2.70 answers only the old probe.
    bool oldFound = false;
    for (int index = 0; index < deviceCount; ++index) {
        const std::uint32_t id = usb::_USB_GetDeviceUniqueID(index);
        session.UsbId = id;
        session.TimeOut = false;
        const Probe p = LitVersionAvantV270(id);
        if (p.text.isEmpty() || session.TimeOut || !p.tarvix)
            continue;
        Entry entry;
        entry.id = id;
        entry.version = versionNumber(p.version);
        entry.type = p.version.type;
        QString text;
        if (entry.type == TYPE_QUELM && entry.version < 205) {
            entry.kind = Entry::Kind::Unsupported;
            text = session.translated(QStringLiteral("Warning: ")) + p.text + QLatin1Char(' ') +
                   session.translated(
                       QStringLiteral(" unsupported hardware. Please contact Ovarda for support"));
        } else {
            entry.kind = Entry::Kind::Update;
            text = session.translated(
                       QStringLiteral("Warning : you must Upgrade to Firmware V2.70 or higher ")) +
                   QLatin1Char(' ') + p.text;
        }
        addEntry(text, entry, previousId);
        oldFound = true;
    }

    // Second pass, only when no old device answered: the list then holds old devices alone.
    if (!oldFound) {
        for (int index = 0; index < deviceCount; ++index) {
            const std::uint32_t id = usb::_USB_GetDeviceUniqueID(index);
            session.UsbId = id;
            session.TimeOut = false;
            const Probe p = LitVersion(id);
            QString serial;
            if (!session.TimeOut && p.tarvix)
                serial = NumeroSerieListe();
            if (session.TimeOut)
                continue;
            if (!toutes && !p.tarvix)
                continue;
            Entry entry;
            entry.id = id;
            entry.version = versionNumber(p.version);
            entry.type = p.version.type;
            addEntry(serial.isEmpty() ? p.text : p.text + QStringLiteral("-->") + serial, entry,
                     previousId);
        }
    }
    // Whatever happens next, the session addresses the device it did before the fill.
    session.UsbId = previousId;
    fitToEntries();
}

void frmConnect::fitToEntries() {
    // The dialog grows to show its widest entry whole (a warning, a longer translation); it
    // never gets narrower than designed.
    const int listWidth = std::max(DesignListWidth, ListeTarvix->sizeHintForColumn(0) +
                                                        2 * ListeTarvix->frameWidth());
    ListeTarvix->resize(listWidth, ListeTarvix->height());
    setFixedSize(listWidth + 20, height());
    ExitEtalonnage->move(width() - 10 - ExitEtalonnage->width(), ExitEtalonnage->y());
}

void frmConnect::setMainConnected(bool connected) {
    session.bUsbConnected = connected;
    window.setConnected(connected);
}

void frmConnect::Form_Load() {
    Remplissage = true;
    ViewAll->setChecked(false);
    RemplitListeEquipements(false);
    Remplissage = false;
    setMainConnected(false);
}

void frmConnect::ViewAll_Click() {
    Remplissage = true;
    RemplitListeEquipements(ViewAll->isChecked());
    Remplissage = false;
}

void frmConnect::offerUpdate(const Entry& entry, const QString& question) {
    if (platform::messageBox(session.translated(question), platform::Buttons::OkCancel,
                             platform::Icon::Critical, BoxTitle) == platform::Answer::Ok &&
        UpdateFirmware)
        UpdateFirmware(false, entry.id, entry.type);
}

void frmConnect::ListeTarvix_Click() {
    if (Remplissage || left)
        return;
    const int row = ListeTarvix->currentRow();
    if (row < 0 || row >= listed.size())
        return;
    const Entry chosen = listed[row];
    // The choice is made: the rest of this click (or a box's event loop) chooses nothing more.
    left = true;

    switch (chosen.kind) {
    case Entry::Kind::Update:
        window.offerUpdate(true);
        offerUpdate(chosen, QStringLiteral(" The connected device firmware must be updated to "
                                           "v2.70 or higher. Would you like to proceed with "
                                           "firmware update?"));
        session.TimeOut = true;
        break;
    case Entry::Kind::Unsupported:
        platform::messageBox(
            session.translated(QStringLiteral(" Unsupported hardware. Please contact Ovarda")),
            platform::Buttons::Ok, platform::Icon::Critical, BoxTitle);
        window.offerUpdate(false);
        session.TimeOut = true;
        break;
    case Entry::Kind::Current:
        if (firmware::refusedUntilUpdated(chosen.version)) {
            offerUpdate(chosen, Need311);
            session.TimeOut = true;
            break;
        }
        session.UsbId = chosen.id;
        window.offerUpdate(true);
        setMainConnected(true);
        session.version_numerique = chosen.version;
        if (acceptedType(chosen.type))
            session.etype = chosen.type;
        session.connectedType = chosen.type;
        session.TimeOut = false;
        break;
    }
    unload();
}

void frmConnect::ExitEtalonnage_Click() {
    if (left)
        return;
    left = true;
    session.TimeOut = true;
    setMainConnected(false);
    unload();
}

void frmConnect::reject() {
    ExitEtalonnage_Click();
}

void frmConnect::showEvent(QShowEvent* event) {
    // The flags alone leave the buttons to the window manager's taste.
    platform::requestTitleBar(*this, platform::TitleBar{});
    QDialog::showEvent(event);
}

void frmConnect::closeEvent(QCloseEvent* event) {
    ExitEtalonnage_Click();
    event->accept();
}

void frmConnect::unload() {
    done(QDialog::Accepted);
}

frmConnect::Window connectionWindow(MainScreen& main) {
    frmConnect::Window window;
    window.setConnected = [&main](bool connected) {
        main.Lire->setEnabled(connected);
        main.Tabulations->setEnabled(connected);
    };
    window.offerUpdate = [&main](bool offered) { main.nmuBootLoad->setEnabled(offered); };
    return window;
}

void showConnectionDialog(MainScreen& main) {
    // Whatever is chosen, the window leaves its device: its override must not go on, nor be
    // re-sent to a device the dialog probes or connects.
    main.display().endOverride();
    frmConnect dialog(main.session(), connectionWindow(main), &main);
    dialog.UpdateFirmware = [&main](bool Question, std::uint32_t deviceId, int deviceType) {
        main.UpdateFirmware(Question, deviceId, deviceType);
    };
    dialog.Form_Load();
    showModal(dialog);
    // A showing that ended without any way out of the dialog counts as Cancel.
    dialog.ExitEtalonnage_Click();
}

void MainScreen::mnuConnect_Click() {
    showConnectionDialog(*this);
    if (TimeOut)
        return;
    if (!firmware::refusedUntilUpdated(version_numerique)) {
        Lire_Click();
    } else {
        platform::messageBox(translated(Need311), platform::Buttons::Ok,
                             platform::Icon::Exclamation);
    }
}
