"""Device command simulator of the development sandbox.

    sim/device WAY ARG...

WAY is shell, detached or read (ARG is one shell line), argv (ARG... is the
program and its arguments) or reboot. The working directory is the root and
ORVIK_ROOT names it. The program has already written the journal line; this
script only gives the command its effect and its output.

It behaves like the device for the few commands whose effects the program
reads back: boardinfo, the file commands (echo, cat, rm, sed -i, cp, mv,
mkdir, touch, tar, dd, md5sum), the flash tools (nanddump, nandwrite,
mtd write), the test builtin, ping (answered from sim/ping-answer), and
the queries of the radio program, the neighbour table and the disk tools
("wlan radio 11g --status" and the like, "wlan stainfo", "ip -6 neigh
show", "df", "parted -s /dev/sda print [noshare]", "vol_id [-L|-t]
/dev/sda1"), answered from fixture files in sim/. Every other command,
and every line using pipes, substitutions, subshells or input redirection,
is recorded only: no output, status 0, and no file touched (not even the
target of its redirection, so a test can seed the file that the device
program would have written).

Nothing here runs a host program, signals a process or opens a socket.
Every path is a device path mapped under the root; a path that would leave
the root, lexically or through a symbolic link, is refused with status 1.
Relative paths are taken from /tmp, the directory the program works in when
it runs tar and dd.
"""

import os
import sys

DEVICE_CWD = "/tmp"
PROGRAM_DIRS = ("/bin", "/sbin", "/usr/bin", "/usr/sbin")
DISCARD_TARGETS = ("/dev/null", "/dev/console")


class Refused(Exception):
    """A path outside the root: never touched, always reported."""


class Failed(Exception):
    """An ordinary command error, reported like the device's tools do."""


def find_root():
    root = os.environ.get("ORVIK_ROOT") or os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    return os.path.realpath(root)


ROOT = find_root()


# ---------------------------------------------------------------- paths

def normalise(device_path):
    """Resolves "." and ".." lexically; None when ".." climbs above "/"."""
    if not device_path.startswith("/"):
        device_path = DEVICE_CWD + "/" + device_path
    parts = []
    for seg in device_path.split("/"):
        if seg == "..":
            if not parts:
                return None
            parts.pop()
        elif seg and seg != ".":
            parts.append(seg)
    return "/" + "/".join(parts)


def host(device_path):
    """Host path of a device path, or Refused when it would leave the root."""
    norm = normalise(device_path)
    if norm is None:
        raise Refused(device_path)
    path = ROOT + (norm if norm != "/" else "")
    real = os.path.realpath(path)
    if real != ROOT and not real.startswith(ROOT + "/"):
        raise Refused(device_path)
    return path


def host_entry(device_path):
    """Host path of a directory entry itself: its directory must lie inside
    the root, the entry may be a link to anywhere (rm removes the link)."""
    norm = normalise(device_path)
    if norm == "/":
        raise Failed("refusing to remove '/'")
    if norm is None:
        raise Refused(device_path)
    parent, name = norm.rsplit("/", 1)
    try:
        return host(parent or "/") + "/" + name
    except Refused:
        raise Refused(device_path) from None


def inside(path, top):
    real = os.path.realpath(path)
    return real == top or real.startswith(top + "/")


def read_file(device_path):
    with open(host(device_path), "rb") as f:
        return f.read()


# ---------------------------------------------------------------- shell lines

class Word:
    """One word of a shell line: its text and, when it has unquoted glob
    characters, the glob pattern with the quoted parts escaped."""

    def __init__(self):
        self.text = []
        self.pattern = []
        self.globbing = False

    def add(self, c, quoted):
        self.text.append(c)
        if not quoted and c in "*?[":
            self.globbing = True
            self.pattern.append(c)
        else:
            self.pattern.append("[" + c + "]" if c in "*?[" else c)


def is_number(text):
    return text != "" and all("0" <= c <= "9" for c in text)


