#!/usr/bin/env python3
"""A PPPoE access concentrator that lies, for the discovery probe's tests.

Runs in the ISP namespace on a raw packet socket. The first PADI is answered
with hostile PADOs only:

  - a tag whose length runs past the payload (after an AC-Name),
  - a complete offer carrying someone else's Host-Uniq,
  - an AC-Name without a Service-Name,
  - a cookie so large that the payload exceeds what the probe accepts;

the second PADI with a correct PADO carrying the given AC-Cookie and
Relay-Session-Id. A PADR is answered with a PADO (not a reply to it), a PADS
with someone else's Host-Uniq, then the real PADS with the given session id;
with "flood" as the last argument it is answered instead with a stream of
PADOs, one every 20 ms, that never ends.

Every frame the device sends is appended to the record file as
"<code in hex> <frame in hex>".

  crafted_pppoe_peer.py IFNAME RECORD COOKIE_HEX RELAY_HEX SESSION [flood]
"""
import socket
import struct
import sys

ETH_P_PPPOE_DISC = 0x8863
PACKET_OUTGOING = 4
PADI, PADO, PADR, PADS = 0x09, 0x07, 0x19, 0x65
SERVICE_NAME, AC_NAME, HOST_UNIQ, AC_COOKIE, RELAY_ID = 0x0101, 0x0102, 0x0103, 0x0104, 0x0110
AC = b"crafted-ac"
SERVICE = b"internet"


def tag(kind, value):
    return struct.pack("!HH", kind, len(value)) + value


def frame(dst, src, code, session, payload, announced=None):
    length = len(payload) if announced is None else announced
    return dst + src + struct.pack("!HBBHH", ETH_P_PPPOE_DISC, 0x11, code, session, length) + payload


def host_uniq_of(packet):
    """The Host-Uniq value of a frame the probe sent."""
    (length,) = struct.unpack_from("!H", packet, 18)
    tags, at = packet[20:20 + length], 0
    while at + 4 <= len(tags):
        kind, size = struct.unpack_from("!HH", tags, at)
        if kind == HOST_UNIQ:
            return tags[at + 4:at + 4 + size]
        at += 4 + size
    return b""


def main():
    ifname, record_path, cookie_hex, relay_hex, session = sys.argv[1:6]
    cookie, relay, session = bytes.fromhex(cookie_hex), bytes.fromhex(relay_hex), int(session)
    flood = sys.argv[6:7] == ["flood"]
    s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_PPPOE_DISC))
    s.bind((ifname, ETH_P_PPPOE_DISC))
    own = s.getsockname()[4]
    record = open(record_path, "a", buffering=1)
    padis = 0
    flooding = None
    while True:
        try:
            packet, address = s.recvfrom(65535)
        except socket.timeout:
            s.send(flooding)
            continue
        if address[2] == PACKET_OUTGOING or len(packet) < 20:
            continue
        code = packet[15]
        record.write("%02x %s\n" % (code, packet.hex()))
        device, uniq = packet[6:12], host_uniq_of(packet)
        ours = tag(HOST_UNIQ, uniq)
        names = tag(AC_NAME, AC) + tag(SERVICE_NAME, SERVICE)
        if code == PADI:
            padis += 1
            if padis == 1:
                # The Service-Name claims 200 bytes where 4 are left.
                past = ours + tag(AC_NAME, AC) + struct.pack("!HH", SERVICE_NAME, 200) + b"abcd"
                other = tag(HOST_UNIQ, bytes(b ^ 0x5a for b in uniq))
                for payload in (
                    past,
                    other + names + tag(AC_COOKIE, b"foreign"),
                    ours + tag(AC_NAME, AC),
                    ours + names + tag(AC_COOKIE, b"\x77" * 1440),
                ):
                    s.send(frame(device, own, PADO, 0, payload))
            else:
                payload = ours + names + tag(AC_COOKIE, cookie) + tag(RELAY_ID, relay)
                s.send(frame(device, own, PADO, 0, payload))
        elif code == PADR and flood:
            flooding = frame(device, own, PADO, 0, ours + names)
            s.settimeout(0.02)
        elif code == PADR:
            s.send(frame(device, own, PADO, 0, ours + names))
            s.send(frame(device, own, PADS, 0x4444, tag(HOST_UNIQ, b"\0\0\0\0") + names))
            s.send(frame(device, own, PADS, session, ours + tag(SERVICE_NAME, SERVICE)))


if __name__ == "__main__":
    main()
