// The "Set Range" page: the paired unit boxes with their checks and their conversion into
// the other unit, the turns boxes, the "Write Set Range" button and the write of the
// set-range block.

#include "app/setrange/setrangepage.h"

#include "app/basics/bytepacking.h"
#include "app/curve/courbe.h"
#include "app/decoders/memorymap.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/session/devicesession.h"
#include "app/setrange/producttable.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// The largest value a set-range box holds.
constexpr double BoxMax = 32767;
const QString BoxMaxText = QStringLiteral("32767");

// Focus events of the page's boxes: a box taking the focus, and a box the user leaves for
// another control of the window. Leaving for another window (a message box) is no leaving,
// nor is a focus moved by the program: a refused box taking the focus back must not make
// the box it takes it from check itself in turn.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject* parent, std::function<void(QObject*)> gotFocus,
               std::function<void(QObject*)> lostFocus)
        : QObject(parent), gotFocus(std::move(gotFocus)), lostFocus(std::move(lostFocus)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            gotFocus(watched);
        } else if (event->type() == QEvent::FocusOut) {
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::MouseFocusReason:
            case Qt::ShortcutFocusReason:
                lostFocus(watched);
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> gotFocus;
    std::function<void(QObject*)> lostFocus;
};

} // namespace

void SetRangePage::connectHandlers() {
    for (int i : {0, 1}) {
        const auto k = std::size_t(i);
        connect(ValeurEtalonnageBas[k], &QLineEdit::textChanged, this,
                [this, i] { ValeurEtalonnageBas_Change(i); });
        connect(ValeurEtalonnageHaut[k], &QLineEdit::textChanged, this,
                [this, i] { ValeurEtalonnageHaut_Change(i); });
        connect(ValeurEtalonnageHautReel[k], &QLineEdit::textChanged, this,
                [this, i] { ValeurEtalonnageHautReel_Change(i); });
    }
    connect(ValeurEtalonnageTopBas, &QLineEdit::textChanged, this,
            &SetRangePage::ValeurEtalonnageTopBas_Change);
    connect(ValeurEtalonnageTopHaut, &QLineEdit::textChanged, this,
            &SetRangePage::ValeurEtalonnageTopHaut_Change);
    connect(ValeurEtalonnageTopBas, &QLineEdit::returnPressed, this,
            [this] { ValeurEtalonnageTopBas_KeyPress(13); });
    connect(ValeurEtalonnageTopHaut, &QLineEdit::returnPressed, this,
            [this] { ValeurEtalonnageTopHaut_KeyPress(13); });
    connect(SetRange, &QPushButton::clicked, this, &SetRangePage::SetRange_Click);
    connect(ListID, &QComboBox::currentIndexChanged, this, &SetRangePage::ListID_Click);
    connect(ListeUnites, &QComboBox::currentIndexChanged, this, &SetRangePage::ListeUnites_Click);
    connectCalibrationHandlers();

    auto* watch = new FocusWatch(
        this,
        [this](QObject* box) {
            for (int i : {0, 1}) {
                const auto k = std::size_t(i);
                if (box == ValeurEtalonnageBas[k])
                    ValeurEtalonnageBas_GotFocus(i);
                else if (box == ValeurEtalonnageHaut[k])
                    ValeurEtalonnageHaut_GotFocus(i);
                else if (box == ValeurEtalonnageHautReel[k])
                    ValeurEtalonnageHautReel_GotFocus(i);
            }
        },
        [this](QObject* box) {
            bool cancel = false;
            if (box == ValeurEtalonnageTopBas)
                ValeurEtalonnageTopBas_Validate(cancel);
            else if (box == ValeurEtalonnageTopHaut)
                ValeurEtalonnageTopHaut_Validate(cancel);
            // A refused box keeps the focus; it is given back once the move has ended.
            auto* line = qobject_cast<QLineEdit*>(box);
            if (cancel && line && line->isVisible() && line->isEnabled())
                QMetaObject::invokeMethod(
                    line, [line] { line->setFocus(); }, Qt::QueuedConnection);
        });
    for (const auto* boxes :
         {&ValeurEtalonnageBas, &ValeurEtalonnageHaut, &ValeurEtalonnageHautReel})
        for (QLineEdit* box : *boxes)
            box->installEventFilter(watch);
    ValeurEtalonnageTopBas->installEventFilter(watch);
    ValeurEtalonnageTopHaut->installEventFilter(watch);
}

