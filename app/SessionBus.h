#pragma once

#include <chrono>
#include <string>

// Whether the session bus the program would use answers, found before Qt
// connects to it: Qt's own connection waits for the bus without end.
enum class BusAnswer {
    Answers,  // the bus at the address answered
    Silent,   // a bus took the connection and said nothing in time
    Absent,   // no address, or none that takes a connection
    Unprobed, // the address uses a transport not probed here, left to D-Bus
};

// How long a bus may take to answer before it is taken for one that never
// will: a live bus answers within a millisecond, even on a loaded machine
// within a few tens; a second is long past that and still short for a
// person waiting for a window.
constexpr std::chrono::milliseconds BusAnswerBound{1000};

struct BusProbe {
    BusAnswer answer;
    std::string address; // the one that answered, or did not
};

// Tries the addresses of a D-Bus address list ("unix:path=…;unix:abstract=…")
// in order, as D-Bus does, and asks the first one that takes a connection
// for its authentication mechanisms.
BusProbe ProbeSessionBus(const std::string &addresses, std::chrono::milliseconds bound = BusAnswerBound);

// A D-Bus address for a socket path, escaped as addresses require.
std::string UnixPathAddress(const std::string &path);