def tokenize(line):
    """Words, list operators and redirections of a shell line; None when the
    line needs more of a shell than that."""
    tokens = []
    word = None
    i, n = 0, len(line)

    def end_word():
        nonlocal word
        if word is not None:
            tokens.append(("word", word))
            word = None

    def add(c, quoted):
        nonlocal word
        if word is None:
            word = Word()
        word.add(c, quoted)

    while i < n:
        c = line[i]
        nxt = line[i + 1] if i + 1 < n else ""
        if c in " \t":
            end_word()
            i += 1
        elif c == "\n":
            end_word()
            tokens.append(("op", ";"))
            i += 1
        elif c == "#" and word is None:
            break
        elif c == "'":
            j = line.find("'", i + 1)
            if j < 0:
                return None
            if word is None:
                word = Word()
            for q in line[i + 1:j]:
                add(q, True)
            i = j + 1
        elif c == '"':
            if word is None:
                word = Word()
            j = i + 1
            while j < n and line[j] != '"':
                if line[j] in "$`":
                    return None
                if line[j] == "\\" and j + 1 < n and line[j + 1] in '$`"\\\n':
                    j += 1
                add(line[j], True)
                j += 1
            if j >= n:
                return None
            i = j + 1
        elif c == "\\":
            if nxt and nxt != "\n":
                add(nxt, True)
            i += 2
        elif c == "|" and nxt == "|":
            end_word()
            tokens.append(("op", "||"))
            i += 2
        elif c in "$`|<()":
            return None
        elif c == ";":
            end_word()
            tokens.append(("op", ";"))
            i += 1
        elif c == "&" and nxt == "&":
            end_word()
            tokens.append(("op", "&&"))
            i += 2
        elif c == "&" and nxt == ">":
            end_word()
            append = line[i + 2:i + 3] == ">"
            tokens.append(("redirect", "both", append))
            i += 3 if append else 2
        elif c == "&":
            end_word()
            tokens.append(("op", "&"))
            i += 1
        elif c == ">":
            fd = 1
            if word is not None and is_number("".join(word.text)):
                fd = int("".join(word.text))
                word = None
            end_word()
            append = nxt == ">"
            i += 2 if append else 1
            if line[i:i + 1] == "&":
                j = i + 1
                while j < n and is_number(line[j]):
                    j += 1
                if j == i + 1:
                    return None
                tokens.append(("dup", fd, int(line[i + 1:j])))
                i = j
            else:
                tokens.append(("redirect", fd, append))
        else:
            add(c, False)
            i += 1
    end_word()
    return tokens


def expand(word):
    """The word's texts after pathname expansion (absolute paths only)."""
    text = "".join(word.text)
    if not word.globbing or not text.startswith("/"):
        return [text]
    import glob
    matches = sorted(glob.glob(glob.escape(ROOT) + "".join(word.pattern)))
    found = [m[len(ROOT):] for m in matches if m.startswith(ROOT + "/")]
    return found or [text]


class Command:
    def __init__(self, connector):
        self.connector = connector  # ";", "&&" or "||" before this command
        self.words = []
        self.stdout = None          # (device path, append) or "drop"
        self.quiet = False          # standard error redirected somewhere


def parse(line):
    """The commands of a line, or None when it is not a simple list."""
    tokens = tokenize(line)
    if tokens is None:
        return None
    commands = [Command(";")]
    k = 0
    while k < len(tokens):
        tok = tokens[k]
        cmd = commands[-1]
        if tok[0] == "word":
            cmd.words.extend(expand(tok[1]))
        elif tok[0] == "op":
            commands.append(Command("&&" if tok[1] == "&&" else "||" if tok[1] == "||" else ";"))
        elif tok[0] == "dup":
            _, fd, _ = tok
            if fd == 1:
                cmd.stdout = "drop"
            elif fd == 2:
                cmd.quiet = True
        else:
            _, fd, append = tok
            k += 1
            if k >= len(tokens) or tokens[k][0] != "word":
                return None
            target = "".join(tokens[k][1].text)
            if fd in (1, "both"):
                cmd.stdout = "drop" if target in DISCARD_TARGETS else (target, append)
            if fd in (2, "both"):
                cmd.quiet = True
        k += 1
    return [c for c in commands if c.words]


def run_line(line):
    commands = parse(line)
    if commands is None:
        return 0
    status = 0
    for cmd in commands:
        if cmd.connector == "&&" and status != 0:
            continue
        if cmd.connector == "||" and status == 0:
            continue
        status = run(cmd.words, cmd.stdout, cmd.quiet)
    return status


# ---------------------------------------------------------------- running

class Discard:
    def write(self, data):
        pass


def program_name(path):
    """The builtin a program path names, or None for a program elsewhere."""
    if "/" not in path:
        return path
    directory, name = path.rsplit("/", 1)
    return name if directory in PROGRAM_DIRS else None


