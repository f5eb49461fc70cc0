// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "SessionBus.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// How a listener of the tests behaves towards the connections it takes.
enum class Behaviour {
    Bus,           // authenticates the user and replies to Hello, as a bus does
    Mute,          // never accepts: the connections wait in its queue
    Garbage,       // answers with a line that is no part of D-Bus, and stays
    AuthThenMute,  // authenticates, then never replies to Hello
    Rejects,       // asks for another authentication
    Closes,        // closes every connection at once
    ReplyGarbage,  // authenticates, then answers Hello with no message
    KnowsA11y,     // a bus that, after a signal, gives the accessibility bus's address
    KnowsNoA11y,   // a bus that answers the question for it with an error
};

// The accessibility bus's address a KnowsA11y listener gives.
constexpr char A11yAddress[] = "unix:path=/run/user/0/at-spi/bus";

// A message of a bus, little-endian: a reply (2), an error (3) or a signal
// (4), replying to a serial, with a string for its body or none.
std::string busMessage(char type, std::uint32_t replySerial, const std::string &body)
{
    const auto uint32 = [](std::string &to, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            to += char(value >> (8 * i) & 0xff);
    };
    std::string fields;
    if (replySerial != 0) {
        fields += {'\5', '\1', 'u', '\0'};
        uint32(fields, replySerial);
    }
    // A sender, so that a string field comes before the signature.
    fields.resize((fields.size() + 7) / 8 * 8, '\0');
    fields += {'\7', '\1', 's', '\0'};
    uint32(fields, 20);
    fields += "org.freedesktop.DBus";
    fields += '\0';
    if (!body.empty()) {
        fields.resize((fields.size() + 7) / 8 * 8, '\0');
        fields += {'\10', '\1', 'g', '\0', '\1', 's', '\0'};
    }
    std::string bodyBytes;
    if (!body.empty()) {
        uint32(bodyBytes, std::uint32_t(body.size()));
        bodyBytes += body;
        bodyBytes += '\0';
    }
    std::string message{'l', type, '\0', '\1'};
    uint32(message, std::uint32_t(bodyBytes.size()));
    uint32(message, 7);
    uint32(message, std::uint32_t(fields.size()));
    message += fields;
    message.resize((message.size() + 7) / 8 * 8, '\0');
    return message + bodyBytes;
}

