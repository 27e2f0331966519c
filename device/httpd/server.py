#!/usr/bin/python3
"""Development stand-in for the router's web server.

Runs the CGI program once for every request, whatever the method, with the
device root's web directory as working directory and the CGI environment the
program reads; sends the request body on its standard input and relays its
standard output to the client unchanged (the program writes the status line
and headers itself). An output that begins with "DOWNLOAD:<device path>;"
(or that line ended by a line feed) is followed by a header block; the
server sends that block and then the named file of the device root as the
body. Listens on 127.0.0.1 only.
"""

import argparse
import os
import select
import signal
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DOWNLOAD_PREFIX = b"DOWNLOAD:"
BAD_GATEWAY = (b"HTTP/1.0 502 Bad Gateway\r\nContent-Type: text/plain\r\n"
               b"Connection: close\r\n\r\nThe program wrote no response.\r\n")
DOWNLOAD_NOT_FOUND = (b"HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n"
                      b"Connection: close\r\n\r\nThe file cannot be sent.\r\n")
# How long the output may stay open after the program has exited (a child it
# left behind may still be writing, as the share download does).
LINGER_SECONDS = 10
CHUNK = 65536
# Longest header block looked for after a DOWNLOAD line.
MAX_HEAD = 65536

# Request headers passed to the program, as (header, variable).
HEADER_VARIABLES = (
    ("Authorization", "HTTP_AUTHORIZATION"),
    ("Host", "HTTP_HOST"),
    ("User-Agent", "HTTP_USER_AGENT"),
    ("Accept-Language", "HTTP_ACCEPT_LANGUAGE"),
    ("SOAPAction", "SOAP_ACTION"),
)


def device_file(root, device_path):
    """Host path of a device file under root, or None when it would leave it."""
    parts = []
    for seg in device_path.split(b"/"):
        if seg == b"..":
            if not parts:
                return None
            parts.pop()
        elif seg and seg != b".":
            parts.append(seg)
    path = os.path.join(root, *parts) if parts else root
    real = os.path.realpath(path)
    if real != root and not real.startswith(root + b"/"):
        return None
    return path