def run(words, stdout=None, quiet=False):
    program = program_name(words[0])
    handler = COMMANDS.get(program)
    if handler is None:
        query = QUERIES.get(program)
        answer = query(words[1:]) if query else None
        if answer is None:
            return 0
        handler = lambda args, out: print_answer(answer, out)
    name = words[0].rsplit("/", 1)[-1]
    out_file = None
    try:
        if stdout == "drop":
            out = Discard()
        elif stdout is None:
            out = sys.stdout.buffer
        else:
            target, append = stdout
            try:
                out_file = open(host(target), "ab" if append else "wb")
            except OSError as e:
                raise Failed("sh: can't create %s: %s" % (target, e.strerror)) from None
            out = out_file
        return handler(words[1:], out) or 0
    except Refused as e:
        sys.stderr.write("sim/device: %s: %s: outside the device root\n" % (name, e.args[0]))
        return 1
    except Failed as e:
        if not quiet:
            sys.stderr.write(str(e) + "\n")
        return 1
    except OSError as e:
        if not quiet:
            where = str(e.filename or "")
            if where.startswith(ROOT):
                where = where[len(ROOT):] or "/"
            sys.stderr.write("%s: %s: %s\n" % (name, where, e.strerror))
        return 1
    except ValueError as e:
        if not quiet:
            sys.stderr.write("%s: invalid argument: %s\n" % (name, e))
        return 1
    finally:
        if out_file is not None:
            out_file.close()
        try:
            sys.stdout.flush()
        except OSError:
            pass


def options(args, letters):
    """Leading single-letter options (grouped or not) and the operands."""
    seen = set()
    k = 0
    while k < len(args) and args[k].startswith("-") and len(args[k]) > 1:
        if args[k] == "--":
            k += 1
            break
        for c in args[k][1:]:
            if c not in letters:
                raise Failed("unsupported option -%s" % c)
            seen.add(c)
        k += 1
    return seen, args[k:]


# ---------------------------------------------------------------- queries
# The radio program, the neighbour table and the disk tools answer from
# fixture files in sim/: the file's bytes are the output. Only the exact
# query forms below are answered; every other "wlan", "ip", "df", "parted" or
# "vol_id" command is recorded only, like any unknown command (its
# redirection target untouched).

RADIO_BANDS = ("11g", "11a")
RADIO_QUERIES = {"--status": b"OFF\n",  # a radio that is off
                 "--channel": b""}      # no channel in use
NEIGHBOUR_WORDS = ("neigh", "neighbor", "neighbour")


class Answer:
    """A query answered by sim/NAME, or by `missing` when there is no file.
    With a key, only the value of the file's KEY=VALUE line is printed,
    followed by a line feed (nothing when the file has no such line)."""

    def __init__(self, name, missing=b"", key=None):
        self.name = name
        self.missing = missing
        self.key = key


def query_wlan(args):
    """wlan radio 11g|11a --status|--channel, wlan stainfo."""
    if (len(args) == 3 and args[0] == "radio" and args[1] in RADIO_BANDS
            and args[2] in RADIO_QUERIES):
        return Answer("radio-%s-%s" % (args[1], args[2][2:]), RADIO_QUERIES[args[2]])
    if args == ["stainfo"]:
        return Answer("stainfo")  # no stations
    return None


def query_ip(args):
    """ip -6 neigh [show]."""
    if len(args) in (2, 3) and args[0] == "-6" and args[1] in NEIGHBOUR_WORDS \
            and args[2:] in ([], ["show"]):
        return Answer("ipv6-neigh")  # no neighbours
    return None


# The disk tools answer for devices with a plain kernel name only; the
# volume tool's plain form prints sim/vol_id-NAME, its -L and -t forms the
# label and type lines of that file. A device without files has no
# partition table and no volume (no output).
DISK_DEVICE_PREFIX = "/dev/"
VOLUME_KEYS = {"-L": "ID_FS_LABEL", "-t": "ID_FS_TYPE"}


def disk_name(device):
    name = device[len(DISK_DEVICE_PREFIX):] if device.startswith(DISK_DEVICE_PREFIX) else ""
    if name and all("a" <= c <= "z" or "0" <= c <= "9" for c in name):
        return name
    return None


def query_df(args):
    """df (no operands)."""
    return Answer("df") if args == [] else None


def query_parted(args):
    """parted -s /dev/NAME print [noshare]."""
    if len(args) in (3, 4) and args[0] == "-s" and args[2] == "print" \
            and args[3:] in ([], ["noshare"]) and disk_name(args[1]):
        return Answer("parted-" + disk_name(args[1]) + ("-noshare" if args[3:] else ""))
    return None


