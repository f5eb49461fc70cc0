// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

// Whether the session bus the program would use answers, found before Qt
// connects to it: Qt's own connection waits for the bus without end.
enum class BusAnswer {
    Answers,   // the bus at the address took the program in, as a bus does
    Silent,    // it took the connection and did not finish answering in time
    Refuses,   // it asked for another authentication than the user's credentials
    Foreign,   // it is another user's, and took the credentials only to end the connection
    Garbled,   // it answered, but not as a bus: a closed line, or garbage
    Absent,    // no address, or none that takes a connection
    Spawning,  // reaching it would start a process, which the program never does
    Unchecked, // its transport (a host name to look up, a nonce file) cannot be checked within the bound
};

// How long a bus may take to answer before it is taken for one that never
// will: a live bus answers within a millisecond, even on a loaded machine
// within a few tens; a second is long past that and still short for a
// person waiting for a window.
constexpr std::chrono::milliseconds BusAnswerBound{1000};

struct BusProbe {
    BusAnswer answer;
    std::string address; // the one that answered, or did not
    uid_t owner = 0;     // the user a Foreign bus runs as
};

// Tries the addresses of a D-Bus address list ("unix:path=…;tcp:host=…") in
// order, as D-Bus does, passing over transports it does not know, and with
// the first one that takes a connection goes through D-Bus's handshake: the
// authentication, then the Hello call, each answered within the bound
// altogether. Given accessibilityBus, a bus that answers is asked, within
// the same bound, for the address of the accessibility bus, which is left
// empty where there is none to be had.
BusProbe ProbeSessionBus(const std::string &addresses, std::chrono::milliseconds bound = BusAnswerBound,
                         std::string *accessibilityBus = nullptr);

// A D-Bus address for a socket path, escaped as addresses require.
std::string UnixPathAddress(const std::string &path);
