// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows one dialog
// with a list of one entry, a check box and a button, laid out as the connection dialog.

#include "platform/widgets/firstshowstamp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    platform::stampFirstShowWhenAsked();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Nolvane"));
    dialog.setFixedSize(480, 290);
    auto* list = new QListWidget(&dialog);
    list->setGeometry(10, 10, 460, 230);
    list->addItem(QStringLiteral("Tarvix-34 : (24) 3.11-->12345"));
    auto* all = new QCheckBox(QStringLiteral("View All"), &dialog);
    all->setGeometry(10, 252, 200, 26);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setGeometry(370, 250, 100, 30);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return dialog.exec();
}