def query_vol_id(args):
    """vol_id [-L|-t] /dev/NAME."""
    if len(args) == 1 and disk_name(args[0]):
        return Answer("vol_id-" + disk_name(args[0]))
    if len(args) == 2 and args[0] in VOLUME_KEYS and disk_name(args[1]):
        return Answer("vol_id-" + disk_name(args[1]), key=VOLUME_KEYS[args[0]])
    return None


QUERIES = {
    "wlan": query_wlan,
    "ip": query_ip,
    "df": query_df,
    "parted": query_parted,
    "vol_id": query_vol_id,
}


def print_answer(answer, out):
    try:
        data = read_file("/sim/" + answer.name)
    except FileNotFoundError:
        out.write(answer.missing)
        return
    if answer.key is None:
        out.write(data)
        return
    for line in data.split(b"\n"):
        key, sep, value = line.partition(b"=")
        if sep and key == answer.key.encode():
            out.write(value + b"\n")
            return


# ---------------------------------------------------------------- commands

def lan_network():
    """(address, mask) of br0 as sim/interfaces gives them, as integers."""
    import ipaddress
    try:
        text = read_file("/sim/interfaces").decode("utf-8", "replace")
    except FileNotFoundError:
        return None
    for line in text.splitlines():
        words = line.split()
        if words[:1] != ["br0"]:
            continue
        pairs = dict(w.split("=", 1) for w in words[1:] if "=" in w)
        try:
            return (int(ipaddress.IPv4Address(pairs["ipv4"])), int(ipaddress.IPv4Address(pairs["netmask"])))
        except (KeyError, ValueError):
            return None
    return None


def cmd_addr_conflict(args, out):
    """addr-conflict ADDRESS MASK noexec: status 1 when the WAN address and
    the LAN share a network (judged by the narrower of the two masks)."""
    import ipaddress
    lan = lan_network()
    if len(args) < 2 or lan is None:
        return 0
    try:
        address = int(ipaddress.IPv4Address(args[0]))
        mask = int(ipaddress.IPv4Address(args[1]))
    except ValueError:
        return 0
    common = mask & lan[1]
    return 1 if (address & common) == (lan[0] & common) else 0


def cmd_ping(args, out):
    """ping -c N HOST: the answer in sim/ping-answer when the root holds one
    (the Internet reached), else no answer and status 1."""
    try:
        with open(os.path.join(ROOT, "sim", "ping-answer"), "rb") as f:
            out.write(f.read())
        return 0
    except FileNotFoundError:
        raise Failed("ping: sendto: Network is unreachable") from None


def cmd_boardinfo(args, out):
    if len(args) != 2 or args[0] != "-r":
        return 0
    with open(os.path.join(ROOT, "sim", "boardinfo"), encoding="utf-8",
              errors="surrogateescape") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and key == args[1]:
                out.write(os.fsencode("%s: %s\n" % (key, value)))
                return 0
    raise Failed("boardinfo: no such item: %s" % args[1])


ECHO_ESCAPES = {"a": "\a", "b": "\b", "e": "\x1b", "f": "\f", "n": "\n",
                "r": "\r", "t": "\t", "v": "\v", "\\": "\\"}


def cmd_echo(args, out):
    newline, escapes = True, False
    while args and len(args[0]) > 1 and args[0][0] == "-" and set(args[0][1:]) <= set("neE"):
        newline = newline and "n" not in args[0]
        escapes = (escapes or "e" in args[0]) and "E" not in args[0]
        args = args[1:]
    text = " ".join(args)
    if escapes:
        result, i = [], 0
        while i < len(text):
            c = text[i]
            if c == "\\" and i + 1 < len(text):
                e = text[i + 1]
                if e == "c":
                    newline = False
                    break
                if e in ECHO_ESCAPES:
                    result.append(ECHO_ESCAPES[e])
                    i += 2
                    continue
            result.append(c)
            i += 1
        text = "".join(result)
    out.write(os.fsencode(text + ("\n" if newline else "")))


def cmd_cat(args, out):
    for name in args:
        host(name)
    status = 0
    for name in args:
        try:
            out.write(read_file(name))
        except OSError as e:
            sys.stderr.write("cat: %s: %s\n" % (name, e.strerror))
            status = 1
    return status


