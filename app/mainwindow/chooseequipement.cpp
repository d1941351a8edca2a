/*
 * Keeps one dialog for the whole program and writes the device type straight into the session as
 * options are selected. showFor finds or creates the dialog, lets Form_Activate preselect an
 * option, then runs it modally. Since etype_Click has stored the type by then, OK only has to hide
 * the dialog, while Cancel overwrites the type with 0.
 */
#include "app/mainwindow/chooseequipement.h"

#include "app/mainwindow/modal.h"
#include "app/session/devicesession.h"
#include "platform/widgets/titlebar.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The QPointer turns null by itself when the dialog is destroyed, for instance along with its
// parent, so loaded() gives no dangling pointer.
QPointer<ChooseEquipement>& instance() {
    static QPointer<ChooseEquipement> dialog;
    return dialog;
}
} // namespace

ChooseEquipement::ChooseEquipement(DeviceSession& device, QWidget* parent)
    : QDialog(parent), session(device) {
    setObjectName(QStringLiteral("ChooseEquipement"));
    // A fixed dialog frame with its close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Choose Equipement"));
    setFixedSize(300, 150);

    const char* captions[3] = {"Tarvix", "Tarvix34", "Quelmar"};
    for (int i = 0; i < 3; ++i) {
        etype[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        etype[i]->setObjectName(QStringLiteral("etype"));
        etype[i]->setGeometry(20, 15 + 30 * i, 150, 24);
        // toggled also fires for the option that goes off; acting on it could put the old type
        // back over the new one.
        connect(etype[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                etype_Click(i);
        });
    }
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(190, 15, 95, 30);
    OKButton->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(190, 55, 95, 30);
    connect(OKButton, &QPushButton::clicked, this, &ChooseEquipement::OKButton_Click);
    connect(Cancel, &QPushButton::clicked, this, &ChooseEquipement::Cancel_Click);
}

ChooseEquipement& ChooseEquipement::load(DeviceSession& session, QWidget* parent) {
    // Session and parent count only when the dialog is created; one already loaded keeps those it
    // was built with.
    if (!instance())
        instance() = new ChooseEquipement(session, parent);
    return *instance();
}

ChooseEquipement* ChooseEquipement::loaded() {
    return instance();
}

void ChooseEquipement::showFor(DeviceSession& session, QWidget* parent, int knownType) {
    ChooseEquipement& dialog = load(session, parent);
    dialog.Form_Activate(knownType);
    showModal(dialog);
}

// A shared option stores its own type: TYPE_QUELM_PB gives option 2, so Form_Activate leaves 8 in
// the session.
int ChooseEquipement::optionFor(int type) {
    switch (type) {
    case TYPE_TARVIX_34:
        return 1;
    case TYPE_TARVIX_PB:
    case TYPE_QUELM:
    case TYPE_QUELM_PB:
        return 2;
    default:
        return 0;
    }
}

void ChooseEquipement::Form_Activate(int knownType) {
    session.etype = OptionTypes[0];
    const int option = optionFor(knownType);
    etype[std::size_t(option)]->setChecked(true);
    // An option that stood selected already runs no handler of its own.
    etype_Click(option);
}

void ChooseEquipement::etype_Click(int Index) {
    session.etype = OptionTypes[std::size_t(Index)];
}

void ChooseEquipement::OKButton_Click() {
    hide();
}

void ChooseEquipement::Cancel_Click() {
    hide();
    // 0 lies outside the 1 to 24 that MainScreen::UpdateFirmware accepts, so the update ends
    // there.
    session.etype = 0;
}

void ChooseEquipement::reject() {
    Cancel_Click();
}

void ChooseEquipement::showEvent(QShowEvent* event) {
    platform::requestTitleBar(*this, platform::TitleBar{.close = true});
    QDialog::showEvent(event);
}

// The base class handler is not called: it would go through reject() to Cancel_Click and set etype
// to 0.
void ChooseEquipement::closeEvent(QCloseEvent* event) {
    event->accept();
    // Unloaded from now on: the next showing loads a new dialog.
    if (instance() == this)
        instance() = nullptr;
    // Deletion waits for the event loop, as this handler and its callers are still using the
    // object.
    deleteLater();
}
