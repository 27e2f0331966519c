"""A TCP port that never lets a connection open, for connect time-out tests.
Run with /usr/bin/python3.

    tarpit.py ADDRESS READY_FILE PORT...

On each port: listens with a queue of one and fills that queue itself
without ever accepting, so the kernel drops every further connection
request unanswered.
"""

import socket
import sys
import time


def main():
    address, ready = sys.argv[1], sys.argv[2]
    held = []
    for port in map(int, sys.argv[3:]):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind((address, port))
        listener.listen(0)
        held.append(listener)
        for _ in range(3):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setblocking(False)
            try:
                s.connect((address, port))
            except BlockingIOError:
                pass
            held.append(s)
    time.sleep(0.5)
    with open(ready, "w") as f:
        f.write("ready\n")
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
