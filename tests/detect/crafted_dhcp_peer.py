#!/usr/bin/env python3
"""A hostile DHCP peer for the probe tests.

    crafted_dhcp_peer.py WAN_IF LAN_IF MODE READY_FILE

Reads the probe's DISCOVERs on WAN_IF (a raw packet socket) and answers
each with frames that must not count as an offer: one for another chaddr,
one with another xid, an ACK, one whose message-type option runs past the
frame, one whose IP length claims more than the frame holds, a truncated
one. It also sends a correct OFFER out of LAN_IF, which reaches the device
on another of its interfaces. With MODE "valid-last" a correct OFFER then
follows on WAN_IF. Every frame sent is logged on standard output.
"""
import socket
import struct
import sys

ETH_P_IP = 0x0800


def checksum(header):
    total = sum(struct.unpack("!10H", header))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (~total) & 0xFFFF


def offer(src_mac, chaddr, xid, options, ip_length_delta=0):
    bootp = bytearray(240)
    bootp[0] = 2
    bootp[1] = 1
    bootp[2] = 6
    bootp[4:8] = xid
    bootp[16:20] = socket.inet_aton("10.0.0.77")
    bootp[28:34] = chaddr
    bootp[236:240] = b"\x63\x82\x53\x63"
    payload = bytes(bootp) + bytes(options)
    udp = struct.pack("!HHHH", 67, 68, 8 + len(payload), 0) + payload
    ip_len = 20 + len(udp) + ip_length_delta
    ip = bytearray(struct.pack("!BBHHHBBH4s4s", 0x45, 0, ip_len, 0, 0, 64, 17, 0,
                               socket.inet_aton("10.0.0.1"), socket.inet_aton("255.255.255.255")))
    ip[10:12] = struct.pack("!H", checksum(bytes(ip)))
    eth = b"\xff" * 6 + src_mac + struct.pack("!H", ETH_P_IP)
    return eth + bytes(ip) + udp


def main():
    wan_if, lan_if, mode, ready = sys.argv[1:5]
    wan = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_IP))
    wan.bind((wan_if, ETH_P_IP))
    lan = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_IP))
    lan.bind((lan_if, ETH_P_IP))
    src = wan.getsockname()[4]
    open(ready, "w").close()
    good = [53, 1, 2, 255]
    while True:
        frame, addr = wan.recvfrom(2048)
        if addr[2] == socket.PACKET_OUTGOING or len(frame) < 282:
            continue
        if frame[23] != 17 or frame[36:38] != b"\x00\x43" or frame[42] != 1:
            continue
        xid = frame[46:50]
        chaddr = frame[70:76]
        other_mac = bytes([chaddr[0], chaddr[1], chaddr[2], chaddr[3], chaddr[4], chaddr[5] ^ 1])
        other_xid = bytes([xid[0], xid[1], xid[2], xid[3] ^ 1])
        hostile = [
            ("other-chaddr", offer(src, other_mac, xid, good)),
            ("other-xid", offer(src, chaddr, other_xid, good)),
            ("ack", offer(src, chaddr, xid, [53, 1, 5, 255])),
            ("option-past-end", offer(src, chaddr, xid, [53, 40, 2])),
            ("ip-length-past-frame", offer(src, chaddr, xid, good, ip_length_delta=64)),
            ("truncated", offer(src, chaddr, xid, good)[:200]),
        ]
        for name, data in hostile:
            wan.send(data)
            print("sent", name, flush=True)
        lan.send(offer(lan.getsockname()[4], chaddr, xid, good))
        print("sent offer-on-lan", flush=True)
        if mode == "valid-last":
            wan.send(offer(src, chaddr, xid, good))
            print("sent valid", flush=True)


if __name__ == "__main__":
    main()
