// The serial number as the device holds it, read back (with, from firmware 3.00, the Modbus
// address) or just written: shown above the pages and on the "Maintenance" page.

#include "app/decoders/memorymap.h"
#include "app/mainwindow/mainscreen.h"

#include <QLabel>

void MainScreen::showSerialNumber(std::int32_t serial) {
    NumeroSerie->setText(QString::number(serial));
    maintenance().showSerialNumber(NumeroSerie->text());
}

bool MainScreen::LitNumeroSerie() {
    std::int32_t serial = 0;
    // A byte that did not arrive leaves the page with its previous serial number.
    if (!session().readInt(memmap::SerialNumber, 4, false, serial))
        return false;
    showSerialNumber(serial);
    return true;
}

bool MainScreen::LitNumeroSerieFast() {
    if (session().LitEEpromFast(memmap::SerialNumber, true, 4) != DeviceSession::BlockRead::Copied)
        return false;
    showSerialNumber(memmap::i32(ImageEEprom, memmap::SerialNumber));
    // Only an address that has just arrived is shown.
    if (session().LitEEpromFast(memmap::ModbusAddress, true, 1) != DeviceSession::BlockRead::Copied)
        return false;
    maintenance().showModbusAddress(ImageEEprom[memmap::ModbusAddress]);
    return true;
}
