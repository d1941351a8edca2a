#pragma once
// frmDump, the memory dump window of the "Maintenance" page: lists 16-bit words of the
// internal memory (0-255) or of the external area (512-767), writes the listed values to
// Dump.csv beside the program, and opens the value editor on a chosen row. It reads and
// writes through the session's memory primitives and keeps no image of its own.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class DeviceSession;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SaisieValeur;

// The words a read lists: from the whole-number part of the start address, every second
// address up to start + span, keeping only words whose two bytes lie in the area of the start
// address. Nothing for a start address between the areas (256-511) or for a text that is
// not a number.
struct DumpSpan {
    bool external = false;
    int first = 0;
    int last = -1; // inclusive; last < first: no word
    int count() const { return last < first ? 0 : (last - first) / 2 + 1; }
};
std::optional<DumpSpan> dumpSpan(const QString& adresse, const QString& combien);

class frmDump : public QWidget {
    Q_OBJECT
public:
    frmDump(DeviceSession& session, QWidget* parent);

    // The word at Index: low byte read first, then the high byte; nothing when a byte did not
    // arrive. CodeZone is not used.
    std::optional<int> LitEEpromMot(int Index, int CodeZone = 0);
    std::optional<int> LitEEpromMotEXT(int Index, int CodeZone = 0);

    void Form_Load();
    void read_Click();
    void WritetoFile_Click();
    void ListView1_Selection(QTreeWidgetItem* item);

    // The editor opened by the last chosen row, while it is open.
    SaisieValeur* editor() const;

    QLineEdit* Adresse = nullptr;
    QLineEdit* Combien = nullptr;
    QLabel* Label1 = nullptr; // caption "From" of Adresse
    QPushButton* read = nullptr;
    QPushButton* WritetoFile = nullptr;
    QTreeWidget* ListView1 = nullptr; // the bytes read: offset, value, hex

    // Columns of ListView1.
    enum Column { Offset = 0, Valeur = 1, ValeurHex = 2 };

protected:
    // The desktop's window keys: Escape closes the window, Enter in the start address or
    // the span reads (the default button "Read"), Enter on a button clicks it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* ChercheLigne(const QString& texte) const;
    void AjouteLigne(int adresse, int valeur);

    DeviceSession& session;
    QPointer<SaisieValeur> saisie;
    bool reading = false;
};
