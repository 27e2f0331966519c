#!/usr/bin/env python3
"""A PPTP control-connection peer for the probe tests.

    pptp_peer.py ADDRESS READY_FILE CONTROL_TYPE

Listens on ADDRESS port 1723 and answers every 156-byte request on each
connection with a 156-byte control message of CONTROL_TYPE (2 is a
Start-Control-Connection-Reply; 1 echoes a request back, which must not
count). Writes READY_FILE once listening and logs each request it read.
"""
import socket
import struct
import sys
import threading

MAGIC = 0x1A2B3C4D


def reply(control_type):
    head = struct.pack("!HHIHH", 156, 1, MAGIC, control_type, 0)
    body = struct.pack("!HBBIIHH", 0x0100, 1, 0, 3, 3, 0, 1)
    return (head + body).ljust(156, b"\0")


def serve(conn, control_type):
    with conn:
        while True:
            data = conn.recv(512)
            if not data:
                return
            print("request", len(data), data[:12].hex(), flush=True)
            conn.sendall(reply(control_type))


def main():
    address, ready, control_type = sys.argv[1], sys.argv[2], int(sys.argv[3])
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((address, 1723))
    server.listen(4)
    open(ready, "w").close()
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, control_type), daemon=True).start()


if __name__ == "__main__":
    main()
