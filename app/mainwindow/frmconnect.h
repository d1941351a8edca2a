#pragma once
// frmConnect, the connection dialog: lists the devices plugged in, each with its product,
// type, firmware version and serial number, and connects the main window to the one the
// technician picks. Devices are probed twice over: first with the old version request of
// firmware below 2.70 (no CRC), then, when no old device answered, with the current one.
// Old devices can only be sent to the firmware update; firmware 3.00 to 3.10 must be
// updated to 3.11 before it can be connected.
//
// What the dialog leaves behind is the session's state (UsbId, bUsbConnected, TimeOut,
// version_numerique, etype) and, through the window's calls, the enabled state of the main
// window's Lire, Tabulations and nmuBootLoad.

#include <QDialog>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

class DeviceSession;
class MainScreen;
class QCheckBox;
class QListWidget;
class QPushButton;

class frmConnect : public QDialog {
    Q_OBJECT
public:
    // What the dialog changes in the window beyond the session.
    struct Window {
        // A device is connected, or none is: the read button and the pages follow.
        std::function<void(bool)> setConnected;
        // The firmware-update menu entry is offered, or not.
        std::function<void(bool)> offerUpdate;
    };
    frmConnect(DeviceSession& session, Window window, QWidget* parent);
    ~frmConnect() override;

    // One entry of ListeTarvix and the device it stands for. Each entry keeps what its own
    // probe found, so that a choice acts on the chosen device whatever was probed after it,
    // and a device whose unique id happens to be 254 or 255 is still that device.
    struct Entry {
        enum class Kind {
            Current,     // current firmware: connected when chosen (3.00-3.10: update offered)
            Update,      // firmware below 2.70: the update is offered
            Unsupported, // a Quelm below 2.05: cannot be served
        };
        Kind kind = Kind::Current;
        std::uint32_t id = 0; // the device's unique id
        double version = 0;   // major x 100 + minor, as its probe read it
        int type = 0;         // device type, as its probe read it
    };
    // The entries in list order (row i of ListeTarvix is entry i).
    const QVector<Entry>& entries() const { return listed; }

    // Fills the list for the accepted types and disconnects the main window.
    void Form_Load();
    // The choice: selecting an entry, by the mouse or the keyboard. Ignored while the list
    // is being filled and once the dialog has been left.
    void ListeTarvix_Click();
    void ViewAll_Click();
    // Leaves without connecting. A close request from the window system (and Escape) is the
    // same.
    void ExitEtalonnage_Click();

    // The firmware-update launch, started without its own question for the device of an
    // entry: Question is false, deviceId the chosen device's own unique id, deviceType the
    // type its probe read.
    std::function<void(bool Question, std::uint32_t deviceId, int deviceType)> UpdateFirmware;

    // True from the choice or Cancel on: every way out has run.
    bool hasLeft() const { return left; }

    // Controls.
    QListWidget* ListeTarvix = nullptr;
    QCheckBox* ViewAll = nullptr;
    QPushButton* ExitEtalonnage = nullptr; // "Cancel"

public slots:
    void reject() override;

protected:
    // No button in the title bar: the window system is asked for none.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What a version probe found: the version text, the record and whether the list takes
    // the device.
    struct Probe;
    // Old version probe (firmware below 2.70): the text is empty when the device is not of
    // type 6 to 9; tarvix is set exactly for types 6 to 9.
    Probe LitVersionAvantV270(std::uint32_t UsbId);
    // Current version probe: the text also for a device that does not answer; tarvix is set
    // for types 6 to 9 and 24. Stores the version number in the session's version_numerique
    // and, for those types, the type in etype.
    Probe LitVersion(std::uint32_t UsbId);
    QString NumeroSerieListe();
    void RemplitListeEquipements(bool toutes);
    void fitToEntries();
    void addEntry(const QString& text, const Entry& entry, std::uint32_t previousId);
    void offerUpdate(const Entry& entry, const QString& question);
    void setMainConnected(bool connected);
    void unload();

    DeviceSession& session;
    Window window;
    QVector<Entry> listed;
    bool Remplissage = false;
    int deviceCount = 0;
    bool left = false;
};

// Shows a new connection dialog modally for the main window and returns when it has closed
// (the load step and the menu entry mnuConnect).
void showConnectionDialog(MainScreen& main);
// The main window's part of the dialog.
frmConnect::Window connectionWindow(MainScreen& main);
