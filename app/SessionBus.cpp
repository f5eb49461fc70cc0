// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "SessionBus.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// The value of one key of an address ("path" of "path=/run/bus,guid=…"),
// unescaped; nullopt when the key is missing or its value malformed.
std::optional<std::string> keyValue(std::string_view keys, std::string_view wanted)
{
    while (!keys.empty()) {
        const std::string_view pair = takeField(keys, ',');
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == wanted)
            return unescaped(pair.substr(equals + 1));
    }
    return std::nullopt;
}

class Socket
{
public:
    explicit Socket(int fd = -1)
        : fd_(fd)
    {
    }
    ~Socket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(Socket &&other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    Socket &operator=(Socket &&other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }

    int fd() const { return fd_; }

private:
    int fd_;
};

enum class Connection { Made, Refused, Waiting };

struct Connected {
    Connection state = Connection::Refused;
    Socket socket{};
};

// Connects to a local socket, waiting no longer than the time left. A
// listener that does not accept still has the connection made, in its
// queue; only a full queue keeps the connecting side waiting, and a
// non-blocking connect would not wait for room there at all.
Connected connectUnix(const std::string &name, std::chrono::microseconds left)
{
    sockaddr_un address{};
    Connected connected{Connection::Refused, Socket(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))};
    if (connected.socket.fd() < 0 || name.empty() || name.size() >= sizeof address.sun_path)
        return connected;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    // A path is given with its terminating zero byte, an abstract name
    // without one.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + name.size() + (name[0] != '\0' ? 1 : 0));
    timeval timeout{};
    timeout.tv_sec = left.count() / 1000000;
    timeout.tv_usec = left.count() % 1000000;
    setsockopt(connected.socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(connected.socket.fd(), reinterpret_cast<const sockaddr *>(&address), length) == 0)
        connected.state = Connection::Made;
    else if (errno == EAGAIN)
        connected.state = Connection::Waiting;
    return connected;
}

// The places a "tcp:" address names, as D-Bus tries them in turn; nullopt
// when its host is a name to look up, which has no time bound.
std::optional<std::vector<sockaddr_storage>> tcpPlaces(std::string_view keys)
{
    const std::string host = keyValue(keys, "host").value_or("localhost");
    const std::optional<std::string> port = keyValue(keys, "port");
    const std::string family = keyValue(keys, "family").value_or("");
    std::vector<sockaddr_storage> places;
    if (!port)
        return places;
    addrinfo hints{};
    hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    // The machine's own name needs no look-up.
    const std::vector<std::string> hosts = host == "localhost" ? std::vector<std::string>{"127.0.0.1", "::1"}
                                                               : std::vector<std::string>{host};
    for (const std::string &numeric : hosts) {
        addrinfo *found = nullptr;
        const int failure = getaddrinfo(numeric.c_str(), port->c_str(), &hints, &found);
        if (failure == EAI_NONAME && host != "localhost")
            return std::nullopt;
        for (const addrinfo *place = found; place; place = place->ai_next) {
            sockaddr_storage &stored = places.emplace_back();
            std::memcpy(&stored, place->ai_addr, place->ai_addrlen);
        }
        if (found)
            freeaddrinfo(found);
    }
    return places;
}

// Connects to the first of the places that takes the connection before the
// deadline.
Connected connectTcp(const std::vector<sockaddr_storage> &places, Clock::time_point deadline)
{
    for (const sockaddr_storage &place : places) {
        Connected connected{Connection::Refused, Socket(socket(place.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))};
        const socklen_t length = place.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        if (connected.socket.fd() < 0)
            continue;
        if (connect(connected.socket.fd(), reinterpret_cast<const sockaddr *>(&place), length) != 0 && errno != EINPROGRESS)
            continue;
        pollfd writable{connected.socket.fd(), POLLOUT, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (poll(&writable, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0))) <= 0) {
            connected.state = Connection::Waiting;
            return connected;
        }
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(connected.socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
            connected.state = Connection::Made;
            return connected;
        }
    }
    return Connected{};
}