// ---- The paired boxes -----------------------------------------------------------------------

void SetRangePage::ValeurEtalonnageBas_GotFocus(int Index) {
    IndexFocus = Index;
}

void SetRangePage::ValeurEtalonnageHaut_GotFocus(int Index) {
    IndexFocus = Index;
}

void SetRangePage::ValeurEtalonnageHautReel_GotFocus(int Index) {
    IndexFocus = Index;
}

void SetRangePage::markRefused(QLineEdit* box, const QString& why) {
    setEntryBackground(*box, SaisieRefusee);
    host.showMessage(why);
}

void SetRangePage::markAccepted(QLineEdit* box) {
    setEntryBackground(*box, SaisieAcceptee);
    host.showMessage(QString());
}

void SetRangePage::VerifieSaisie(int Index, const std::array<QLineEdit*, 2>& Boites) {
    if (Index == 0 ? IndexFocus == 1 : Index == 1 ? IndexFocus == 0 : true)
        return;
    QLineEdit* edited = Boites[std::size_t(Index)];
    QLineEdit* partner = Boites[std::size_t(1 - Index)];

    const std::optional<double> value = textToNumber(edited->text());
    if (!value) {
        if (shared().ControleSaisie)
            markRefused(edited, host.translated(QStringLiteral("La saisie n'est pas numérique")));
        else
            markAccepted(edited);
        return;
    }
    markAccepted(edited);
    if (*value > BoxMax)
        edited->setText(BoxMaxText);

    // Without a unit pair there is no factor: nothing to convert.
    const int u = ListeUnites->currentIndex();
    if (u < 0 || u >= int(shared().TableUnites.factor.size()))
        return;
    const double factor = shared().TableUnites.factor[std::size_t(u)];
    // Box 1 holds the first unit (format column 0), box 0 the second (column 1).
    const auto convert = [&](QLineEdit* from, int toIndex, QLineEdit* to) {
        const std::optional<double> v = textToNumber(from->text());
        if (!v || factor == 0)
            return;
        const double converted = toIndex == 0 ? *v / factor : *v * factor;
        to->setText(formatNumber(
            converted, shared().TableUnites.format[std::size_t(u)][toIndex == 0 ? 1 : 0]));
    };
    convert(edited, 1 - Index, partner);
    const std::optional<double> partnerValue = textToNumber(partner->text());
    if (partnerValue && *partnerValue > BoxMax) {
        partner->setText(BoxMaxText);
        convert(partner, Index, edited);
    }
}

void SetRangePage::ValeurEtalonnageBas_Change(int Index) {
    if ((Index != 0 && Index != 1) || IndexFocus != Index)
        return;
    QLineEdit* box = ValeurEtalonnageBas[std::size_t(Index)];
    VerifieSaisie(Index, ValeurEtalonnageBas);

    const std::optional<double> low = textToNumber(box->text());
    if (shared().ControleSaisie && !low) {
        markRefused(box, host.translated(QStringLiteral("La saisie n'est pas numérique")));
        return;
    }
    markAccepted(box);
    const std::optional<double> high =
        textToNumber(ValeurEtalonnageHaut[std::size_t(Index)]->text());
    // Equal ends are accepted.
    if (shared().ControleSaisie && low && high && *high < *low) {
        markRefused(box, host.translated(QStringLiteral("Min > Max")));
        return;
    }
    markAccepted(box);
    if (low) {
        host.curve().setIndexUnite(Index);
        host.curve().setValeurMin(box->text());
        host.CalculEquations();
        alarmsPage->PositionneSeuil();
    }
}

