/*
 * Talks to a device node over a local packet socket. A caller connects by id, may throw away
 * replies still waiting, sends a request and then waits for a reply until a deadline. The
 * functions share no state but the descriptor, which the caller owns and closes.
 */
#include "platform/usb/devicenode.h"

#include "platform/usb/usbintfc.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace usb {

int connectNode(std::uint32_t id) {
    const QByteArray path = QFile::encodeName(QDir(deviceFolder()).filePath(QString::number(id)));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Room must remain for the ending zero, which the zeroed address supplies; a longer path is
    // refused, not cut.
    if (path.size() >= int(sizeof address.sun_path))
        return -1;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void dropWaitingPackets(int fd) {
    std::uint8_t scrap[64];
    // Asked before each packet, as an empty packet reads like the end of the connection.
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        // After a hang-up the socket stays readable, so without the POLLHUP test this loop could
        // run forever.
        if (::poll(&watched, 1, 0) <= 0 || !(watched.revents & POLLIN) ||
            (watched.revents & POLLHUP))
            return;
        if (::recv(fd, scrap, sizeof scrap, MSG_DONTWAIT) < 0)
            return;
    }
}

bool sendPacket(int fd, const std::uint8_t* data, std::size_t length) {
    ssize_t sent;
    do {
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE, which would end the
        // program.
        sent = ::send(fd, data, length, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent >= 0 && std::size_t(sent) == length;
}

int receivePacket(int fd, std::uint8_t* buffer, std::size_t length,
                  std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        // Worked out anew each round, so that an interruption does not lengthen the wait; a
        // deadline already past gives 0 and still takes a packet that is there.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, int(std::clamp<long long>(left, 0, 1 << 30)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return -1;
        if (ready == 0)
            return 0;
        if (!(watched.revents & POLLIN))
            return -1; // hung up or failed, nothing left to read
        const ssize_t received = ::recv(fd, buffer, length, MSG_DONTWAIT);
        if (received < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // An empty packet also reads as 0 and so counts as a closed connection.
        if (received <= 0)
            return -1;
        return int(received);
    }
}

} // namespace usb