bool sendAll(const Socket &socket, std::string_view bytes)
{
    return send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

// A method call without arguments, in the wire format of the machine's own
// byte order.
std::string methodCall(std::uint32_t serial, char flags, std::string_view path, std::string_view interface,
                       std::string_view member, std::string_view destination)
{
    const auto uint32 = [](std::string &to, std::uint32_t value) {
        to.append(reinterpret_cast<const char *>(&value), sizeof value);
    };
    const auto pad = [](std::string &to) { to.resize((to.size() + 7) / 8 * 8, '\0'); };
    // Header fields: a code, a one-letter signature, then the string.
    std::string fields;
    const auto field = [&](char code, char type, std::string_view value) {
        pad(fields);
        fields += {code, '\1', type, '\0'};
        uint32(fields, std::uint32_t(value.size()));
        fields += value;
        fields += '\0';
    };
    field(1, 'o', path);
    field(2, 's', interface);
    field(3, 's', member);
    field(6, 's', destination);

    std::string message{std::endian::native == std::endian::little ? 'l' : 'B', '\1' /* method call */, flags, '\1'};
    uint32(message, 0); // no body
    uint32(message, serial);
    uint32(message, std::uint32_t(fields.size()));
    message += fields;
    pad(message);
    return message;
}

// D-Bus's Hello call, the first message on every connection.
std::string helloCall()
{
    return methodCall(1, '\0', "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", "org.freedesktop.DBus");
}

// What a bus says, read up to the deadline.
class Reply
{
public:
    enum class Read { Done, Late, Closed };

    Reply(const Socket &socket, Clock::time_point deadline)
        : socket_(socket)
        , deadline_(deadline)
    {
    }

    // A line of the authentication, without its "\r\n". Far longer than
    // any the protocol has, it is garbage.
    Read line(std::string &text)
    {
        static constexpr std::size_t longest = 1024;
        std::size_t end = 0;
        while ((end = received_.find("\r\n")) == std::string::npos) {
            if (received_.size() > longest)
                return Read::Closed;
            if (const Read read = more(); read != Read::Done)
                return read;
        }
        text = received_.substr(0, end);
        received_.erase(0, end + 2);
        return Read::Done;
    }

    Read bytes(std::size_t count, std::string &text)
    {
        while (received_.size() < count) {
            if (const Read read = more(); read != Read::Done)
                return read;
        }
        text = received_.substr(0, count);
        received_.erase(0, count);
        return Read::Done;
    }

    // Bytes read ahead of their time, put back in front of the rest.
    void giveBack(const std::string &text) { received_.insert(0, text); }

private:
    Read more()
    {
        pollfd readable{socket_.fd(), POLLIN, 0};
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
            const int ready = poll(&readable, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
            if (ready > 0)
                break;
            if (left.count() <= 0)
                return Read::Late;
        }
        char chunk[256];
        const ssize_t got = recv(socket_.fd(), chunk, sizeof chunk, 0);
        if (got <= 0)
            return got < 0 && errno == EAGAIN ? Read::Done : Read::Closed;
        received_.append(chunk, std::size_t(got));
        return Read::Done;
    }

    const Socket &socket_;
    Clock::time_point deadline_;
    std::string received_;
};

BusAnswer answerOf(Reply::Read read)
{
    return read == Reply::Read::Late ? BusAnswer::Silent : BusAnswer::Garbled;
}

// The user a local socket's listener runs as; nullopt on TCP.
std::optional<uid_t> listenerOf(const Socket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

// The fixed start of every message, as far as the probe reads it.
struct MessageStart {
    char type = 0;
    std::uint32_t bodyLength = 0;
    std::uint32_t fieldsLength = 0;
    bool littleEndian = true;
};

std::uint32_t uint32At(std::string_view bytes, std::size_t at, bool littleEndian)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (littleEndian ? 8 * i : 8 * (3 - i));
    return value;
}

// The fixed sixteen bytes a message starts with: byte order, type, flags,
// version, the body's length, the serial, the header fields' length.
std::optional<MessageStart> messageStart(std::string_view header)
{
    if (header.size() != 16 || (header[0] != 'l' && header[0] != 'B') || header[3] != 1)
        return std::nullopt;
    MessageStart start;
    start.type = header[1];
    start.littleEndian = header[0] == 'l';
    start.bodyLength = uint32At(header, 4, start.littleEndian);
    start.fieldsLength = uint32At(header, 12, start.littleEndian);
    return start;
}

// D-Bus's handshake as a client makes it: the zero byte that carries the
// credentials, authentication as the user the program runs as, then the
// Hello call, which a bus answers with a reply (or an error) message.
BusAnswer handshake(const Socket &socket, Reply &reply)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string auth("\0AUTH EXTERNAL ", 15);
    for (const char digit : std::to_string(geteuid())) {
        auth += hex[static_cast<unsigned char>(digit) >> 4];
        auth += hex[digit & 15];
    }
    auth += "\r\n";
    if (!sendAll(socket, auth))
        return BusAnswer::Garbled;
    std::string line;
    if (const Reply::Read read = reply.line(line); read != Reply::Read::Done)
        return answerOf(read);
    if (line.starts_with("REJECTED"))
        return BusAnswer::Refuses;
    if (!line.starts_with("OK ") || !sendAll(socket, "BEGIN\r\n" + helloCall()))
        return BusAnswer::Garbled;
    // The fixed start of every message: byte order, type, flags, version.
    std::string header;
    if (const Reply::Read read = reply.bytes(4, header); read != Reply::Read::Done) {
        // A bus takes the user's credentials, then ends the connection of a
        // user it does not serve.
        const std::optional<uid_t> listener = listenerOf(socket);
        if (read == Reply::Read::Closed && listener && *listener != geteuid())
            return BusAnswer::Foreign;
        return answerOf(read);
    }
    const bool byteOrder = header[0] == 'l' || header[0] == 'B';
    const bool replyOrError = header[1] == 2 || header[1] == 3;
    reply.giveBack(header);
    return byteOrder && replyOrError && header[3] == 1 ? BusAnswer::Answers : BusAnswer::Garbled;
}

