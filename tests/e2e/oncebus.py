# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

"""A session bus that answers one connection and hangs for every later one:
the first connection to PATH is passed on to the bus at BUS_PATH, the
later ones are taken and never answered. Runs until it is ended.

    oncebus.py PATH BUS_PATH
"""
import socket
import sys
import threading


def pass_on(source, sink):
    try:
        while data := source.recv(65536):
            sink.sendall(data)
    except OSError:
        pass


def main():
    path, bus_path = sys.argv[1], sys.argv[2]
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(path)
    listener.listen(8)
    kept = []
    while True:
        connection, _ = listener.accept()
        kept.append(connection)
        if len(kept) == 1:
            bus = socket.socket(socket.AF_UNIX)
            bus.connect(bus_path)
            threading.Thread(target=pass_on, args=(connection, bus), daemon=True).start()
            threading.Thread(target=pass_on, args=(bus, connection), daemon=True).start()


main()