def cmd_rm(args, out):
    flags, names = options(args, "frRiv")
    try:
        paths = [(name, host_entry(name)) for name in names]
    except Failed as e:
        raise Failed("rm: %s" % e) from None
    status = 0
    for name, path in paths:
        if os.path.isdir(path) and not os.path.islink(path):
            if not flags & {"r", "R"}:
                sys.stderr.write("rm: '%s' is a directory\n" % name)
                status = 1
                continue
            import shutil
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.unlink(path)
        elif "f" not in flags:
            sys.stderr.write("rm: can't remove '%s': No such file or directory\n" % name)
            status = 1
    return status


def cmd_mkdir(args, out):
    flags, names = options(args, "p")
    for path in [host(name) for name in names]:
        if "p" in flags:
            os.makedirs(path, exist_ok=True)
        else:
            os.mkdir(path)


def cmd_touch(args, out):
    _, names = options(args, "c")
    for path in [host(name) for name in names]:
        with open(path, "ab"):
            os.utime(path)


def destinations(names, verb):
    """(source, target) host pairs for cp and mv: one file to a name, or any
    number of sources into an existing directory. Every target is checked on
    its own, so a link already standing there cannot lead out of the root."""
    if len(names) < 2:
        raise Failed("%s: missing file operand" % verb)
    sources = [(name, host(name)) for name in names[:-1]]
    dest = names[-1]
    if os.path.isdir(host(dest)):
        return [(path, host(dest.rstrip("/") + "/" + os.path.basename(name.rstrip("/"))))
                for name, path in sources]
    if len(sources) > 1:
        raise Failed("%s: '%s' is not a directory" % (verb, dest))
    return [(sources[0][1], host(dest))]


def copy_tree(source, target):
    """cp -r: directories made, files copied, links copied as links; nothing
    is written through a link that leads out of the root."""
    import shutil
    if os.path.islink(source):
        if os.path.lexists(target):
            os.unlink(target)
        os.symlink(os.readlink(source), target)
    elif os.path.isdir(source):
        os.makedirs(target, exist_ok=True)
        for entry in sorted(os.listdir(source)):
            child = os.path.join(target, entry)
            if not inside(child, ROOT):
                raise Refused(child[len(ROOT):])
            copy_tree(os.path.join(source, entry), child)
    else:
        shutil.copy(source, target)


def cmd_cp(args, out):
    import shutil
    flags, names = options(args, "rRafpdv")
    for source, target in destinations(names, "cp"):
        if os.path.isdir(source):
            if not flags & {"r", "R", "a"}:
                raise Failed("cp: omitting directory '%s'" % source[len(ROOT):])
            copy_tree(source, target)
        else:
            shutil.copy(source, target)


def cmd_mv(args, out):
    import shutil
    _, names = options(args, "fv")
    for source, target in destinations(names, "mv"):
        shutil.move(source, target)


def cmd_md5sum(args, out):
    import hashlib
    for name in args:
        host(name)
    status = 0
    for name in args:
        try:
            digest = hashlib.md5(read_file(name)).hexdigest()
            out.write(os.fsencode("%s  %s\n" % (digest, name)))
        except OSError as e:
            sys.stderr.write("md5sum: %s: %s\n" % (name, e.strerror))
            status = 1
    return status


def cmd_test(args, out, bracket=False):
    if bracket:
        if not args or args[-1] != "]":
            raise Failed("[: missing ]")
        args = args[:-1]
    negate = False
    while args and args[0] == "!":
        negate, args = not negate, args[1:]
    if len(args) == 0:
        result = False
    elif len(args) == 1:
        result = args[0] != ""
    elif len(args) == 2 and args[0] in ("-z", "-n"):
        result = (args[1] == "") == (args[0] == "-z")
    elif len(args) == 2 and args[0] in ("-e", "-f", "-d", "-s"):
        try:
            path = host(args[1])
        except Refused:
            path = None
        tests = {"-e": os.path.exists, "-f": os.path.isfile, "-d": os.path.isdir,
                 "-s": lambda p: os.path.isfile(p) and os.path.getsize(p) > 0}
        result = path is not None and tests[args[0]](path)
    elif len(args) == 3 and args[1] in ("=", "!="):
        result = (args[0] == args[2]) == (args[1] == "=")
    else:
        raise Failed("test: unsupported expression: %s" % " ".join(args))
    return 0 if result != negate else 1


def number(text):
    units = {"k": 1024, "K": 1024, "M": 1 << 20}
    if text and text[-1] in units:
        return int(text[:-1]) * units[text[-1]]
    return int(text)


