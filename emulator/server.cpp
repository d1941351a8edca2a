// The transport side of the emulator: one listening SOCK_SEQPACKET node per device in the
// device folder, served by one thread with poll.

#include "emulator/device.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace emu {

namespace {

using Clock = std::chrono::steady_clock;

std::runtime_error failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// The limit counts encoded bytes, not characters, and one byte stays free for the closing zero,
// which the zeroed structure supplies. With the 108 bytes of Linux the longest path is 107 bytes.
std::optional<sockaddr_un> addressOf(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (encoded.size() >= int(sizeof address.sun_path))
        return std::nullopt;
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    return address;
}

// True when a server answers on the node at path.
bool nodeIsServed(const sockaddr_un& address) {
    // A socket file whose server has died refuses the connection, which tells it from one in use.
    // A live server merely sees a client that connects and leaves.
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool served =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return served;
}

} // namespace

// The mutex guards the maps, the pending replies and the round counter. The server thread holds it
// for its whole round except during poll, so the other threads change the maps only between those
// steps. The folder and the log are set before the thread starts and need no lock.
struct Emulator::Impl {
    struct Node {
        std::shared_ptr<EmulatedDevice> device;
        int fd = -1;
        QString path;
        std::uint64_t serial = 0;
    };
    // The connection shares ownership of its device, so the device stays alive while a client is
    // being served.
    struct Connection {
        std::uint32_t id = 0;
        std::shared_ptr<EmulatedDevice> device;
        int fd = -1;
    };
    // A delayed reply names its connection by serial and not by descriptor, so it cannot reach a
    // later client that was given the same descriptor number.
    struct Pending {
        std::uint64_t connection = 0;
        Clock::time_point due;
        QByteArray bytes;
    };

    QString folder;
    std::FILE* log = nullptr;
    mutable std::mutex mutex;
    std::map<std::uint32_t, Node> nodes;
    std::map<std::uint64_t, Connection> connections; // by serial
    std::vector<Pending> pending;
    // Nodes and connections draw from the same counter and no number is used twice, so a serial
    // tells an entry from a later one with the same id.
    std::uint64_t nextSerial = 1;
    int wake = -1;
    // Atomic because the destructor sets it and the loop reads it without the mutex.
    std::atomic<bool> stopping{false};
    std::condition_variable roundDone;
    std::uint64_t rounds = 0; // poll rounds completed, under mutex
    std::thread thread;

