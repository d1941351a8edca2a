#pragma once
// SaisieValeur, the value editor of the dump window: writes one 16-bit word of device
// memory back as two byte writes, the high byte first.

#include <QWidget>

class DeviceSession;
class QLabel;
class QLineEdit;
class QPushButton;

class SaisieValeur : public QWidget {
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
