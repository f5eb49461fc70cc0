// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// A listener on a local socket that takes every connection and never says a
// word: a session bus that has hung. Given "@NAME" it listens on the
// abstract name NAME. Given a text, it says that on every connection it
// takes, and then no more. It runs until it is ended.
//
//   mutebus PATH|@NAME [TEXT]
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: mutebus PATH|@NAME [TEXT]\n");
        return 2;
    }
    std::string name = argv[1];
    const bool abstract = name.size() > 1 && name[0] == '@';
    if (abstract)
        name[0] = '\0';
    sockaddr_un address{};
    if (name.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "mutebus: the name is too long\n");
        return 2;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 0 : 1));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr *>(&address), length) != 0
        || listen(listener, 16) != 0) {
        std::perror("mutebus");
        return 1;
    }
    // Kept open, unread, until the end.
    std::vector<int> connections;
    for (;;) {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        connections.push_back(connection);
        if (argc == 3)
            send(connection, argv[2], std::strlen(argv[2]), MSG_NOSIGNAL);
    }
}
