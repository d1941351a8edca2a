#pragma once
// MaintenancePage, the "Maintenance" page: the factory settings (counter reset, Modbus
// address, autotest, serial number, the quick set), the CPU counters, the modification
// dates, the input and output calibration and the memory dump button. It is the tab's page
// widget; the window reaches it through maintenance().

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>

class DeviceSession;
class frmDump;
class PageHost;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Fixed catalogue keys, which are also the design captions of the stamp and counter labels.
inline constexpr std::array<const char*, 5> StampKeys{"Last override", "Last calibration",
                                                      "Last alarms prog.", "Last config prog.",
                                                      "Last RAZ counters"};
inline constexpr std::array<const char*, 10> CounterKeys{"Power on reset",
                                                         "CRC errors",
                                                         "Framing errors",
                                                         "Overrun errors",
                                                         "Buffer overflow errors",
                                                         "Brown out errors",
                                                         "Watch dog errors",
                                                         "Soft Resets",
                                                         "Tops errors",
                                                         "Cmax errors"};

class MaintenancePage : public QWidget {
public:
    explicit MaintenancePage(PageHost& host);

    // Creates the page's controls, in their place of the window's control order, and
    // connects the handlers the page owns.
    void build();

    // ---- Controls ------------------------------------------------------------------------
    QGroupBox* FrameNumeroSerie = nullptr; // "Factory Settings": counters, address, serial
    QPushButton* RazCompteurs = nullptr;
    QPushButton* cmdAutotest = nullptr;
    QLabel* LabelModbusSlaveAddress = nullptr;
    QLineEdit* TextModbusAddress = nullptr;
    QPushButton* CommandWriteAddress = nullptr;
    QLineEdit* ValeurNumeroSerie = nullptr;
    QPushButton* ProgNumeroSerie = nullptr;
    // A factory setting: shown, like the rest of its frame, in maintenance mode only.
    QPushButton* QuelmQuickSet = nullptr;
    QGroupBox* FrameCPUCTN = nullptr;   // "CPU counters" (and the bootloader version)
    std::array<QLabel*, 10> Labelctn{}; // captions of the CPU counters in ctn_text
    std::array<QLineEdit*, 10> ctn_text{};
    QPushButton* RazCtn = nullptr;
    QGroupBox* FrameDates = nullptr;          // "Modification dates": the five stamps
    std::array<QLabel*, 5> Labeldatemod{};    // captions of the five stamps
    std::array<QLabel*, 5> Labelvaldatemod{}; // each stamp's date and PC-and-user name
    QGroupBox* Frame1 = nullptr; // "Input Calibration": the two measured points, slope, offset
    QLineEdit* ValeurLowPoint = nullptr;
    QPushButton* LowPoint = nullptr;
    QLineEdit* ValeurHighPoint = nullptr;
    QPushButton* HighPoint = nullptr;
    QPushButton* EtalonnerEntrees = nullptr;
    QLabel* Labelpente = nullptr; // caption of Pente, the input slope
    QLineEdit* Pente = nullptr;
    QLabel* LabelOffset = nullptr; // caption of Ordonnee, the input offset
    QLineEdit* Ordonnee = nullptr;
    QGroupBox* FrameEtalonnageSortie = nullptr; // "Output Calibration"
    QPushButton* Output4 = nullptr;
    QLineEdit* Valeur4 = nullptr;
    QPushButton* Output20 = nullptr;
    QLineEdit* Valeur20 = nullptr;
    QPushButton* EtalonnerSorties = nullptr;
    QPushButton* ReadCalibrationsValues = nullptr;
    QLabel* Labelpente_o = nullptr; // caption of pente_o, the output slope
    QLineEdit* pente_o = nullptr;
    QLabel* LabelOffset_o = nullptr; // caption of ordonnee_o, the output offset
    QLineEdit* ordonnee_o = nullptr;
    QPushButton* Dump = nullptr;