void SetRangePage::ValeurEtalonnageHaut_Change(int Index) {
    if ((Index != 0 && Index != 1) || IndexFocus != Index)
        return;
    QLineEdit* box = ValeurEtalonnageHaut[std::size_t(Index)];
    QLineEdit* lowBox = ValeurEtalonnageBas[std::size_t(Index)];
    // A high end that is not a number becomes 0 (this runs the handler again with "0").
    if (!textToNumber(box->text()))
        box->setText(QStringLiteral("0"));
    const std::optional<double> high = textToNumber(box->text());
    if (shared().ControleSaisie && !high) {
        markRefused(box, host.translated(QStringLiteral("La saisie n'est pas numérique")));
        return;
    }
    markAccepted(box);
    const std::optional<double> low = textToNumber(lowBox->text());
    if (shared().ControleSaisie && low && high && *low > *high) {
        markRefused(box, host.translated(QStringLiteral("Max < Min")));
        return;
    }
    // A "Min > Max" mark on the low end goes with the order restored.
    markAccepted(lowBox);
    VerifieSaisie(Index, ValeurEtalonnageHaut);
    if (textToNumber(box->text())) {
        host.curve().setIndexUnite(Index);
        host.curve().setValeurMax(box->text());
        host.CalculEquations();
        alarmsPage->PositionneSeuil();
        ValeurEtalonnageHautReel[0]->setText(ValeurEtalonnageHaut[0]->text());
        ValeurEtalonnageHautReel[1]->setText(ValeurEtalonnageHaut[1]->text());
    }
}

void SetRangePage::ValeurEtalonnageHautReel_Change(int Index) {
    if ((Index != 0 && Index != 1) || IndexFocus != Index)
        return;
    QLineEdit* box = ValeurEtalonnageHautReel[std::size_t(Index)];
    if (!textToNumber(box->text()))
        box->setText(QStringLiteral("0"));
    markAccepted(box);
    const std::optional<double> reachable = textToNumber(box->text());
    const std::optional<double> high =
        textToNumber(ValeurEtalonnageHaut[std::size_t(Index)]->text());
    if (reachable && high && *reachable > *high) {
        markRefused(box, host.translated(QStringLiteral("Max < Min")));
        return;
    }
    markAccepted(box);
    VerifieSaisie(Index, ValeurEtalonnageHautReel);
    host.Donne_Resume(false);
}

// ---- The turns boxes ------------------------------------------------------------------------

bool SetRangePage::turnsBoxAccepts(QLineEdit* box) {
    if (!host.ValideSaisie(box, 0, 100))
        return false;
    box->setText(formatNumber(textToNumber(box->text()).value_or(0), QStringLiteral("0.00")));
    host.Donne_Resume(false);
    return true;
}

void SetRangePage::turnsBoxChange(QLineEdit* box) {
    // A refused box checks itself again at every change, until it holds a good value.
    if (entryBackground(*box) == SaisieRefusee)
        turnsBoxAccepts(box);
}

void SetRangePage::ValeurEtalonnageTopBas_Change() {
    turnsBoxChange(ValeurEtalonnageTopBas);
}

void SetRangePage::ValeurEtalonnageTopHaut_Change() {
    turnsBoxChange(ValeurEtalonnageTopHaut);
}

void SetRangePage::ValeurEtalonnageTopBas_KeyPress(int KeyAscii) {
    if (KeyAscii == 13)
        turnsBoxAccepts(ValeurEtalonnageTopBas);
}

void SetRangePage::ValeurEtalonnageTopHaut_KeyPress(int KeyAscii) {
    if (KeyAscii == 13)
        turnsBoxAccepts(ValeurEtalonnageTopHaut);
}

void SetRangePage::ValeurEtalonnageTopBas_Validate(bool& Cancel) {
    Cancel = !turnsBoxAccepts(ValeurEtalonnageTopBas);
}

void SetRangePage::ValeurEtalonnageTopHaut_Validate(bool& Cancel) {
    Cancel = !turnsBoxAccepts(ValeurEtalonnageTopHaut);
}

// ---- Writing the set range ------------------------------------------------------------------

