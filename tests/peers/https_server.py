"""HTTPS peer for the transfer tests: serves the files of a folder and a few
paths that misbehave on purpose. Run with Debian's /usr/bin/python3.

    https_server.py DIR CERT KEY ADDRESS PORT LOG READY_FILE

Paths beginning with "/_" are the misbehaving ones:

    /_status/CODE             answers CODE with a short body
    /_redirect/PATH           302 to https://HOST/PATH (the same server)
    /_redirect-http/PATH      302 to http://HOST/PATH (plain HTTP)
    /_redirect-loop/N         302 to /_redirect-loop/N+1, for ever
    /_stall                   200, announces 1 MB, sends 16 bytes, then nothing
    /_huge/N                  200 with N bytes and a Content-Length
    /_stream/N                200 with N bytes and no length (ends at close)

Every request is appended to LOG as "METHOD PATH" on one line.
"""

import http.server
import os
import posixpath
import ssl
import sys
import threading
import time
import urllib.parse

BLOCK = b"x" * 65536


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "orvik-peer"

    def log_message(self, fmt, *args):
        pass

    def record(self):
        with self.server.log_lock, open(self.server.log_path, "a") as log:
            log.write("%s %s\n" % (self.command, self.path))

    def send_body(self, code, body, ctype="text/plain"):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_bytes(self, count):
        while count > 0:
            part = BLOCK[: min(count, len(BLOCK))]
            self.wfile.write(part)
            count -= len(part)

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        self.record()
        path = urllib.parse.urlsplit(self.path).path
        host = self.headers.get("Host", "localhost").split(":")[0]
        parts = path.split("/")
        try:
            if path.startswith("/_status/"):
                code = int(parts[2])
                return self.send_body(code, b"status %d\n" % code)
            if path.startswith("/_redirect/"):
                return self.redirect("https://%s/%s" % (host, path[len("/_redirect/"):]))
            if path.startswith("/_redirect-http/"):
                return self.redirect("http://%s/%s" % (host, path[len("/_redirect-http/"):]))
            if path.startswith("/_redirect-loop/"):
                return self.redirect("/_redirect-loop/%d" % (int(parts[2]) + 1))
            if path == "/_stall":
                self.send_response(200)
                self.send_header("Content-Length", "1000000")
                self.end_headers()
                self.wfile.write(b"y" * 16)
                self.wfile.flush()
                time.sleep(600)
                return
            if path.startswith("/_huge/"):
                count = int(parts[2])
                self.send_response(200)
                self.send_header("Content-Length", str(count))
                self.end_headers()
                return self.send_bytes(count)
            if path.startswith("/_stream/"):
                self.close_connection = True
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                return self.send_bytes(int(parts[2]))
        except (ValueError, IndexError):
            return self.send_body(400, b"bad test path\n")
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            return
        self.send_file(path)

    def send_file(self, path):
        rel = posixpath.normpath(urllib.parse.unquote(path)).lstrip("/")
        if rel.startswith(".."):
            return self.send_body(403, b"outside\n")
        full = os.path.join(self.server.serve_dir, rel)
        if not os.path.isfile(full):
            return self.send_body(404, b"not found\n")
        with open(full, "rb") as f:
            data = f.read()
        try:
            self.send_body(200, data, "application/octet-stream")
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


def main():
    serve_dir, cert, key, address, port, log_path, ready = sys.argv[1:8]
    server = http.server.ThreadingHTTPServer((address, int(port)), Handler)
    server.daemon_threads = True
    server.serve_dir = serve_dir
    server.log_path = log_path
    server.log_lock = threading.Lock()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(ready, "w") as f:
        f.write("ready\n")
    server.serve_forever()


if __name__ == "__main__":
    main()
