#include "platform/usb/usbintfc.h"

#include "platform/usb/devicenode.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace usb {

namespace {

// One socket to one device; shared by every handle opened on that device's id.
struct Connection {
    std::uint32_t id = 0;
    int fd = -1;
    int handles = 0;
};

using Registry = HandleRegistry<Handle, Connection>;

Registry& registry() {
    static Registry instance;
    return instance;
}

// A device answers within a few milliseconds, and the link reads 10 ms after its write: a
// short wait is ample, and it is what a device that never answers costs at every read (the
// old firmware's probe meets that silence from every current device).
std::atomic<int> timeoutMs{20};

std::shared_ptr<Connection> connectionOf(Handle handle) {
    return registry().find(handle);
}

// A node's name is the decimal id as the emulator and the device service write it: digits only,
// no sign, no leading zero, within 32 bits, and never 0 (the library's "no device").
std::optional<std::uint32_t> idFromName(const QString& name) {
    if (name.isEmpty() || name.size() > 10 || name.front() == QLatin1Char('0'))
        return std::nullopt;
    for (QChar c : name)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qulonglong value = name.toULongLong(&ok);
    if (!ok || value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::vector<std::uint32_t> deviceIds() {
    std::vector<std::uint32_t> ids;
    const QDir folder(deviceFolder());
    if (!folder.exists())
        return ids;
    for (const QString& name :
         folder.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const auto id = idFromName(name);
        if (!id)
            continue;
        struct stat info {};
        if (::stat(QFile::encodeName(folder.filePath(name)).constData(), &info) == 0 &&
            S_ISSOCK(info.st_mode))
            ids.push_back(*id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

QString deviceFolder() {
    const QString explicitFolder = qEnvironmentVariable("TARVIX_USB_DIR");
    if (!explicitFolder.isEmpty())
        return explicitFolder;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("tarvix-usb"));
}

int _USB_GetDeviceCount() {
    return int(deviceIds().size());
}

std::uint32_t _USB_GetDeviceUniqueID(int index) {
    const auto ids = deviceIds();
    if (index < 0 || index >= int(ids.size()))
        return 0;
    return ids[std::size_t(index)];
}

Handle _USB_OpenDevice(std::uint32_t uniqueId) {
    if (uniqueId == 0)
        return InvalidHandle;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::shared_ptr<Connection> connection;
    for (const auto& [handle, existing] : r.entries)
        if (existing->id == uniqueId) {
            connection = existing;
            break;
        }
    if (!connection) {
        const int fd = connectNode(uniqueId);
        if (fd < 0)
            return InvalidHandle;
        connection = std::make_shared<Connection>();
        connection->id = uniqueId;
        connection->fd = fd;
    }
    ++connection->handles;
    const Handle handle = r.nextHandle++;
    r.entries.emplace(handle, connection);
    return handle;
}

bool WriteFile(Handle handle, const std::uint8_t* data, int length) {
    const auto connection = connectionOf(handle);
    if (!connection || length < 0 || (length > 0 && !data))
        return false;
    // A reply that came after its reader gave up would otherwise be taken for the answer to
    // this request: drop whatever is waiting before a new request goes out.
    dropWaitingPackets(connection->fd);
    return sendPacket(connection->fd, data, std::size_t(length));
}

int ReadFile(Handle handle, std::uint8_t* buffer, int length) {
    const auto connection = connectionOf(handle);
    if (!connection || length <= 0 || !buffer)
        return 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs());
    return std::max(0, receivePacket(connection->fd, buffer, std::size_t(length), deadline));
}

bool CancelIo(Handle handle) {
    // Reads are synchronous: there is never a pending one to cancel.
    return connectionOf(handle) != nullptr;
}

bool CloseHandle(Handle handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.entries.find(handle);
    if (it == r.entries.end())
        return false;
    const auto connection = it->second;
    r.entries.erase(it);
    if (--connection->handles == 0) {
        ::close(connection->fd);
        connection->fd = -1;
    }
    return true;
}

int readTimeoutMs() {
    return timeoutMs.load();
}

void setReadTimeoutMs(int milliseconds) {
    timeoutMs.store(std::max(0, milliseconds));
}

} // namespace usb