// A listener on a local socket, by path or ("@NAME") by abstract name, or
// ("tcp") on the loopback address at a port of its own.
class Listener
{
public:
    Listener(const std::string &name, Behaviour behaviour, int queue = 8)
        : name_(name)
        , behaviour_(behaviour)
    {
        if (name == "tcp") {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (bind(fd_, reinterpret_cast<const sockaddr *>(&address), length) != 0 || listen(fd_, queue) != 0
                || getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
                qFatal("cannot listen on the loopback address");
            address_ = "tcp:host=127.0.0.1,port=" + std::to_string(ntohs(address.sin_port));
            std::memcpy(&place_, &address, sizeof address);
            placeLength_ = sizeof address;
        } else {
            fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            std::string socketName = name;
            const bool abstract = socketName[0] == '@';
            if (abstract)
                socketName[0] = '\0';
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, socketName.data(), socketName.size());
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + socketName.size() + (abstract ? 0 : 1));
            if (bind(fd_, reinterpret_cast<const sockaddr *>(&address), length) != 0 || listen(fd_, queue) != 0)
                qFatal("cannot listen on %s", name.c_str());
            address_ = abstract ? "unix:abstract=" + name.substr(1) : "unix:path=" + name;
            std::memcpy(&place_, &address, sizeof address);
            placeLength_ = length;
        }
        if (behaviour != Behaviour::Mute)
            serving_ = std::thread([this] { serve(); });
    }
    ~Listener()
    {
        shutdown(fd_, SHUT_RDWR);
        if (serving_.joinable())
            serving_.join();
        for (const int connection : kept_)
            close(connection);
        close(fd_);
        if (name_[0] == '/')
            unlink(name_.c_str());
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    const std::string &address() const { return address_; }

    // Fills the queue of a listener that never accepts, so that the next
    // connection has to wait for room. A local socket says at once that it
    // has none; a TCP connection the listener has no room for is not
    // answered, and stays unfinished.
    void fill()
    {
        for (;;) {
            const int filler = socket(place_.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            kept_.push_back(filler);
            if (connect(filler, reinterpret_cast<const sockaddr *>(&place_), placeLength_) == 0)
                continue;
            if (errno != EINPROGRESS)
                return;
            pollfd writable{filler, POLLOUT, 0};
            if (poll(&writable, 1, 500) <= 0)
                return;
        }
    }

private:
    // Reads up to and with the given text, for no more than a second.
    static bool readUpTo(int connection, const std::string &end)
    {
        std::string received;
        pollfd readable{connection, POLLIN, 0};
        char chunk[256];
        while (received.find(end) == std::string::npos) {
            if (poll(&readable, 1, 1000) <= 0)
                return false;
            const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false;
            received.append(chunk, std::size_t(got));
        }
        return true;
    }

    static void say(int connection, std::string_view text) { send(connection, text.data(), text.size(), MSG_NOSIGNAL); }

    void serve()
    {
        for (;;) {
            const int connection = accept(fd_, nullptr, nullptr);
            if (connection < 0)
                return;
            kept_.push_back(connection);
            if (behaviour_ == Behaviour::Closes) {
                kept_.pop_back();
                close(connection);
                continue;
            }
            if (!readUpTo(connection, "\r\n"))
                continue;
            switch (behaviour_) {
            case Behaviour::Garbage:
                say(connection, "SSH-2.0-OpenSSH_9.2\r\n");
                continue;
            case Behaviour::Rejects:
                say(connection, "REJECTED DBUS_COOKIE_SHA1\r\n");
                continue;
            default:
                break;
            }
            say(connection, "OK 0123456789abcdef0123456789abcdef\r\n");
            if (behaviour_ == Behaviour::AuthThenMute || !readUpTo(connection, "Hello"))
                continue;
            const bool asked = behaviour_ == Behaviour::KnowsA11y || behaviour_ == Behaviour::KnowsNoA11y;
            if (behaviour_ == Behaviour::ReplyGarbage)
                say(connection, "xxxx");
            else if (asked) // Hello's whole reply, the connection's unique name
                say(connection, busMessage(2, 1, ":1.0"));
            else // the fixed start of a method return, and the rest of its header
                say(connection, std::string("l\2\1\1", 4) + std::string(12, '\0'));
            if (!asked || !readUpTo(connection, "GetAddress"))
                continue;
            say(connection, busMessage(4, 0, "NameAcquired"));
            if (behaviour_ == Behaviour::KnowsA11y)
                say(connection, busMessage(2, 2, A11yAddress));
            else
                say(connection, busMessage(3, 2, "org.freedesktop.DBus.Error.ServiceUnknown"));
        }
    }

    std::string name_;
    Behaviour behaviour_;
    int fd_ = -1;
    std::string address_;
    sockaddr_storage place_{};
    socklen_t placeLength_ = 0;
    std::vector<int> kept_;
    std::thread serving_;
};

} // namespace

class TestSessionBus : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    void initTestCase();
    void behaviours_data();
    void behaviours();
    void addresses_data();
    void addresses();
    void fullQueue_data();
    void fullQueue();
    void accessibilityBus_data();
    void accessibilityBus();
    void bound();
    void realBus();
    void anotherUsersBus();
    void escapedPath();

private:
    QTemporaryDir folder_;
    std::string path(const char *name) const { return folder_.filePath(QString::fromLatin1(name)).toStdString(); }
    // Abstract names are shared by the whole machine, and a test's process
    // number is the same in every PID namespace of its own: the name is the
    // test's folder's, which no other has while it is there.
    std::string abstractName() const { return path("abstract-bus"); }
};

void TestSessionBus::initTestCase()
{
    QVERIFY(folder_.isValid());
}

// A probe and the time it took.
struct TimedProbe {
    BusProbe probe;
    std::chrono::steady_clock::duration took;

    // An answer does not wait for the bound, and no answer waits no longer
    // than it.
    bool inBound() const
    {
        return probe.answer == BusAnswer::Silent ? took >= 200ms && took < 400ms : took < 100ms;
    }
};

