#include "SessionBus.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A listener on a local socket, by path or ("@NAME") by abstract name, that
// answers every connection with a line, as a bus does, or never says a word.
class Listener
{
public:
    Listener(const std::string &name, bool answers)
        : name_(name)
        , fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        std::string socketName = name;
        const bool abstract = socketName[0] == '@';
        if (abstract)
            socketName[0] = '\0';
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketName.data(), socketName.size());
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + socketName.size() + (abstract ? 0 : 1));
        if (bind(fd_, reinterpret_cast<const sockaddr *>(&address), length) != 0 || listen(fd_, 8) != 0)
            qFatal("cannot listen on %s", name.c_str());
        if (answers)
            answering_ = std::thread([this] { answer(); });
    }
    ~Listener()
    {
        done_ = true;
        shutdown(fd_, SHUT_RDWR);
        if (answering_.joinable())
            answering_.join();
        close(fd_);
        if (name_[0] != '@')
            unlink(name_.c_str());
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

private:
    void answer()
    {
        while (!done_) {
            const int connection = accept(fd_, nullptr, nullptr);
            if (connection < 0)
                return;
            static constexpr char reply[] = "REJECTED EXTERNAL\r\n";
            send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
            close(connection);
        }
    }

    std::string name_;
    int fd_;
    std::atomic<bool> done_ = false;
    std::thread answering_;
};

} // namespace

class TestSessionBus : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addresses_data();
    void addresses();
    void escapedPath();

private:
    QTemporaryDir folder_;
    std::string live_;
    std::string mute_;
    std::string abstract_;
};

void TestSessionBus::initTestCase()
{
    QVERIFY(folder_.isValid());
    live_ = folder_.filePath(QStringLiteral("live")).toStdString();
    mute_ = folder_.filePath(QStringLiteral("mute")).toStdString();
    abstract_ = "segmira-test-" + std::to_string(getpid());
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
    const QString live = QStringLiteral("unix:path=") + QString::fromStdString(live_);
    const QString mute = QStringLiteral("unix:path=") + QString::fromStdString(mute_);
    const QString abstract = QStringLiteral("unix:abstract=") + QString::fromStdString(abstract_) + QStringLiteral(",guid=0f");
    const QString missing = QStringLiteral("unix:path=") + folder_.filePath(QStringLiteral("missing"));
    add("a path that answers", live, BusAnswer::Answers, live);
    add("with a guid after the path", live + QStringLiteral(",guid=0123"), BusAnswer::Answers, live + QStringLiteral(",guid=0123"));
    add("an abstract name that answers", abstract, BusAnswer::Answers, abstract);
    add("a path that never answers", mute, BusAnswer::Silent, mute);
    add("a missing path, then one that answers", missing + u';' + live, BusAnswer::Answers, live);
    add("a silent one first hides one that answers", mute + u';' + live, BusAnswer::Silent, mute);
    add("a listening-only form is passed over", QStringLiteral("unix:tmpdir=/tmp;") + live, BusAnswer::Answers, live);
    add("nothing that takes a connection", missing + QStringLiteral(";unix:dir=/tmp"), BusAnswer::Absent, QString());
    add("no address at all", QString(), BusAnswer::Absent, QString());
    add("a malformed escape", QStringLiteral("unix:path=/tmp/%4"), BusAnswer::Absent, QString());
    add("a transport left to D-Bus", QStringLiteral("tcp:host=localhost,port=1;") + live, BusAnswer::Unprobed,
        QStringLiteral("tcp:host=localhost,port=1"));
}

void TestSessionBus::addresses()
{
    QFETCH(QString, addresses);
    QFETCH(int, answer);
    QFETCH(QString, probed);
    const Listener live(live_, true);
    const Listener mute(mute_, false);
    const Listener abstract('@' + abstract_, true);

    const auto started = std::chrono::steady_clock::now();
    const BusProbe probe = ProbeSessionBus(addresses.toStdString(), 200ms);
    const auto took = std::chrono::steady_clock::now() - started;
    QCOMPARE(int(probe.answer), answer);
    QCOMPARE(QString::fromStdString(probe.address), probed);
    // The bound holds, and an answer does not wait for it.
    QVERIFY(took < (probe.answer == BusAnswer::Silent ? 400ms : 100ms));
    if (probe.answer == BusAnswer::Silent)
        QVERIFY(took >= 200ms);
}

// A path as an address gives its bytes back when D-Bus undoes the escapes.
void TestSessionBus::escapedPath()
{
    const std::string path = folder_.filePath(QStringLiteral("a bus;with=odd,chars%")).toStdString();
    const std::string address = UnixPathAddress(path);
    QVERIFY(address.ends_with("/a%20bus%3bwith%3dodd%2cchars%25"));
    const Listener bus(path, true);
    QCOMPARE(int(ProbeSessionBus(address, 200ms).answer), int(BusAnswer::Answers));
}

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