std::optional<QList<std::pair<int, int>>> SetRangePage::setRangeWrites() {
    const int u = ListeUnites->currentIndex();
    const std::optional<memmap::SetRangeFactors> factors =
        memmap::setRangeFactors(memmap::SetRangeLayout::Current, u);
    const auto refuse = [this](const char* why) {
        platform::messageBox(host.translated(QString::fromUtf8(why)), platform::Buttons::Ok,
                             platform::Icon::Critical);
        return std::nullopt;
    };
    // Byte 76 has no value for "no pair".
    if (!factors)
        return refuse("The set range was not written to the device: no unit pair is selected.");

    struct Word {
        QLineEdit* box;
        int factor;
        int address;
    };
    const Word words[4] = {{ValeurEtalonnageHaut[0], factors->a, memmap::SetRangeHighA},
                           {ValeurEtalonnageHaut[1], factors->b, memmap::SetRangeHighB},
                           {ValeurEtalonnageBas[0], factors->a, memmap::SetRangeLowA},
                           {ValeurEtalonnageBas[1], factors->b, memmap::SetRangeLowB}};
    QList<std::pair<int, int>> writes;
    for (const Word& word : words) {
        const std::optional<double> value = textToNumber(word.box->text());
        if (!value)
            return refuse("The set range was not written to the device: a value of the set "
                          "range is not a number.");
        const double scaled = roundHalfEven(*value * word.factor);
        if (scaled < -32768 || scaled > 32767)
            return refuse("The set range was not written to the device: a value of the set "
                          "range is too large for the device.");
        const Octets bytes = EntierVersOctets(scaled);
        writes.append({{word.address, bytes[0]}, {word.address + 1, bytes[1]}});
    }
    writes.append({{memmap::SetRangeUnitPair, u},
                   {memmap::SetRangeLayoutMarker, memmap::SetRangeLayoutWritten}});
    return writes;
}

std::optional<SetRangeToWrite> SetRangePage::setRangeToWrite() {
    std::optional<QList<std::pair<int, int>>> bytes = setRangeWrites();
    if (!bytes)
        return std::nullopt;
    std::optional<TimesToWrite> times = configurationPage->timesToWrite();
    if (!times)
        return std::nullopt;
    return SetRangeToWrite{std::move(*bytes), std::move(*times)};
}

bool SetRangePage::EcritPlageReglage(const SetRangeToWrite& setRange) {
    // The dead band needs the device's gain: a gain that cannot convert it stops the write
    // before the block goes, so that the device gets the whole block or none of it.
    const std::optional<std::int16_t> deadBand = configurationPage->deadBandToWrite();
    if (!deadBand)
        return false;
    // A device that stops answering gets nothing more; its first failure showed its box.
    for (const auto& [address, value] : setRange.bytes)
        if (!session().EcritEEprom(address, value))
            return false;
    return configurationPage->writeTimesAndDeadBand(setRange.times, *deadBand);
}

void SetRangePage::SetRange_Click() {
    // Every entry the write needs is checked before the device is touched; the leave sends
    // what is planned here.
    if (!VerifiePointsEtalonnage())
        return;
    std::optional<LeavePlan> plan;
    if (shared().ModeEtalonnage) {
        plan = planLeave();
        if (!plan)
            return;
    }
    const DeviceSession::Sequence sequence(session());
    const BusyPointer busy;

    // The chosen product's code; without a product table the device keeps its own.
    if (!TableIdProduits.isEmpty()) {
        const int r = chosenProductRow();
        const double code =
            roundHalfEven(products::leadingNumber(TableIdProduits.value(r).value(0)));
        if (code < -32768 || code > 32767) {
            platform::messageBox(
                host.translated(QStringLiteral("The product code %1 does not fit the device; the "
                                               "product code was not written."))
                    .arg(numberText(code)),
                platform::Buttons::Ok, platform::Icon::Critical);
        } else {
            CodeProduit = int(code);
            // High byte first; a negative code goes in two's complement, as it is read back.
            // A device that stops answering gets nothing more.
            for (const auto& [address, value] :
                 {std::pair(memmap::ProductCode + 1, (CodeProduit >> 8) & 0xFF),
                  std::pair(memmap::ProductCode, CodeProduit & 0xFF)})
                if (!session().EcritEEprom(address, value))
                    return;
        }
    }

    // Enters calibration mode, or leaves it and writes the set range with the calibration
    // stamp.
    calibrationStep(true, plan);
}

std::optional<SetRangeShown> SetRangePage::shownInUnit(int index) {
    const auto i = std::size_t(index);
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[i]->text());
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[i]->text());
    const int pair = ListeUnites->currentIndex();
    const auto& formats = shared().TableUnites.format;
    if (!high || !low || pair < 0 || pair >= int(formats.size()))
        return std::nullopt;
    // Format column 0 is the first unit (index 1), column 1 the second (index 0).
    return SetRangeShown{*low, *high, formats[std::size_t(pair)][index == 1 ? 0 : 1]};
}
