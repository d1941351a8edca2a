#pragma once
// ChooseEquipement: the technician names the device type by hand when the firmware update
// does not know it. The choice is left in the session's etype (0 when cancelled).
//
// The dialog is loaded on its first showing; OK and Cancel hide it, so it keeps its state
// between showings, while closing it by its close button unloads it and the next showing
// loads it again.

#include <QDialog>
#include <array>

class DeviceSession;
class QPushButton;
class QRadioButton;

class ChooseEquipement : public QDialog {
    Q_OBJECT
public:
    // The loaded dialog over parent, loaded now when it is not.
    static ChooseEquipement& load(DeviceSession& session, QWidget* parent);
    // The loaded dialog, or nullptr while it is unloaded.
    static ChooseEquipement* loaded();
    // Shows the dialog modally (loading it first when needed), opening on knownType (the
    // type the connection read; 0: none); returns once it has closed.
    static void showFor(DeviceSession& session, QWidget* parent, int knownType = 0);

    // At each showing: etype 6, then the option of knownType selected (option 0 when the
    // type is unknown), so that OK is right by default.
    void Form_Activate(int knownType = 0);
    // The option standing for a device type: its own, or the one whose file checks it shares
    // (the other Quelm and Tarvix variants are checked as a Quelm); 0 when none.
    static int optionFor(int type);
    // Options 0, 1, 2: device types 6, 24, 8.
    void etype_Click(int Index);
    void OKButton_Click();
    void Cancel_Click();

    // The device type of each option.
    static constexpr std::array<int, 3> OptionTypes{6, 24, 8};

    std::array<QRadioButton*, 3> etype{};
    QPushButton* OKButton = nullptr;
    QPushButton* Cancel = nullptr;

public slots:
    void reject() override; // Escape: Cancel

protected:
    // Its close button only: the window system is asked for no other.
    void showEvent(QShowEvent* event) override;
    // The close button unloads the dialog and leaves etype as the options set it.
    void closeEvent(QCloseEvent* event) override;

private:
    ChooseEquipement(DeviceSession& session, QWidget* parent);
    DeviceSession& session;
};
