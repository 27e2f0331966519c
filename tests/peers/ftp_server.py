"""FTP peer for the transfer tests (pyftpdlib, Debian's python3-pyftpdlib; run
with /usr/bin/python3). Serves the files of a folder read-only.

    ftp_server.py DIR ADDRESS PORT LOG READY_FILE

Logins: "anonymous" (any password), "orvik" with password "secret", "solo"
with an empty password. The user name chooses a misbehaviour; each of these
takes the password "secret":

    quick     answers USER with 230 (logged in, no PASS wanted)
    nopasv    refuses PASV (500), so the client must use PORT
    nosize    refuses SIZE (500)
    liar      SIZE announces a quarter of the real size
    farpasv   the PASV reply names 10.9.9.9 instead of this server
    bigpasv   the PASV reply holds a number above 255

Every command line received is appended to LOG as it came ("PASS secret"
included), one per line.
"""

import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

MISBEHAVING = ("quick", "nopasv", "nosize", "liar", "farpasv", "bigpasv")


class Handler(FTPHandler):
    log_path = None
    banner = "orvik test peer ready."

    def pre_process_command(self, line, cmd, arg):
        with open(self.log_path, "a") as log:
            log.write(line + "\n")
        return super().pre_process_command(line, cmd, arg)

    def ftp_USER(self, line):
        if line == "quick" and not self.authenticated:
            self.username = line
            home = self.authorizer.get_home_dir(line)
            self.handle_auth_success(home, "", "Logged in without a password.")
            return
        return super().ftp_USER(line)

    def ftp_PASV(self, line):
        if self.username == "nopasv":
            self.respond("500 PASV not understood.")
            return
        if self.username in ("farpasv", "bigpasv"):
            real = self.push
            foreign = self.username == "farpasv"

            def rewrite(data):
                if data.startswith("227 "):
                    nums = data[data.index("(") + 1 : data.index(")")].split(",")
                    if foreign:
                        nums[:4] = ["10", "9", "9", "9"]
                    else:
                        nums[4] = str(int(nums[4]) + 256)
                    data = "227 Entering passive mode (%s).\r\n" % ",".join(nums)
                real(data)

            self.push = rewrite
            try:
                return super().ftp_PASV(line)
            finally:
                self.push = real
        return super().ftp_PASV(line)

    def ftp_SIZE(self, path):
        if self.username == "nosize":
            self.respond("500 SIZE not understood.")
            return
        if self.username == "liar" and self.fs.isfile(self.fs.realpath(path)):
            self.respond("213 %d" % max(1, os.path.getsize(path) // 4))
            return
        return super().ftp_SIZE(path)


def main():
    serve_dir, address, port, log_path, ready = sys.argv[1:6]
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(serve_dir)
    authorizer.add_user("orvik", "secret", serve_dir)
    authorizer.add_user("solo", "", serve_dir)
    for name in MISBEHAVING:
        authorizer.add_user(name, "secret", serve_dir)
    Handler.authorizer = authorizer
    Handler.log_path = log_path
    Handler.passive_ports = range(30000, 30100)
    server = ThreadedFTPServer((address, int(port)), Handler)
    with open(ready, "w") as f:
        f.write("ready\n")
    server.serve_forever()


if __name__ == "__main__":
    main()