static TimedProbe timedProbe(const std::string &addresses)
{
    const auto started = std::chrono::steady_clock::now();
    const BusProbe probe = ProbeSessionBus(addresses, 200ms);
    return {probe, std::chrono::steady_clock::now() - started};
}

// Each way a listener can behave, by path and on TCP: only a bus that goes
// through the whole handshake is taken.
void TestSessionBus::behaviours_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<int>("answer");

    const struct {
        const char *name;
        Behaviour behaviour;
        BusAnswer answer;
    } cases[] = {
        {"a bus", Behaviour::Bus, BusAnswer::Answers},
        {"silent", Behaviour::Mute, BusAnswer::Silent},
        {"garbage, then open", Behaviour::Garbage, BusAnswer::Garbled},
        {"authentication, then silent", Behaviour::AuthThenMute, BusAnswer::Silent},
        {"another authentication", Behaviour::Rejects, BusAnswer::Refuses},
        {"closed at once", Behaviour::Closes, BusAnswer::Garbled},
        {"no message for Hello", Behaviour::ReplyGarbage, BusAnswer::Garbled},
    };
    for (const bool tcp : {false, true}) {
        for (const auto &c : cases)
            QTest::addRow("%s: %s", tcp ? "tcp" : "unix", c.name) << tcp << int(c.behaviour) << int(c.answer);
    }
}

// Whether a connection to the loopback address gets through: not in a
// network namespace of its own, where the loopback is down.
static bool loopbackConnects(const std::string &tcpAddress)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(std::stoi(tcpAddress.substr(tcpAddress.rfind('=') + 1))));
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool made = connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(probe);
    return made;
}

void TestSessionBus::behaviours()
{
    QFETCH(bool, tcp);
    QFETCH(int, behaviour);
    QFETCH(int, answer);
    const Listener listener(tcp ? "tcp" : path("bus"), Behaviour(behaviour));
    if (tcp && !loopbackConnects(listener.address()))
        QSKIP("the loopback network is down here");
    const TimedProbe timed = timedProbe(listener.address());
    QCOMPARE(int(timed.probe.answer), answer);
    QCOMPARE(timed.probe.address, listener.address());
    QVERIFY(timed.inBound());
}

// Which address of a list D-Bus would use, and whether it answers: the
// first that takes a connection, answering or not, as D-Bus goes no further.
void TestSessionBus::addresses_data()
{
    QTest::addColumn<QString>("addresses");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("probed");

    const auto add = [](const char *name, const QString &addresses, BusAnswer answer, const QString &probed) {
        QTest::newRow(name) << addresses << int(answer) << probed;
    };
    const QString live = QStringLiteral("unix:path=") + QString::fromStdString(path("live"));
    const QString mute = QStringLiteral("unix:path=") + QString::fromStdString(path("mute"));
    const QString abstract = QStringLiteral("unix:abstract=%1,guid=0f").arg(QString::fromStdString(abstractName()));
    const QString missing = QStringLiteral("unix:path=") + QString::fromStdString(path("missing"));
    // Nothing listens on port 1 of the loopback address.
    const QString refused = QStringLiteral("tcp:host=127.0.0.1,port=1");
    add("a path that answers", live, BusAnswer::Answers, live);
    add("with a guid after the path", live + QStringLiteral(",guid=0123"), BusAnswer::Answers, live + QStringLiteral(",guid=0123"));
    add("an abstract name that answers", abstract, BusAnswer::Answers, abstract);
    add("a missing path, then one that answers", missing + u';' + live, BusAnswer::Answers, live);
    add("a silent one first hides one that answers", mute + u';' + live, BusAnswer::Silent, mute);
    add("a listening-only form is passed over", QStringLiteral("unix:tmpdir=/tmp;") + live, BusAnswer::Answers, live);
    add("nothing that takes a connection", missing + QStringLiteral(";unix:dir=/tmp"), BusAnswer::Absent, QString());
    add("no address at all", QString(), BusAnswer::Absent, QString());
    add("disabled", QStringLiteral("disabled:;") + live, BusAnswer::Absent, QString());
    add("a malformed escape", QStringLiteral("unix:path=/tmp/%4"), BusAnswer::Absent, QString());
    add("a refused tcp port, then one that answers", refused + u';' + live, BusAnswer::Answers, live);
    add("localhost refused on both families", QStringLiteral("tcp:port=1;") + live, BusAnswer::Answers, live);
    add("ipv6 only, refused", QStringLiteral("tcp:host=::1,port=1,family=ipv6"), BusAnswer::Absent, QString());
    add("a tcp host to look up", QStringLiteral("tcp:host=bus.example.org,port=1;") + live, BusAnswer::Unchecked,
        QStringLiteral("tcp:host=bus.example.org,port=1"));
    add("a tcp address without a port", QStringLiteral("tcp:host=127.0.0.1;") + live, BusAnswer::Answers, live);
    add("a transport D-Bus does not know is passed over", QStringLiteral("foo:bar=1;") + live, BusAnswer::Answers, live);
    add("a transport not checked", QStringLiteral("nonce-tcp:host=127.0.0.1,port=1,noncefile=/tmp/n;") + live,
        BusAnswer::Unchecked, QStringLiteral("nonce-tcp:host=127.0.0.1,port=1,noncefile=/tmp/n"));
    add("a program to start", QStringLiteral("unixexec:path=/bin/sleep,argv1=1000;") + live, BusAnswer::Spawning,
        QStringLiteral("unixexec:path=/bin/sleep,argv1=1000"));
    add("autolaunch", QStringLiteral("autolaunch:;") + live, BusAnswer::Spawning, QStringLiteral("autolaunch:"));
    add("after one refused, a program to start", missing + QStringLiteral(";autolaunch:scope=*user"),
        BusAnswer::Spawning, QStringLiteral("autolaunch:scope=*user"));
}