// One whole message: its type, the serial of the call it replies to (0
// for none) and its body.
struct Message {
    char type = 0;
    std::uint32_t replySerial = 0;
    std::string body;
    bool littleEndian = true;
};

// The header fields, for the serial a reply answers; false when they are
// not as D-Bus writes them.
bool readFields(std::string_view fields, bool littleEndian, std::uint32_t &replySerial)
{
    const auto aligned = [](std::size_t at, std::size_t to) { return (at + to - 1) / to * to; };
    std::size_t at = 0;
    while ((at = aligned(at, 8)) < fields.size()) {
        if (at + 2 > fields.size())
            return false;
        const char code = fields[at];
        const std::size_t signatureLength = static_cast<unsigned char>(fields[at + 1]);
        if (signatureLength != 1 || at + 4 > fields.size())
            return false;
        const char type = fields[at + 2];
        at += 4;
        if (type == 'g') {
            if (at >= fields.size())
                return false;
            at += 1 + std::size_t(static_cast<unsigned char>(fields[at])) + 1;
            continue;
        }
        at = aligned(at, 4);
        if (at + 4 > fields.size())
            return false;
        const std::uint32_t value = uint32At(fields, at, littleEndian);
        at += 4;
        if (type == 's' || type == 'o')
            at += std::size_t(value) + 1;
        else if (type != 'u')
            return false;
        else if (code == 5)
            replySerial = value;
        if (at > fields.size())
            return false;
    }
    return true;
}

