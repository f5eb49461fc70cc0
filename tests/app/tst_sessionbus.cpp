#include "SessionBus.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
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
};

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
    // connection has to wait for room.
    void fill()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name_.data(), name_.size());
        for (;;) {
            const int filler = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            kept_.push_back(filler);
            if (connect(filler, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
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
            if (behaviour_ == Behaviour::ReplyGarbage)
                say(connection, "xxxx");
            else // the fixed start of a method return, and the rest of its header
                say(connection, std::string("l\2\1\1", 4) + std::string(12, '\0'));
        }
    }

    std::string name_;
    Behaviour behaviour_;
    int fd_ = -1;
    std::string address_;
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
    void fullQueue();
    void realBus();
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

// A bus whose queue of connections is full, where connecting waits for room.
void TestSessionBus::fullQueue()
{
    Listener full(path("full"), Behaviour::Mute, 0);
    full.fill();
    const TimedProbe timed = timedProbe(full.address());
    QCOMPARE(int(timed.probe.answer), int(BusAnswer::Silent));
    QVERIFY(timed.inBound());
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
