#include "app/link/multiusb.h"

#include "app/basics/devicedates.h"
#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"
#include "platform/usb/usbintfc.h"

#include <QLocale>
#include <QtGlobal>

#include <cmath>
#include <optional>

namespace {

// The two handles of the link, 0 while it is closed.
usb::Handle hUsbEcriture = 0;
usb::Handle hUsbLecture = 0;

bool exchangeRunning = false;

constexpr int PauseMs = 10;
constexpr int Attempts = 3;
constexpr int WriteCalls = 3;

// Element i of a request as the byte it stands for; nullopt when it is no number or not
// within 0..255 after rounding half to even.
std::optional<std::uint8_t> elementByte(const QVariant& element) {
    if (!element.isValid())
        return 0;
    std::optional<double> number;
    switch (element.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        number = textToNumber(element.toString());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        number = element.toDouble();
        break;
    default:
        break;
    }
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const double r = roundHalfEven(*number);
    if (r < 0 || r > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(r);
}

// The n bytes of a request from its elements, missing elements 0. With withCrc and n the
// request length, the request's body goes into the protocol's frame with its CRC (the
// elements past the body are not used). nullopt and the index of the first element that is
// not a byte otherwise.
std::optional<QByteArray> requestBytes(const TrameRequete& trame, int n, bool withCrc,
                                       int* badIndex) {
    n = qMax(0, n);
    withCrc = withCrc && n == protocol::RequestLength;
    QByteArray bytes(n, '\0');
    const int used = withCrc ? protocol::RequestBodyLength : n;
    for (int i = 0; i < used && i < trame.size(); ++i) {
        const auto byte = elementByte(trame[i]);
        if (!byte) {
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        bytes[i] = char(*byte);
    }
    if (withCrc) {
        const auto frame =
            protocol::requestFrame(reinterpret_cast<const std::uint8_t*>(bytes.constData()), used);
        bytes = QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
    }
    return bytes;
}

void writeBytes(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (int call = 0; call < WriteCalls; ++call)
        if (usb::WriteFile(hUsbEcriture, data, int(bytes.size())))
            return;
}

void closeAndForget() {
    usb::CloseHandle(hUsbLecture);
    usb::CloseHandle(hUsbEcriture);
    hUsbLecture = 0;
    hUsbEcriture = 0;
}

QString boxTitle(const QString& titreMessage) {
    return generalDateTimeText(platform::desktop().now()) + QLatin1Char(' ') + titreMessage;
}

QString elementText(const QVariant& element) {
    const QString text = element.toString();
    return text.isEmpty() && !element.canConvert<QString>() ? QStringLiteral("?") : text;
}

TrameReponse zeros(int count) {
    return TrameReponse(qMax(0, count), std::uint8_t(0));
}

bool echoesRequest(const TrameReponse& reply, int n, const QByteArray& request) {
    if (n < 1 || request.isEmpty())
        return true;
    const int code = std::uint8_t(request[0]);
    return !protocol::replyEchoesCode(code) || reply.value(0) == code;
}

class ExchangeScope {
public:
    ExchangeScope() { exchangeRunning = true; }
    ~ExchangeScope() { exchangeRunning = false; }
    ExchangeScope(const ExchangeScope&) = delete;
    ExchangeScope& operator=(const ExchangeScope&) = delete;
};

} // namespace

LinkFlags& linkFlags() {
    static LinkFlags flags;
    return flags;
}

bool EchangeUsb(std::uint32_t UsbId, const TrameRequete& Trame, int LongueurTrame,
                TrameReponse& Reponse, int LongueurReponse, const QString& MessageErreur,
                bool AfficheErreur, const QString& TitreMessage) {
    const int n = qMax(0, LongueurReponse);
    if (exchangeRunning) {
        // Only a handler run from the nested loop of this exchange's box gets here; the
        // running exchange owns the device and the flags.
        qWarning("EchangeUsb: refused while another exchange is running");
        Reponse = zeros(n + 2);
        return false;
    }
    ExchangeScope scope;
    LinkFlags& flags = linkFlags();

    int badIndex = -1;
    const std::optional<QByteArray> request = requestBytes(Trame, LongueurTrame, true, &badIndex);
    if (!request) {
        flags.TimeOut = true;
        flags.CrcError = false;
        flags.Refused = true;
        Reponse = zeros(n + 2);
        platform::messageBox(
            QStringLiteral("Request not sent: element %1 (\"%2\") is not a number from 0 to 255.")
                .arg(badIndex)
                .arg(elementText(Trame[badIndex])),
            platform::Buttons::Ok, platform::Icon::Exclamation, boxTitle(TitreMessage));
        return false;
    }
    flags.Refused = false;

    int failed = 0;
    bool succeeded = false;
    TrameReponse reply;
    FermeUsb();
    do {
        OuvreUsb(UsbId);
        flags.TimeOut = false;
        flags.CrcError = false;
        UsbWrite(Trame, LongueurTrame);
        reply = UsbRead(n);
        // A packet that does not echo the request's code answers another request (a late
        // reply) or none at all: it is as good as damaged.
        if (!flags.TimeOut && !flags.CrcError && !echoesRequest(reply, n, *request)) {
            flags.CrcError = true;
            reply = zeros(n + 2);
        }
        succeeded = !flags.TimeOut && !flags.CrcError;
        if (!succeeded)
            ++failed;
        FermeUsb();
    } while (!succeeded && failed < Attempts);

    if (!succeeded && AfficheErreur)
        platform::messageBox(MessageErreur + (flags.TimeOut ? QStringLiteral(" (Time Out)")
                                                            : QStringLiteral(" (CRC error)")),
                             platform::Buttons::Ok, platform::Icon::None, boxTitle(TitreMessage));
    Reponse = succeeded ? reply : zeros(n + 2);
    return succeeded;
}

bool OuvreUsb(std::uint32_t UsbId) {
    FermeUsb();
    hUsbEcriture = usb::_USB_OpenDevice(UsbId);
    hUsbLecture = usb::_USB_OpenDevice(UsbId);
    return hUsbEcriture != usb::InvalidHandle && hUsbLecture != usb::InvalidHandle;
}

void FermeUsb() {
    usb::CancelIo(hUsbLecture);
    closeAndForget();
}

void UsbWrite(const TrameRequete& Trame, int Longueur) {
    const auto bytes = requestBytes(Trame, Longueur, true, nullptr);
    platform::desktop().pause(PauseMs);
    if (bytes)
        writeBytes(*bytes);
}

TrameReponse UsbRead(int Longueur) {
    const int total = qMax(0, Longueur) + 2;
    TrameReponse buffer(total, std::uint8_t(0));
    platform::desktop().pause(PauseMs);
    LinkFlags& flags = linkFlags();
    if (usb::ReadFile(hUsbLecture, buffer.data(), total) <= 0) {
        closeAndForget();
        flags.TimeOut = true;
        return zeros(total);
    }
    // Bytes that did not arrive count as 0, so a short reply ending in its own CRC passes.
    if (CalculCrc(buffer.constData(), total) != 0) {
        flags.CrcError = true;
        return zeros(total);
    }
    flags.TimeOut = false;
    flags.CrcError = false;
    return buffer;
}

void UsbWriteSansCrc(const TrameRequete& Trame, int Longueur) {
    if (const auto bytes = requestBytes(Trame, Longueur, false, nullptr))
        writeBytes(*bytes);
}

TrameReponse UsbReadSansCrc(int Longueur, const QString& Message, bool Affiche,
                            const QString& Titre) {
    const int n = qMax(0, Longueur);
    LinkFlags& flags = linkFlags();
    if (flags.TimeOut)
        return zeros(n);
    TrameReponse buffer(n, std::uint8_t(0));
    if (n == 0 || usb::ReadFile(hUsbLecture, buffer.data(), n) <= 0) {
        closeAndForget();
        if (Affiche)
            platform::messageBox(Message, platform::Buttons::Ok, platform::Icon::None, Titre);
        flags.TimeOut = true;
        return zeros(n);
    }
    flags.TimeOut = false;
    return buffer;
}