class CgiHandler(BaseHTTPRequestHandler):
    server_version = "orvik-httpd"
    protocol_version = "HTTP/1.0"

    def __getattr__(self, name):
        # Every method, known or not, goes to the program: it decides what
        # it accepts.
        if name.startswith("do_"):
            return self.run_program
        raise AttributeError(name)

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), format % args))

    # -- request

    def read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            body = bytearray()
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline().strip():
                        pass
                    return bytes(body)
                body += self.rfile.read(size)
                self.rfile.readline()
        length = self.headers.get("Content-Length")
        if length is None:
            return None
        if int(length) < 0:
            raise ValueError(length)
        return self.rfile.read(int(length))

    def environment(self, body):
        raw = self.path.encode("iso-8859-1")
        if raw.startswith(b"http://") or raw.startswith(b"https://"):
            raw = b"/" + raw.split(b"/", 3)[3] if raw.count(b"/") >= 3 else b"/"
        path, question, query = raw.partition(b"?")
        if path[:7].lower() == b"/shares":
            # Share paths are handed over as the browser sent them, %-escapes
            # and all: the program decodes them once, itself.
            script = path
        else:
            script = b"/www" + urllib.parse.unquote_to_bytes(path)
        if b"\0" in script:
            return None
        options = self.server.options
        env = {
            b"PATH": b"/usr/sbin:/usr/bin:/sbin:/bin",
            b"ORVIK_ROOT": options.root,
            b"SCRIPT_FILENAME": script,
            b"REQUEST_METHOD": self.command.encode("iso-8859-1"),
            b"REMOTE_ADDR": (options.client_addr or self.client_address[0]).encode(),
            b"SERVER_ADDR": self.connection.getsockname()[0].encode(),
            b"SERVER_PORT": str(self.connection.getsockname()[1]).encode(),
        }
        if question:
            env[b"QUERY_STRING"] = query
        if body is not None:
            env[b"CONTENT_LENGTH"] = str(len(body)).encode()
        for header, variable in HEADER_VARIABLES:
            value = self.headers.get(header)
            if value is not None:
                if header == "Host" and options.router_port:
                    value = router_host(value, options.router_port)
                env[variable.encode()] = value.encode("iso-8859-1")
        if options.router_port:
            env[b"SERVER_PORT"] = str(options.router_port).encode()
        cookies = self.headers.get_all("Cookie")
        if cookies:
            env[b"HTTP_COOKIE"] = "; ".join(cookies).encode("iso-8859-1")
        for name in ("TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name.encode()] = os.environb[name.encode()]
        return env

    # -- response

    def run_program(self):
        started = time.monotonic()
        self.close_connection = True
        try:
            body = self.read_body()
        except (ValueError, OSError):
            self.send_error(400, "Bad request body")
            return
        env = self.environment(body)
        if env is None:
            self.send_error(400, "Bad path")
            return
        options = self.server.options
        try:
            child = subprocess.Popen([options.cgi], cwd=os.path.join(options.root, b"www"),
                                     env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        except OSError as e:
            self.log_message("cannot run %s: %s", options.cgi, e.strerror)
            self.wfile.write(BAD_GATEWAY)
            self.log_request_line(b"502", started)
            return
        feeder = threading.Thread(target=feed, args=(child.stdin, body or b""), daemon=True)
        feeder.start()
        status = b"502"
        try:
            status = self.relay(child)
        except (BrokenPipeError, ConnectionResetError):
            status = b"gone"
        finally:
            child.stdout.close()
            child.wait()
            feeder.join(timeout=1)
        self.log_request_line(status, started)

    def relay(self, child):
        """Copies the program's output to the client; returns the status code
        as text for the log."""
        head = bytearray()
        status = None
        for chunk in read_output(child):
            if status is not None:
                self.wfile.write(chunk)
                continue
            head += chunk
            if may_be_download(head) and not header_end(head) and len(head) < MAX_HEAD:
                continue
            if head.startswith(DOWNLOAD_PREFIX):
                return self.send_download(bytes(head))
            status = status_of(head)
            self.wfile.write(head)
        if status is not None:
            return status
        if head.startswith(DOWNLOAD_PREFIX):
            return self.send_download(bytes(head))
        self.wfile.write(head or BAD_GATEWAY)
        return status_of(head) if head else b"502"

    def send_download(self, head):
        """The header block that follows the DOWNLOAD line, then the file."""
        path, headers = split_download(head)
        host = device_file(self.server.options.root, path) if path else None
        try:
            if host is None:
                raise OSError
            f = open(host, "rb")
        except OSError:
            self.log_message("cannot send %s", path.decode("utf-8", "replace"))
            self.wfile.write(DOWNLOAD_NOT_FOUND)
            return b"404"
        with f:
            self.wfile.write(headers)
            while True:
                block = f.read(CHUNK)
                if not block:
                    break
                self.wfile.write(block)
        return status_of(headers)

    def log_request_line(self, status, started):
        sys.stderr.write('%s "%s %s" %s %.0fms\n' % (
            self.client_address[0], self.command, self.path,
            status.decode("ascii", "replace"), (time.monotonic() - started) * 1000))


def router_host(host, port):
    """The Host header as a browser reaching the router's port would send it."""
    name, colon, tail = host.rpartition(":")
    if not colon or not tail.isdigit():
        name = host
    return name if port == 80 else "%s:%d" % (name, port)


def feed(pipe, body):
    """Writes the body to the program; it may stop reading early."""
    try:
        pipe.write(body)
    except (BrokenPipeError, OSError):
        pass
    finally:
        try:
            pipe.close()
        except OSError:
            pass


def read_output(child):
    """Yields the program's output until end of file, or until it has stayed
    silent for LINGER_SECONDS after the program exited."""
    fd = child.stdout.fileno()
    quiet_since = None
    while True:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            chunk = os.read(fd, CHUNK)
            if not chunk:
                return
            quiet_since = None
            yield chunk
        elif child.poll() is not None:
            quiet_since = quiet_since or time.monotonic()
            if time.monotonic() - quiet_since > LINGER_SECONDS:
                sys.stderr.write("orvik-httpd: output still open %ds after the program"
                                 " exited; closing\n" % LINGER_SECONDS)
                return


def may_be_download(head):
    n = min(len(head), len(DOWNLOAD_PREFIX))
    return bytes(head[:n]) == DOWNLOAD_PREFIX[:n]


def header_end(head):
    return b"\r\n\r\n" in head or b"\n\n" in head


def split_download(head):
    """(device path, header block) of an output that begins with
    "DOWNLOAD:<path>;HTTP/..." or "DOWNLOAD:<path>\\n<headers>"."""
    rest = head[len(DOWNLOAD_PREFIX):]
    semi, newline = rest.find(b";HTTP/"), rest.find(b"\n")
    if semi >= 0 and (newline < 0 or semi < newline):
        path, headers = rest[:semi], rest[semi + 1:]
    elif newline >= 0:
        path, headers = rest[:newline].rstrip(b"\r"), rest[newline + 1:]
    else:
        return b"", b""
    for end in (b"\r\n\r\n", b"\n\n"):
        cut = headers.find(end)
        if cut >= 0:
            return path, headers[:cut + len(end)]
    return path, headers


def status_of(head):
    """The status code of an HTTP status line, for the log."""
    parts = bytes(head[:64]).split(b" ", 2)
    return parts[1] if len(parts) > 1 and parts[0].startswith(b"HTTP/") else b"?"


def main():
    parser = argparse.ArgumentParser(description="Development web server for orvik-cgi.")
    parser.add_argument("--root", required=True, help="the device root (made by device/make-root)")
    parser.add_argument("--port", type=int, default=8080, help="port on 127.0.0.1 (0: any free port)")
    parser.add_argument("--cgi", required=True, help="the CGI program to run per request")
    parser.add_argument("--client-addr", help="REMOTE_ADDR to pass instead of the peer's "
                        "address, e.g. 192.168.1.2 to pose as a LAN client")
    parser.add_argument("--router-port", type=int, help="the port the program is told the "
                        "request reached (SERVER_PORT and the Host header's port), e.g. 80 "
                        "as for a browser on the LAN, which share browsing requires")
    options = parser.parse_args()
    root = os.path.realpath(options.root)
    if not os.path.isdir(os.path.join(root, "www")):
        parser.error("%s is not a device root (no www/); make one with device/make-root"
                     % options.root)
    if not os.access(options.cgi, os.X_OK):
        parser.error("%s is not an executable program" % options.cgi)
    options.root = os.fsencode(root)
    options.cgi = os.path.abspath(options.cgi)

    server = ThreadingHTTPServer(("127.0.0.1", options.port), CgiHandler)
    server.daemon_threads = True
    server.options = options
    sys.stderr.write("orvik-httpd: listening on http://127.0.0.1:%d/ (root %s)\n"
                     % (server.server_address[1], root))
    sys.stderr.flush()
    # Ctrl-C and kill both stop the server cleanly, also when it was started
    # in the background (where an inherited SIGINT may be ignored).
    def stop(signum, frame):
        raise KeyboardInterrupt
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.stderr.write("orvik-httpd: stopped\n")
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