def cmd_dd(args, out):
    ops = {"bs": "512", "skip": "0", "seek": "0", "conv": ""}
    for arg in args:
        key, sep, value = arg.partition("=")
        if not sep or key not in ("if", "of", "bs", "skip", "seek", "count", "conv"):
            raise Failed("dd: unsupported operand '%s'" % arg)
        ops[key] = value
    bs = number(ops["bs"])
    data = read_file(ops["if"]) if "if" in ops else b""
    data = data[number(ops["skip"]) * bs:]
    if "count" in ops:
        data = data[:number(ops["count"]) * bs]
    if "of" not in ops:
        out.write(data)
        return 0
    path = host(ops["of"])
    offset = number(ops["seek"]) * bs
    with open(path, "r+b" if os.path.exists(path) else "w+b") as f:
        if "notrunc" not in ops["conv"]:
            f.truncate(offset)
        f.seek(offset)
        f.write(data)
    return 0


def cmd_nanddump(args, out):
    target, start, length, positional = None, 0, None, []
    k = 0
    while k < len(args):
        arg = args[k]
        if arg in ("-f", "--file", "-s", "--startaddress", "-l", "--length"):
            if k + 1 >= len(args):
                raise Failed("nanddump: option %s needs a value" % arg)
            value = args[k + 1]
            k += 1
            if arg in ("-f", "--file"):
                target = value
            elif arg in ("-s", "--startaddress"):
                start = int(value, 0)
            else:
                length = int(value, 0)
        elif arg.startswith("--file="):
            target = arg[len("--file="):]
        elif not arg.startswith("-"):
            positional.append(arg)
        k += 1
    if len(positional) != 1:
        raise Failed("nanddump: which device?")
    data = read_file(positional[0])[start:]
    if length is not None:
        data = data[:length]
    if target is None:
        out.write(data)
    else:
        with open(host(target), "wb") as f:
            f.write(data)


def cmd_nandwrite(args, out):
    skip, start, positional = 0, 0, []
    k = 0
    while k < len(args):
        arg = args[k]
        if arg.startswith("--input-skip="):
            skip = int(arg.split("=", 1)[1], 0)
        elif arg.startswith("--start="):
            start = int(arg.split("=", 1)[1], 0)
        elif arg in ("-s", "--start"):
            if k + 1 >= len(args):
                raise Failed("nandwrite: option %s needs a value" % arg)
            start = int(args[k + 1], 0)
            k += 1
        elif not arg.startswith("-"):
            positional.append(arg)
        k += 1
    if len(positional) != 2:
        raise Failed("nandwrite: usage: nandwrite [options] DEVICE FILE")
    device = host(positional[0])
    data = read_file(positional[1])[skip:]
    if start + len(data) > os.path.getsize(device):
        raise Failed("nandwrite: Input file does not fit into device")
    with open(device, "r+b") as f:
        f.seek(start)
        f.write(data)


def cmd_mtd(args, out):
    # "mtd write FILE DEVICE": the file over the start of the partition.
    words = [a for a in args if not a.startswith("-")]
    if len(words) != 3 or words[0] != "write":
        raise Failed("mtd: usage: mtd write FILE DEVICE")
    data = read_file(words[1])
    device = host(words[2])
    if len(data) > os.path.getsize(device):
        raise Failed("mtd: %s does not fit into %s" % (words[1], words[2]))
    with open(device, "r+b") as f:
        f.write(data)


def cmd_tar(args, out):
    """tar -x[z|j]f ARCHIVE [-C DIR], in any of the usual spellings.
    Other modes (create, list) are recorded only."""
    mode, archive, directory, unknown = "", None, DEVICE_CWD, []
    queue = list(args)
    if queue and not queue[0].startswith("-"):
        queue[0] = "-" + queue[0]        # old style: tar xzf ARCHIVE
    while queue:
        arg = queue.pop(0)
        if arg.startswith("--directory=") or arg.startswith("--file="):
            key, value = arg[2:].split("=", 1)
            if key == "file":
                archive = value
            else:
                directory = value
        elif arg.startswith("-") and not arg.startswith("--") and len(arg) > 1:
            for c in arg[1:]:
                if c in "fC":
                    if not queue:
                        raise Failed("tar: option -%s needs a value" % c)
                    value = queue.pop(0)
                    if c == "f":
                        archive = value
                    else:
                        directory = value
                elif c in "xctzjvopO":
                    mode += c
                else:
                    unknown.append("-" + c)
        else:
            unknown.append(arg)
    if "x" not in mode:
        return 0
    if unknown:
        raise Failed("tar: unsupported arguments: %s" % " ".join(unknown))
    if archive is None:
        raise Failed("tar: no archive named")
    dest = host(directory)
    if not inside(dest, os.path.realpath(host("/tmp"))):
        raise Failed("tar: extracting only inside /tmp, not into %s" % directory)
    return extract(host(archive), normalise(directory),
                   "r:gz" if "z" in mode else "r:bz2" if "j" in mode else "r:*")