void TestSessionBus::addresses()
{
    QFETCH(QString, addresses);
    QFETCH(int, answer);
    QFETCH(QString, probed);
    const Listener live(path("live"), Behaviour::Bus);
    const Listener mute(path("mute"), Behaviour::Mute);
    const Listener abstract("@" + abstractName(), Behaviour::Bus);

    const TimedProbe timed = timedProbe(addresses.toStdString());
    QCOMPARE(int(timed.probe.answer), answer);
    QCOMPARE(QString::fromStdString(timed.probe.address), probed);
    QVERIFY(timed.inBound());
}

void TestSessionBus::fullQueue_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("unix") << false;
    QTest::newRow("tcp") << true;
}

// A bus whose queue of connections is full, where connecting waits for
// room: a bus that does not answer, not one that is not there.
void TestSessionBus::fullQueue()
{
    QFETCH(bool, tcp);
    Listener full(tcp ? "tcp" : path("full"), Behaviour::Mute, 0);
    if (tcp && !loopbackConnects(full.address()))
        QSKIP("the loopback network is down here");
    full.fill();
    const TimedProbe timed = timedProbe(full.address());
    QCOMPARE(int(timed.probe.answer), int(BusAnswer::Silent));
    QCOMPARE(timed.probe.address, full.address());
    QVERIFY(timed.inBound());
}

// A session bus that answers is asked for the accessibility bus, within
// the bound; one that cannot say gives none.
void TestSessionBus::accessibilityBus_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("waits");

    QTest::newRow("a bus that knows it") << int(Behaviour::KnowsA11y) << QString::fromLatin1(A11yAddress) << false;
    QTest::newRow("a bus that knows none") << int(Behaviour::KnowsNoA11y) << QString() << false;
    QTest::newRow("a bus that does not reply") << int(Behaviour::Bus) << QString() << true;
    QTest::newRow("a bus that does not answer") << int(Behaviour::Mute) << QString() << true;
}

void TestSessionBus::accessibilityBus()
{
    QFETCH(int, behaviour);
    QFETCH(QString, address);
    QFETCH(bool, waits);
    const Listener listener(path("bus"), Behaviour(behaviour));
    std::string accessibility = "unset";
    const auto started = std::chrono::steady_clock::now();
    ProbeSessionBus(listener.address(), 200ms, &accessibility);
    const auto took = std::chrono::steady_clock::now() - started;
    QCOMPARE(QString::fromStdString(accessibility), address);
    QVERIFY(waits ? took >= 200ms && took < 400ms : took < 100ms);
}