    // The write adds 1 to the event's counter, so several calls before the next read merge into
    // one wake-up.
    void wakeUp() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
    }

    void logPacket(const char* direction, std::uint32_t id, const QByteArray& bytes) {
        if (!log)
            return;
        // Bootloader frames are followed by what they say, for the reader of the log.
        const QString words = BootloaderLogic::describe(bytes);
        // Bytes 01 AF received for device 7 give the line "in 7 01 AF". The flush after each line
        // lets the log be followed while the emulator runs.
        std::fprintf(log, "%s %u %s%s%s\n", direction, id, bytes.toHex(' ').toUpper().constData(),
                     words.isEmpty() ? "" : " ; ", qPrintable(words));
        std::fflush(log);
    }

    void closeConnection(std::uint64_t serial) {
        const auto it = connections.find(serial);
        if (it == connections.end())
            return;
        ::close(it->second.fd);
        // The copy keeps the device alive for the call below, since erasing the entry drops the
        // connection's own share. An unknown serial has already returned, so closing twice does no
        // harm.
        const auto device = it->second.device;
        connections.erase(it);
        device->connectionClosed();
        std::erase_if(pending, [serial](const Pending& p) { return p.connection == serial; });
    }

    // The serials are gathered first because closeConnection erases from the map this loop walks.
    // The iterator passed in is invalid afterwards.
    void closeNode(std::map<std::uint32_t, Node>::iterator it) {
        std::vector<std::uint64_t> serials;
        for (const auto& [serial, c] : connections)
            if (c.id == it->first)
                serials.push_back(serial);
        for (auto serial : serials)
            closeConnection(serial);
        ::close(it->second.fd);
        QFile::remove(it->second.path);
        nodes.erase(it);
    }

    void accept(const Node& node, std::uint32_t id) {
        for (;;) {
            // The listening socket is non-blocking, so the loop ends when the queue is empty
            // instead of hanging with the mutex held. A new client is read from the next round on,
            // as this round's descriptor list is already fixed.
            const int fd = ::accept4(node.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            connections.emplace(nextSerial++, Connection{id, node.device, fd});
        }
    }

    void send(const Connection& c, const QByteArray& bytes) {
        // The packet is logged before the attempt, so the log also shows replies the client never
        // got. MSG_NOSIGNAL keeps a vanished client from ending the process with SIGPIPE, and
        // MSG_DONTWAIT keeps a full socket from stalling all devices.
        logPacket("out", c.id, bytes);
        // A client that went away meanwhile loses the reply, as with a real device.
        c.device->deliver(bytes, [&] {
            ::send(c.fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        });
    }

    // Reads every waiting packet of a connection; false when the client has gone.
    bool serve(std::uint64_t serial) {
        Connection& c = connections.at(serial);
        char buffer[4096];
        for (;;) {
            // SOCK_SEQPACKET keeps the packet borders, so one recv takes one packet and nothing
            // has to be put together.
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            // Nothing left to read, or an interruption, keeps the connection; poll reports it
            // again if data is still waiting. Other errors count as a client that has gone.
            if (n < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            if (n == 0)
                return false;
            const QByteArray packet(buffer, int(n));
            logPacket("in", c.id, packet);
            int delayMs = 0;
            // receive runs once, before the first pass of the loop, so delayMs is set when it is
            // read, and one delay holds for all replies to the packet. Zero sends them at once,
            // while 300 queues them for about 300 ms later.
            for (const QByteArray& reply : c.device->receive(packet, &delayMs)) {
                if (delayMs == 0)
                    send(c, reply);
                else
                    pending.push_back(
                        {serial, Clock::now() + std::chrono::milliseconds(delayMs), reply});
            }
        }
    }

    void sendDueReplies() {
        const auto now = Clock::now();
        std::vector<Pending> due;
        // Due replies leave the list before the first one is sent. The stable sort then orders
        // them by time and keeps the queue order for equal times: due at 10, 5 and 5 goes out as
        // 5, 5, 10.
        std::erase_if(pending, [&](const Pending& p) {
            if (p.due > now)
                return false;
            due.push_back(p);
            return true;
        });
        std::stable_sort(due.begin(), due.end(),
                         [](const Pending& a, const Pending& b) { return a.due < b.due; });
        for (const auto& p : due)
            if (const auto it = connections.find(p.connection); it != connections.end())
                send(it->second, p.bytes);
    }

    // Each round lists the descriptors under the mutex, polls without it, then takes it again to
    // handle the results. fds and what are filled in step, so index i means the same entry in
    // both.
    void run() {
        enum Kind { Wake, Listen, Client };
        struct Watched {
            Kind kind;
            std::uint64_t key; // device id or connection serial
            std::uint64_t serial;
        };
        std::vector<pollfd> fds;
        std::vector<Watched> what;
        while (!stopping) {
            // With no reply pending, poll waits without limit, and only a descriptor or wakeUp
            // ends it.
            int timeout = -1;
            fds.clear();
            what.clear();
            {
                std::lock_guard lock(mutex);
                fds.push_back({wake, POLLIN, 0});
                what.push_back({Wake, 0, 0});
                for (const auto& [id, node] : nodes) {
                    fds.push_back({node.fd, POLLIN, 0});
                    what.push_back({Listen, id, node.serial});
                }
                for (const auto& [serial, c] : connections) {
                    fds.push_back({c.fd, POLLIN, 0});
                    what.push_back({Client, serial, serial});
                }
                if (!pending.empty()) {
                    auto first = pending.front().due;
                    for (const auto& p : pending)
                        first = std::min(first, p.due);
                    // Rounding up avoids a busy loop: 0.4 ms left would round down to 0 and make
                    // poll return again and again before the reply is due. An overdue reply gives
                    // a negative wait, which is raised to 0 because poll takes a negative timeout
                    // as no limit.
                    const auto wait =
                        std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
                    timeout = int(std::max<std::int64_t>(0, wait.count()));
                }
            }
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                break;
            std::lock_guard lock(mutex);
            // Entries are found again by their key and serial: a node or connection closed
            // while poll ran is skipped even when its descriptor number was reused.
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                const Watched& w = what[i];
                if (w.kind == Wake) {
                    // Reading sets the counter back to zero; otherwise poll would return at once
                    // in every later round.
                    std::uint64_t count;
                    [[maybe_unused]] const auto got = ::read(wake, &count, sizeof count);
                } else if (w.kind == Listen) {
                    // A device removed and added again under the same id has a new serial, so an
                    // event of the old node is not applied to it.
                    const auto it = nodes.find(std::uint32_t(w.key));
                    if (it != nodes.end() && it->second.serial == w.serial)
                        accept(it->second, it->first);
                } else if (connections.count(w.key) && !serve(w.key)) {
                    closeConnection(w.key);
                }
            }
            // This runs in every round, whatever ended poll, and before the round is counted, so a
            // thread waiting for the round also finds the due replies handled.
            sendDueReplies();
            ++rounds;
            roundDone.notify_all();
        }
    }

    // Returns once the server has taken in every packet sent before the call: each woken
    // round serves all readable connections, and a connection accepted in one round is
    // read in the next. Never called from the server thread.
    void catchUp() {
        // The server thread would wait here for a round that only it can complete.
        if (std::this_thread::get_id() == thread.get_id())
            return;
        std::unique_lock lock(mutex);
        // The round under way may still poll a list without a new node. In the worst case the
        // first round only renews the list, the second accepts the client and the third reads its
        // packet.
        for (int round = 0; round < 3 && !stopping; ++round) {
            const std::uint64_t target = rounds + 1;
            wakeUp();
            // The wait releases the mutex, which the server thread needs to finish its round. With
            // 7 rounds done the target is 8; after 5 seconds without it the call gives up quietly.
            if (!roundDone.wait_for(lock, std::chrono::seconds(5),
                                    [&] { return rounds >= target || stopping; }))
                return;
        }
    }
};

Emulator::Emulator(const QString& folder, const QString& logFile) : d(std::make_unique<Impl>()) {
    d->folder = QDir(folder).absolutePath();
    if (!QDir().mkpath(d->folder))
        throw failure(QStringLiteral("cannot create the device folder %1").arg(d->folder));
    if (!logFile.isEmpty()) {
        d->log = std::fopen(QFile::encodeName(logFile).constData(), "a");
        if (!d->log)
            throw failure(QStringLiteral("cannot open the log file %1").arg(logFile));
    }
    // Non-blocking, so that neither the read in the loop nor wakeUp can hang.
    d->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d->wake < 0) {
        // The destructor does not run when a constructor throws, so the log is closed by hand.
        if (d->log)
            std::fclose(d->log);
        throw failure(QStringLiteral("cannot create the server's wake-up event"));
    }
    // The thread starts last because it uses the wake-up event and the log from its first round
    // on.
    d->thread = std::thread([this] { d->run(); });
}

