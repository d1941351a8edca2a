#include "app/maintenance/frmdump.h"

#include "app/decoders/memorymap.h"
#include "app/maintenance/saisievaleur.h"
#include "app/numbers/numbers.h"
#include "app/session/devicesession.h"
#include "platform/files/wholefile.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"
#include "platform/widgets/windowplace.h"

#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>

#include <cmath>

std::optional<DumpSpan> dumpSpan(const QString& adresse, const QString& combien) {
    const std::optional<double> a = textToNumber(adresse);
    const std::optional<double> n = textToNumber(combien);
    if (!a || !n)
        return std::nullopt;
    // Between the two areas there is nothing to read.
    if (*a >= memmap::InternalLast + 1 && *a < memmap::ExternalFirst)
        return std::nullopt;
    DumpSpan span;
    span.external = *a >= memmap::ExternalFirst;
    const double areaFirst = span.external ? memmap::ExternalFirst : memmap::InternalFirst;
    // A word's high byte is the next address, which must lie in the area too.
    const double areaLast = (span.external ? memmap::ExternalLast : memmap::InternalLast) - 1;
    const double start = std::floor(*a);
    double first = start;
    // The first word of the area on the start's step of two (both areas begin at an even
    // address); fmod is exact, so a start far below the area keeps its parity.
    if (first < areaFirst)
        first = areaFirst + std::fmod(std::fmod(start, 2) + 2, 2);
    double last = std::floor(*n) + start;
    if (last > areaLast)
        last = areaLast;
    // The last word listed keeps the step of two from the start.
    if (last >= first)
        last -= std::fmod(last - first, 2);
    if (first > areaLast || last < first)
        return span; // no word
    span.first = int(first);
    span.last = int(last);
    return span;
}

frmDump::frmDump(DeviceSession& device, QWidget* parent)
    : QWidget(parent, Qt::Window), session(device) {
    setObjectName(QStringLiteral("frmDump"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dump"));
    resize(420, 520);

    Label1 = new QLabel(QStringLiteral("From"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 12, 40, 22);
    Adresse = new QLineEdit(QStringLiteral("170"), this);
    Adresse->setObjectName(QStringLiteral("Adresse"));
    Adresse->setGeometry(55, 10, 70, 24);
    Combien = new QLineEdit(QStringLiteral("76"), this);
    Combien->setObjectName(QStringLiteral("Combien"));
    Combien->setGeometry(130, 10, 70, 24);
    read = new QPushButton(QStringLiteral("Read"), this);
    read->setObjectName(QStringLiteral("read"));
    read->setGeometry(210, 8, 90, 28);
    read->setDefault(true);
    WritetoFile = new QPushButton(QStringLiteral("Write to file"), this);
    WritetoFile->setObjectName(QStringLiteral("WritetoFile"));
    WritetoFile->setGeometry(310, 8, 100, 28);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(10, 45, 400, 465);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);

    connect(read, &QPushButton::clicked, this, &frmDump::read_Click);
    connect(WritetoFile, &QPushButton::clicked, this, &frmDump::WritetoFile_Click);
    connect(ListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ListView1_Selection(item); });
    connect(ListView1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ListView1_Selection(item); });

    Form_Load();
    platform::placeWindow(*this, parent);
}

void frmDump::Form_Load() {
    ListView1->clear();
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels(
        {QStringLiteral("Offset"), QStringLiteral("Valeur"), QStringLiteral("Valeur hex")});
}

namespace {
// The word of two bytes from read, low byte first; a device that did not answer for the low
// byte is not asked for the high one.
template <class Read> std::optional<int> wordOf(int Index, Read read) {
    const std::optional<std::uint8_t> low = read(Index);
    if (!low)
        return std::nullopt;
    const std::optional<std::uint8_t> high = read(Index + 1);
    if (!high)
        return std::nullopt;
    return *low + 256 * *high;
}
} // namespace

std::optional<int> frmDump::LitEEpromMot(int Index, int /*CodeZone*/) {
    return wordOf(Index, [this](int i) { return session.LitEEprom(i); });
}

std::optional<int> frmDump::LitEEpromMotEXT(int Index, int /*CodeZone*/) {
    return wordOf(Index, [this](int i) { return session.LitEEpromEXT(i); });
}

QTreeWidgetItem* frmDump::ChercheLigne(const QString& texte) const {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->text(Offset) == texte)
            return ListView1->topLevelItem(i);
    return nullptr;
}

void frmDump::AjouteLigne(int adresse, int valeur) {
    const QString texte = QString::number(adresse);
    QTreeWidgetItem* row = ChercheLigne(texte);
    if (!row) {
        row = new QTreeWidgetItem(ListView1, {texte});
        // The row's key, never numeric.
        row->setData(Offset, Qt::UserRole, QStringLiteral("K") + texte);
    }
    row->setText(Valeur, QString::number(valeur));
    row->setText(ValeurHex, QString::number(valeur, 16).toUpper());
}

void frmDump::read_Click() {
    // A second read from the nested loop of an error box would interleave with this one.
    if (reading)
        return;
    const QScopedValueRollback running(reading, true);
    ListView1->clear();
    const std::optional<DumpSpan> span = dumpSpan(Adresse->text(), Combien->text());
    if (!span)
        return;
    const DeviceSession::Sequence sequence(session);
    const BusyPointer busy;
    for (int w = span->first; w <= span->last; w += 2) {
        const std::optional<int> value = span->external ? LitEEpromMotEXT(w) : LitEEpromMot(w);
        // A word whose bytes did not both arrive is not listed, and the device is not asked
        // again: one box, and no zeros that the device does not hold.
        if (!value)
            return;
        AjouteLigne(w, *value);
    }
}

void frmDump::WritetoFile_Click() {
    QByteArray text;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        text += ListView1->topLevelItem(i)->text(Valeur).toLatin1() + "\r\n";
    const QString path =
        QDir(platform::programFolder()).absoluteFilePath(QStringLiteral("Dump.csv"));
    QString reason;
    if (platform::saveWhole(path, text, &reason))
        return;
    platform::messageBox(session
                             .translated(QStringLiteral("%1 could not be written (%2); the file "
                                                        "is unchanged."))
                             .arg(QDir::toNativeSeparators(path), reason),
                         platform::Buttons::Ok, platform::Icon::Critical);
}

void frmDump::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else if (focusWidget() == Adresse || focusWidget() == Combien)
            read->click();
        else
            break;
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

SaisieValeur* frmDump::editor() const {
    return saisie;
}

void frmDump::ListView1_Selection(QTreeWidgetItem* item) {
    if (!item)
        return;
    if (saisie)
        saisie->close();
    saisie = new SaisieValeur(session, this);
    saisie->Unite->clear();
    saisie->Valeur->setText(item->text(Valeur));
    saisie->Texte->setText(item->text(Offset));
    saisie->show();
}