def extract(archive, directory, mode):
    """Extracts regular files and directories; refuses absolute names, ".."
    components, links and device nodes. The members are written into a
    fresh staging directory under /tmp first and moved into place after the
    archive was read to its end, so a member that replaces the archive
    itself (a table's "language_table.tar.gz") does not cut the reading
    short."""
    import shutil
    import tarfile
    import tempfile
    tmp_real = os.path.realpath(host("/tmp"))
    status = 0
    staged = []  # (staged path or None for a directory, target)
    stage = tempfile.mkdtemp(prefix=".tar-stage-", dir=tmp_real)
    try:
        try:
            with tarfile.open(archive, mode) as tar:
                for member in tar:
                    name = member.name
                    while name.startswith("./"):
                        name = name[2:]
                    parts = name.split("/")
                    if (name.startswith("/") or ".." in parts
                            or not (member.isfile() or member.isdir())):
                        sys.stderr.write("tar: refusing member '%s'\n" % member.name)
                        status = 1
                        continue
                    if not name:
                        continue
                    try:
                        target = host(directory + "/" + name)
                    except Refused:
                        target = None
                    if target is None or not inside(target, tmp_real):
                        sys.stderr.write("tar: refusing member '%s'\n" % member.name)
                        status = 1
                        continue
                    if member.isdir():
                        staged.append((None, target, 0))
                        continue
                    source = tar.extractfile(member)
                    fd, path = tempfile.mkstemp(dir=stage)
                    with os.fdopen(fd, "wb") as f:
                        f.write(source.read())
                    staged.append((path, target, member.mode))
        except (tarfile.TarError, EOFError) as e:
            raise Failed("tar: %s" % e) from None
        for path, target, member_mode in staged:
            if path is None:
                os.makedirs(target, exist_ok=True)
                continue
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if os.path.islink(target):
                os.unlink(target)
            os.replace(path, target)
            os.chmod(target, member_mode & 0o755 | 0o600)
    finally:
        shutil.rmtree(stage, ignore_errors=True)
    return status


def cmd_sed(args, out):
    in_place, extended, scripts, operands = False, False, [], []
    k = 0
    while k < len(args):
        arg = args[k]
        if arg == "-e" and k + 1 < len(args):
            scripts.append(args[k + 1])
            k += 1
        elif arg.startswith("-") and len(arg) > 1:
            for c in arg[1:]:
                if c == "i":
                    in_place = True
                elif c in "Er":
                    extended = True
                else:
                    raise Failed("sed: unsupported option -%s" % c)
        else:
            operands.append(arg)
        k += 1
    if not scripts and operands:
        scripts.append(operands.pop(0))
    edits = [edit for script in scripts for edit in parse_sed(script, extended)]
    paths = [host(name) for name in operands]
    for path in paths:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", "surrogateescape")
        result = apply_sed(edits, text).encode("utf-8", "surrogateescape")
        if not in_place:
            out.write(result)
            continue
        import tempfile
        fd, temp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".sed")
        with os.fdopen(fd, "wb") as f:
            f.write(result)
        os.chmod(temp, os.stat(path).st_mode & 0o7777)
        os.replace(temp, path)


def split_delimited(text, start, delim):
    """The text from start up to the next unescaped delimiter, with \\delim
    turned into a plain delimiter, and the index after it."""
    part = []
    i = start
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            part.append(text[i + 1] if text[i + 1] == delim else text[i:i + 2])
            i += 2
            continue
        if c == delim:
            return "".join(part), i + 1
        part.append(c)
        i += 1
    raise Failed("sed: unterminated expression: %s" % text)


def basic_to_python(regex):
    """A POSIX basic regular expression in Python's syntax."""
    out = []
    i = 0
    while i < len(regex):
        c = regex[i]
        if c == "\\" and i + 1 < len(regex):
            e = regex[i + 1]
            out.append(e if e in "(){}+?|" else "\\" + e)
            i += 2
            continue
        out.append("\\" + c if c in "(){}+?|" else c)
        i += 1
    return "".join(out)


