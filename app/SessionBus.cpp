#include "SessionBus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// The text up to the next separator, taken off the front of the rest.
std::string_view takeField(std::string_view &rest, char separator)
{
    const std::size_t end = rest.find(separator);
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

// An address value with its %XX escapes undone; nullopt when malformed.
std::optional<std::string> unescaped(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            text += value[i];
            continue;
        }
        if (i + 2 >= value.size())
            return std::nullopt;
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        const int high = digit(value[i + 1]);
        const int low = digit(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        text += char(high * 16 + low);
        i += 2;
    }
    return text;
}

// The socket address of one "unix:" address: its path=, or abstract= with
// the leading zero byte of the abstract namespace. Nothing for any other
// form, such as the listening-only dir= and tmpdir=.
std::optional<std::string> unixSocketName(std::string_view keys)
{
    while (!keys.empty()) {
        const std::string_view pair = takeField(keys, ',');
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract")
            continue;
        std::optional<std::string> value = unescaped(pair.substr(equals + 1));
        if (!value || value->empty())
            return std::nullopt;
        return key == "path" ? *value : std::string(1, '\0') + *value;
    }
    return std::nullopt;
}

class Socket
{
public:
    Socket()
        : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
    }
    ~Socket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

enum class Connection { Made, Refused, Waiting };

// Connects to a local socket, waiting no longer than the time left. A
// listener that does not accept still has the connection made, in its
// queue; only a full queue keeps the connecting side waiting.
Connection connectWithin(const Socket &socket, const std::string &name, std::chrono::microseconds left)
{
    sockaddr_un address{};
    if (socket.fd() < 0 || name.size() >= sizeof address.sun_path)
        return Connection::Refused;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    // A path is given with its terminating zero byte, an abstract name
    // without one.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + name.size() + (name[0] != '\0' ? 1 : 0));
    timeval timeout{};
    timeout.tv_sec = left.count() / 1000000;
    timeout.tv_usec = left.count() % 1000000;
    setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), length) == 0)
        return Connection::Made;
    return errno == EAGAIN ? Connection::Waiting : Connection::Refused;
}

// The start of D-Bus authentication: the zero byte that carries the
// client's credentials, and a request for the mechanisms the bus offers.
// Any reply, even a closed connection, is an answer.
bool answersWithin(const Socket &socket, Clock::time_point deadline)
{
    static constexpr char greeting[] = "\0AUTH\r\n";
    if (send(socket.fd(), greeting, sizeof greeting - 1, MSG_NOSIGNAL) != ssize_t(sizeof greeting - 1))
        return true; // refused at once: D-Bus will find that out as quickly
    pollfd reply{socket.fd(), POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const int ready = poll(&reply, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready != 0 || left.count() <= 0)
            return ready > 0;
    }
}

} // namespace

BusProbe ProbeSessionBus(const std::string &addresses, std::chrono::milliseconds bound)
{
    const Clock::time_point deadline = Clock::now() + bound;
    std::string_view rest = addresses;
    while (!rest.empty()) {
        const std::string_view address = takeField(rest, ';');
        const std::size_t colon = address.find(':');
        if (colon == std::string_view::npos)
            continue;
        if (address.substr(0, colon) != "unix")
            return {BusAnswer::Unprobed, std::string(address)};
        const std::optional<std::string> name = unixSocketName(address.substr(colon + 1));
        if (!name)
            continue;
        const Socket socket;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return {BusAnswer::Silent, std::string(address)};
        switch (connectWithin(socket, *name, left)) {
        case Connection::Made:
            return {answersWithin(socket, deadline) ? BusAnswer::Answers : BusAnswer::Silent, std::string(address)};
        case Connection::Waiting:
            return {BusAnswer::Silent, std::string(address)};
        case Connection::Refused:
            break;
        }
    }
    return {BusAnswer::Absent, {}};
}

std::string UnixPathAddress(const std::string &path)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string address = "unix:path=";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || std::strchr("-_/.*", c) != nullptr;
        if (plain && byte != 0) {
            address += c;
        } else {
            address += '%';
            address += hex[byte >> 4];
            address += hex[byte & 15];
        }
    }
    return address;
}
