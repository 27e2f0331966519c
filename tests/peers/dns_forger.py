"""DNS peer that answers wrongly on purpose, for the resolver's refusal tests.
Run with /usr/bin/python3.

    dns_forger.py LOG READY_FILE ANSWER ADDRESS...

Listens on UDP port 53 of every ADDRESS. The first label of the question
name chooses the behaviour; "forged" answers name 10.6.6.6, a good answer
names ANSWER:

    good         one good answer
    cname        a CNAME record, then the A record with ANSWER
    wrongid      a forged answer with another identifier, then a good one
    wrongsource  a forged answer from another ADDRESS, then a good one
    wrongport    a forged answer from port 5353, then a good one
    noecho       a forged answer without the question, then a good one
    otherq       a forged answer to another question, then a good one
    len5         only an A record whose data is 5 bytes long
    nx           "no such name", except on an address ending in ".14"
                 (which answers well)
    silent       no answer at all
    anything else: a good answer

Every query is appended to LOG as "ADDRESS NAME ID".
"""

import selectors
import socket
import struct
import sys

FORGED = bytes([10, 6, 6, 6])


def parse_question(packet):
    """Identifier, question name (text), and the question's wire bytes."""
    qid = struct.unpack(">H", packet[:2])[0]
    pos = 12
    labels = []
    while packet[pos] != 0:
        n = packet[pos]
        labels.append(packet[pos + 1 : pos + 1 + n].decode("ascii", "replace"))
        pos += 1 + n
    question = packet[12 : pos + 5]
    return qid, ".".join(labels), question


def encode_name(name):
    out = b""
    for label in name.split("."):
        out += bytes([len(label)]) + label.encode()
    return out + b"\0"


def message(qid, question, answers, rcode=0, qdcount=1):
    header = struct.pack(">HHHHHH", qid, 0x8180 | rcode, qdcount, len(answers), 0, 0)
    return header + (question if qdcount else b"") + b"".join(answers)


def record(rtype, data, name=b"\xc0\x0c"):
    return name + struct.pack(">HHIH", rtype, 1, 60, len(data)) + data


def main():
    log_path, ready, answer = sys.argv[1:4]
    addresses = sys.argv[4:]
    good = socket.inet_aton(answer)
    sel = selectors.DefaultSelector()
    socks = {}
    for address in addresses:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((address, 53))
        socks[address] = s
        sel.register(s, selectors.EVENT_READ, address)
    side = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    side.bind((addresses[0], 5353))
    with open(ready, "w") as f:
        f.write("ready\n")
    while True:
        for key, _ in sel.select():
            here = key.data
            sock = socks[here]
            packet, peer = sock.recvfrom(512)
            try:
                qid, name, question = parse_question(packet)
            except (IndexError, struct.error):
                continue
            with open(log_path, "a") as log:
                log.write("%s %s %d\n" % (here, name, qid))
            kind = name.split(".")[0]
            ok = message(qid, question, [record(1, good)])
            forged = message(qid, question, [record(1, FORGED)])
            if kind == "silent":
                continue
            if kind == "cname":
                target = "target." + name
                sock.sendto(message(qid, question, [record(5, encode_name(target)),
                                                    record(1, good, encode_name(target))]), peer)
            elif kind == "wrongid":
                sock.sendto(message(qid ^ 0x5a5a, question, [record(1, FORGED)]), peer)
                sock.sendto(ok, peer)
            elif kind == "wrongsource":
                other = next((a for a in addresses if a != here), None)
                if other:
                    socks[other].sendto(forged, peer)
                sock.sendto(ok, peer)
            elif kind == "wrongport":
                side.sendto(forged, peer)
                sock.sendto(ok, peer)
            elif kind == "noecho":
                sock.sendto(message(qid, b"", [record(1, FORGED, encode_name(name))], qdcount=0), peer)
                sock.sendto(ok, peer)
            elif kind == "otherq":
                other_q = encode_name("other." + name) + struct.pack(">HH", 1, 1)
                sock.sendto(message(qid, other_q, [record(1, FORGED)]), peer)
                sock.sendto(ok, peer)
            elif kind == "len5":
                sock.sendto(message(qid, question, [record(1, FORGED + b"\0")]), peer)
            elif kind == "nx" and not here.endswith(".14"):
                sock.sendto(message(qid, question, [], rcode=3), peer)
            else:
                sock.sendto(ok, peer)


if __name__ == "__main__":
    main()
