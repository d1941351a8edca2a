#pragma once
// SaisieValeur, the value editor of the dump window: writes one 16-bit word of device
// memory back as two byte writes, the high byte first. A modeless dialog, with the desktop's
// dialog keys: Enter runs the default button "Ecrire" (or the button that has the focus),
// Escape closes it as "Annuler" does.

#include <QDialog>

class DeviceSession;
class QLabel;
class QLineEdit;
class QPushButton;

class SaisieValeur : public QDialog {
    Q_OBJECT
public:
    SaisieValeur(DeviceSession& session, QWidget* parent);

    void Ecrire_Click();
    void Annuler_Click();

    QLabel* Texte = nullptr; // the word's address
    QLineEdit* Valeur = nullptr;
    QLabel* Unite = nullptr;
    QPushButton* Ecrire = nullptr;
    QPushButton* Annuler = nullptr;

private:
    DeviceSession& session;
};