def parse_sed(script, extended):
    """A sed script as a list of (address, command, details). Commands,
    separated by ';' or new lines: d and s/regex/replacement/[gI], each
    with an optional address: a line number, "$", a first,last range of
    numbers, or /regex/."""
    import re

    def compile_re(text, flags=0):
        try:
            return re.compile(text if extended else basic_to_python(text), flags)
        except re.error as e:
            raise Failed("sed: bad regex '%s': %s" % (text, e)) from None

    edits = []
    i, n = 0, len(script)
    while True:
        while i < n and script[i] in " \t\n;":
            i += 1
        if i >= n:
            return edits
        address = None
        if script[i] == "/":
            regex, i = split_delimited(script, i + 1, "/")
            address = ("re", compile_re(regex))
        elif script[i] == "$":
            address, i = ("last",), i + 1
        else:
            m = re.compile(r"(\d+)(?:,(\d+|\$))?").match(script, i)
            if m:
                last = m.group(2)
                address = ("lines", int(m.group(1)),
                           None if last is None else -1 if last == "$" else int(last))
                i = m.end()
        while i < n and script[i] in " \t":
            i += 1
        command = script[i:i + 1]
        if command == "d":
            edits.append((address, "d", None))
            i += 1
        elif command == "s" and i + 1 < n:
            delim = script[i + 1]
            regex, i = split_delimited(script, i + 2, delim)
            replacement, i = split_delimited(script, i, delim)
            flags = ""
            while i < n and script[i] not in " \t\n;":
                flags += script[i]
                i += 1
            if set(flags) - set("gI"):
                raise Failed("sed: unsupported flags '%s'" % flags)
            pattern = compile_re(regex, re.I if "I" in flags else 0)
            edits.append((address, "s", (pattern, replacement_function(replacement), "g" in flags)))
        else:
            raise Failed("sed: unsupported expression '%s'" % script)


def replacement_function(text):
    """sed's replacement text (&, \\1..\\9, \\n, escaped characters) as a
    function of a match."""
    pieces = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            e = text[i + 1]
            pieces.append(int(e) if e.isdigit() else "\n" if e == "n" else "\t" if e == "t" else e)
            i += 2
        elif c == "&":
            pieces.append(0)
            i += 1
        else:
            pieces.append(c)
            i += 1
    return lambda m: "".join(p if isinstance(p, str) else (m.group(p) or "") for p in pieces)


def apply_sed(edits, text):
    if not text:
        return ""
    lines = text.split("\n")
    if text.endswith("\n"):
        lines.pop()
    last_has_newline = text.endswith("\n")
    out = []
    for number_, line in enumerate(lines, 1):
        deleted = False
        for address, command, details in edits:
            if not sed_selects(address, number_, len(lines), line):
                continue
            if command == "d":
                deleted = True
                break
            pattern, replace, every = details
            line = pattern.sub(replace, line, count=0 if every else 1)
        if not deleted:
            out.append(line + ("\n" if number_ < len(lines) or last_has_newline else ""))
    return "".join(out)


def sed_selects(address, number_, count, line):
    if address is None:
        return True
    if address[0] == "re":
        return address[1].search(line) is not None
    if address[0] == "last":
        return number_ == count
    first, last = address[1], address[2]
    if last is None:
        return number_ == first
    return first <= number_ <= (count if last == -1 else last)


COMMANDS = {
    "addr-conflict": cmd_addr_conflict,
    "boardinfo": cmd_boardinfo,
    "ping": cmd_ping,
    "echo": cmd_echo,
    "cat": cmd_cat,
    "rm": cmd_rm,
    "mkdir": cmd_mkdir,
    "touch": cmd_touch,
    "cp": cmd_cp,
    "mv": cmd_mv,
    "sed": cmd_sed,
    "tar": cmd_tar,
    "dd": cmd_dd,
    "md5sum": cmd_md5sum,
    "nanddump": cmd_nanddump,
    "nandwrite": cmd_nandwrite,
    "mtd": cmd_mtd,
    "test": cmd_test,
    "[": lambda args, out: cmd_test(args, out, bracket=True),
    "true": lambda args, out: 0,
    "false": lambda args, out: 1,
}


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: sim/device WAY ARG...\n")
        return 2
    way, args = argv[1], argv[2:]
    if way in ("shell", "detached", "read"):
        if len(args) != 1:
            sys.stderr.write("sim/device: %s takes one shell line\n" % way)
            return 2
        return run_line(args[0])
    if way == "argv":
        return run(args) if args else 2
    if way == "reboot":
        return 0
    sys.stderr.write("sim/device: unknown way '%s'\n" % way)
    return 2