    // ---- Handlers ------------------------------------------------------------------------
    void cmdAutotest_Click();
    // A key released on the autotest button: the key code becomes 10, nothing is sent.
    void cmdAutotest_KeyUp(int& KeyCode, int Shift);
    // The Modbus slave address (0-255); a value that is no number or out of range is
    // refused before anything is sent.
    void CommandWriteAddress_Click();
    // The serial number's four bytes, then shown as the device now holds it; one box if the
    // device stops answering half way, and nothing shown.
    void ProgNumeroSerie_Click();
    // "Raz Compteurs": the command, time, temperature and end-of-course counters cleared
    // (the lowest temperature to FF FF), then the counters read back.
    void RazCompteurs_Click();
    // "Raz CPU counters": the ten CPU counters cleared, the reset stamped, then the stamps
    // and counters read back.
    void RazCtn_Click();

    // The dump window, shown without waiting; created on first use, gone once closed.
    void Dump_Click();
    frmDump* dumpWindow() const;

    // The measured input points (mA) and the input calibration.
    void LowPoint_Click();
    void HighPoint_Click();
    void EtalonnerEntrees_Click();
    // The output driven to 4 mA / 20 mA.
    void Output4_Click();
    void Output20_Click();
    // From firmware 3.00: the correction computed from Valeur4 and Valeur20, shown and
    // written; a measurement that is not a number is refused with one box. Below: after a
    // warning, the correction held in pente_o and ordonnee_o; without one (nothing read yet)
    // one box names the button that reads it, before the warning.
    void EtalonnerSorties_Click();
    // Sends the correction held in pente_o and ordonnee_o; whether the device took it.
    bool EtalonnageSortie();
    // The input and output coefficients (2-5) into Pente, Ordonnee, pente_o, ordonnee_o; a
    // device that stops answering ends the reads with one box and the four boxes unchanged.
    void ReadCalibrationsValues_Click();

    // ---- What the device's readers show here -------------------------------------------
    // From blocks: the five stamps, the bootloader version and CPU counters 0-7; false at the
    // first exchange that fails.
    bool showMaintenanceCounters();
    // The five stamps and CPU counters 0-7, byte by byte; false at the first exchange that
    // fails.
    bool showStampsAndCpuCounters();
    // The bootloader version in the title of the CPU counters' frame.
    void showBootloaderVersion(std::uint8_t major, std::uint8_t minor);
    // The serial number and the Modbus slave address as the device holds them.
    void showSerialNumber(const QString& serial);
    void showModbusAddress(int address);
    // Empties what the device gave the page (and the bootloader version in the frame title),
    // and the calibration boxes: the measurements typed, the coefficients read or computed.
    void clearValues();
    // The captions of the stamps and counters from the catalogue in the current language.
    void applyLanguage();
    // The factory settings frame, shown in maintenance mode only.
    void showFactorySettings(bool shown);
    bool factorySettingsShown() const;
    // The entries of the output calibration from firmware 3.00, which takes its correction
    // from two meter readings.
    void showOutputCalibrationEntries(bool shown);
    // What the production report quotes of the page: the first cpuCounters CPU counters,
    // then the stamps, each after its caption.
    QStringList reportLines(int cpuCounters) const;
    // CPU counters 8 and 9.
    void showErrorCounters(std::int32_t topsErrors, std::int32_t cmaxErrors);
    // A stamp record into its label; a record that did not arrive leaves the label as it was
    // (false then).
    bool LitTraceEXT(int Index, QLabel* label);
    bool LitTraceFast(int Index, QLabel* label);

private:
    void connectHandlers();
    DeviceSession& session();
    // Sends a measured input current (sub-code 4 or 5) from its box.
    void sendInputPoint(int subCode, QLineEdit* box);
    template <class T> T* make(const QString& name, QWidget* parent);

    PageHost& host;
    QPointer<frmDump> dumpForm;
};