// Reads the next whole message. Its header is bounded, and so is its body:
// the probe wants no more than an address.
Reply::Read readMessage(Reply &reply, Message &message)
{
    static constexpr std::uint32_t longest = 64 * 1024;
    std::string header;
    if (const Reply::Read read = reply.bytes(16, header); read != Reply::Read::Done)
        return read;
    const std::optional<MessageStart> start = messageStart(header);
    if (!start || start->fieldsLength > longest || start->bodyLength > longest)
        return Reply::Read::Closed;
    const std::size_t padded = (16 + std::size_t(start->fieldsLength) + 7) / 8 * 8 - 16;
    std::string fields;
    if (const Reply::Read read = reply.bytes(padded, fields); read != Reply::Read::Done)
        return read;
    message = Message{start->type, 0, {}, start->littleEndian};
    if (!readFields(std::string_view(fields).substr(0, start->fieldsLength), start->littleEndian, message.replySerial))
        return Reply::Read::Closed;
    return reply.bytes(start->bodyLength, message.body);
}

// Asks the session bus, once through the handshake, for the address of the
// accessibility bus, as the accessibility bridge does; without starting
// the service that knows it, where it is not running.
std::string askAccessibilityBus(const Socket &socket, Reply &reply)
{
    static constexpr std::uint32_t serial = 2;
    static constexpr char noAutoStart = 2;
    if (!sendAll(socket, methodCall(serial, noAutoStart, "/org/a11y/bus", "org.a11y.Bus", "GetAddress", "org.a11y.Bus")))
        return {};
    // The rest of Hello's reply, a signal or two, then the one that answers.
    Message message;
    for (int read = 0; read < 16 && readMessage(reply, message) == Reply::Read::Done; ++read) {
        if (message.replySerial != serial)
            continue;
        if (message.type != 2 || message.body.size() < 5)
            return {};
        const std::uint32_t length = uint32At(message.body, 0, message.littleEndian);
        if (length > message.body.size() - 5)
            return {};
        return message.body.substr(4, length);
    }
    return {};
}

} // namespace

BusProbe ProbeSessionBus(const std::string &addresses, std::chrono::milliseconds bound, std::string *accessibilityBus)
{
    const Clock::time_point deadline = Clock::now() + bound;
    if (accessibilityBus)
        accessibilityBus->clear();
    std::string_view rest = addresses;
    while (!rest.empty()) {
        const std::string_view address = takeField(rest, ';');
        const std::size_t colon = address.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view transport = address.substr(0, colon);
        const std::string_view keys = address.substr(colon + 1);
        // The user's own word that there is no bus.
        if (transport == "disabled")
            break;
        // D-Bus starts a program to reach these.
        if (transport == "unixexec" || transport == "autolaunch")
            return {BusAnswer::Spawning, std::string(address)};
        Connected connected;
        if (transport == "unix") {
            // Only path= and abstract= name a bus to connect to; dir= and
            // tmpdir= are for listening.
            const std::optional<std::string> path = keyValue(keys, "path");
            const std::optional<std::string> abstract = keyValue(keys, "abstract");
            if (!path && !abstract)
                continue;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return {BusAnswer::Silent, std::string(address)};
            connected = connectUnix(path ? *path : std::string(1, '\0') + *abstract, left);
        } else if (transport == "tcp") {
            const std::optional<std::vector<sockaddr_storage>> places = tcpPlaces(keys);
            if (!places)
                return {BusAnswer::Unchecked, std::string(address)};
            connected = connectTcp(*places, deadline);
        } else if (transport == "nonce-tcp") {
            return {BusAnswer::Unchecked, std::string(address)};
        } else {
            // D-Bus passes over a transport it does not know.
            continue;
        }
        switch (connected.state) {
        case Connection::Made: {
            Reply reply(connected.socket, deadline);
            BusProbe probe{handshake(connected.socket, reply), std::string(address)};
            if (probe.answer == BusAnswer::Foreign)
                probe.owner = listenerOf(connected.socket).value_or(0);
            if (probe.answer == BusAnswer::Answers && accessibilityBus)
                *accessibilityBus = askAccessibilityBus(connected.socket, reply);
            return probe;
        }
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