Emulator::~Emulator() {
    // The flag is set before the wake-up; in the other order the loop could wake, find it still
    // false and go back into an endless poll, and join would never return.
    d->stopping = true;
    d->wakeUp();
    d->thread.join();
    std::lock_guard lock(d->mutex);
    for (auto& [id, node] : d->nodes)
        node.device->setCatchUp(nullptr); // a device kept by a test outlives its server
    while (!d->nodes.empty())
        d->closeNode(d->nodes.begin());
    ::close(d->wake);
    if (d->log)
        std::fclose(d->log);
}

// The caller gets a reference and not a share: it holds until the device is removed or the
// emulator destroyed, unless someone else keeps the device.
Device& Emulator::addDevice(const DeviceConfig& config) {
    const QString path = QDir(d->folder).filePath(QString::number(config.id));
    const auto address = addressOf(path);
    if (!address)
        throw failure(QStringLiteral("the node path %1 is too long").arg(path));
    std::lock_guard lock(d->mutex);
    if (d->nodes.count(config.id))
        throw failure(QStringLiteral("device %1 is served already").arg(config.id));
    struct stat info {};
    // lstat does not follow links, so a symbolic link counts as something other than a socket and
    // is refused. Only a socket that nobody answers on is deleted; ordinary files stay.
    if (::lstat(address->sun_path, &info) == 0) {
        if (!S_ISSOCK(info.st_mode))
            throw failure(QStringLiteral("%1 exists and is no device node").arg(path));
        if (nodeIsServed(*address))
            throw failure(
                QStringLiteral("device %1 is served already in %2").arg(config.id).arg(d->folder));
        ::unlink(address->sun_path); // left behind by an emulator that did not end cleanly
    }
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw failure(QStringLiteral("cannot create a socket for device %1").arg(config.id));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(fd, 16) != 0) {
        // close may change errno, so the reason is saved first.
        const int error = errno;
        ::close(fd);
        throw failure(QStringLiteral("cannot serve device %1 at %2: %3")
                          .arg(config.id)
                          .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    // The device is made only once its socket listens, so a failure above leaves no entry in the
    // map.
    auto device = std::make_shared<EmulatedDevice>(config);
    // The callback holds a plain pointer to the implementation, which is why the destructor clears
    // it.
    device->setCatchUp([impl = d.get()] { impl->catchUp(); });
    d->nodes[config.id] = Impl::Node{device, fd, path, d->nextSerial++};
    // A poll under way does not know the new socket; the wake-up makes the loop build its list
    // again.
    d->wakeUp();
    return *device;
}

// Closes the device's clients along with its node; an unknown id is ignored.
void Emulator::removeDevice(std::uint32_t id) {
    std::lock_guard lock(d->mutex);
    const auto it = d->nodes.find(id);
    if (it == d->nodes.end())
        return;
    d->closeNode(it);
    d->wakeUp();
}

// Returns null for an unknown id. The pointer gives no ownership, so it must not be used after the
// device is removed.
Device* Emulator::device(std::uint32_t id) {
    std::lock_guard lock(d->mutex);
    const auto it = d->nodes.find(id);
    return it == d->nodes.end() ? nullptr : it->second.device.get();
}

QString Emulator::folder() const {
    return d->folder;
}

int Emulator::connectionCount(std::uint32_t id) const {
    // Counts only connections the server thread has accepted; a client still waiting in the listen
    // queue is not included.
    std::lock_guard lock(d->mutex);
    return int(std::count_if(d->connections.begin(), d->connections.end(),
                             [id](const auto& entry) { return entry.second.id == id; }));
}

} // namespace emu