// The start-up waits a second for a bus that does not answer: long past a
// live bus's answer, and no longer, as the window waits with it.
void TestSessionBus::bound()
{
    const Listener mute(path("mute-bound"), Behaviour::Mute);
    const auto started = std::chrono::steady_clock::now();
    const BusProbe probe = ProbeSessionBus(mute.address());
    const auto took = std::chrono::steady_clock::now() - started;
    QCOMPARE(int(probe.answer), int(BusAnswer::Silent));
    QVERIFY2(took >= 1s && took < 1250ms,
             qPrintable(QStringLiteral("the wait took %1 ms")
                            .arg(std::chrono::duration_cast<std::chrono::milliseconds>(took).count())));
}

// D-Bus's own bus goes through the probe's handshake.
void TestSessionBus::realBus()
{
    QProcess bus;
    const QString address = QStringLiteral("unix:path=") + QString::fromStdString(path("real"));
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--nopidfile"), QStringLiteral("--address=") + address,
                                              QStringLiteral("--print-address=1")});
    // It says its address once it listens.
    QVERIFY2(bus.waitForReadyRead(10000), "dbus-daemon did not start");
    const TimedProbe timed = timedProbe(address.toStdString());
    QCOMPARE(int(timed.probe.answer), int(BusAnswer::Answers));
    QVERIFY(timed.inBound());
    // Asked for the accessibility bus, which no service there knows, it
    // says so at once, and starts no service to ask.
    std::string accessibility = "unset";
    const auto started = std::chrono::steady_clock::now();
    QCOMPARE(int(ProbeSessionBus(address.toStdString(), 200ms, &accessibility).answer), int(BusAnswer::Answers));
    QVERIFY(std::chrono::steady_clock::now() - started < 100ms);
    QCOMPARE(accessibility, std::string());
    bus.kill();
    QVERIFY(bus.waitForFinished(10000));
}

// Another user's bus, as after sudo -E, takes the credentials and ends the
// connection; it is named as another user's.
void TestSessionBus::anotherUsersBus()
{
    const QStringList asNobody{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups")};
    // Not in a user namespace that maps root alone.
    if (geteuid() != 0 || QProcess::execute(QStringLiteral("setpriv"), asNobody + QStringList{QStringLiteral("true")}) != 0)
        QSKIP("no bus can be run as another user here");
    // Reachable by the other user: the test's folder is the test's alone.
    QTemporaryDir open(QStringLiteral("/tmp/segmira-bus-XXXXXX"));
    QVERIFY(open.isValid());
    QVERIFY(QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther));
    const QString address = QStringLiteral("unix:path=") + open.filePath(QStringLiteral("bus"));
    QProcess bus;
    bus.start(QStringLiteral("setpriv"), asNobody + QStringList{QStringLiteral("dbus-daemon"), QStringLiteral("--session"),
                                                                QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                                                QStringLiteral("--address=") + address,
                                                                QStringLiteral("--print-address=1")});
    QVERIFY2(bus.waitForReadyRead(10000), "dbus-daemon did not start as nobody");
    const TimedProbe timed = timedProbe(address.toStdString());
    QCOMPARE(int(timed.probe.answer), int(BusAnswer::Foreign));
    QCOMPARE(timed.probe.owner, getpwnam("nobody")->pw_uid);
    QVERIFY(timed.inBound());
    bus.kill();
    QVERIFY(bus.waitForFinished(10000));
}

// A path as an address gives its bytes back when D-Bus undoes the escapes.
void TestSessionBus::escapedPath()
{
    const std::string odd = path("a bus;with=odd,chars%");
    const std::string address = UnixPathAddress(odd);
    QVERIFY(address.ends_with("/a%20bus%3bwith%3dodd%2cchars%25"));
    const Listener bus(odd, Behaviour::Bus);
    QCOMPARE(int(ProbeSessionBus(address, 200ms).answer), int(BusAnswer::Answers));
}

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
