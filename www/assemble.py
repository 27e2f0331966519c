#!/usr/bin/env python3
"""Assembles the served web files from the page sources and shared pieces.

    www/assemble.py SOURCE_DIR OUT_DIR

Copies SOURCE_DIR (the repository's www/) into OUT_DIR, leaving out this
script and the pieces/ folder, and expands the piece directives of every
page (".htm", ".html", ".cgi"). docs/web-pages.md describes the pieces.

A directive is an HTML comment that names a piece of pieces/ and fills its
slots:

    <!--@title text=$fwd_head help=forwarding-->

A piece is markup with slots: {{name}} must be given, {{name=text}} falls
back to "text". A piece with a {{content}} slot is a block: the page text
up to the matching <!--@end--> fills it. Pieces may hold directives
themselves. Everything else (template tags, $words, scripts) is copied as
it is: the router sees the assembled page exactly as written.

Any mistake (an unknown piece or slot, a missing value, a block left open)
stops the assembly with the file and line, so no half-made page is served.
Files without directives, and all other files, are copied byte for byte.
"""

import os
import re
import shlex
import shutil
import sys

PIECES = "pieces"
PAGE_ENDINGS = (".htm", ".html", ".cgi")
LEFT_OUT = {PIECES, os.path.basename(__file__), "__pycache__"}

DIRECTIVE = re.compile(r"<!--@([A-Za-z0-9_]+(?:-[A-Za-z0-9_]+)*)((?:(?!-->).)*?)-->", re.S)
SLOT = re.compile(r"\{\{([A-Za-z0-9_]+)(?:=((?:(?!\}\}).)*))?\}\}", re.S)
END = "end"
CONTENT = "content"
MAX_DEPTH = 8


class AssemblyError(Exception):
    pass


class Pieces:
    def __init__(self, folder):
        self.folder = folder
        self.cache = {}

    def get(self, name):
        if name not in self.cache:
            path = os.path.join(self.folder, name + ".htm")
            if not os.path.isfile(path):
                raise AssemblyError("no piece " + name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            # The line end of a piece's last line is the directive's.
            self.cache[name] = text[:-1] if text.endswith("\n") else text
        return self.cache[name]


def parse_values(text):
    values = {}
    try:
        words = shlex.split(text, posix=True)
    except ValueError as e:
        raise AssemblyError(str(e)) from None
    for word in words:
        name, sep, value = word.partition("=")
        if not sep or not re.fullmatch(r"[A-Za-z0-9_]+", name):
            raise AssemblyError("not a name=value pair: " + word)
        if name in values:
            raise AssemblyError("slot given twice: " + name)
        values[name] = value
    return values


def fill(piece_name, piece, values, content):
    used = set()

    def slot(m):
        name, default = m.group(1), m.group(2)
        if name == CONTENT:
            if content is None:
                raise AssemblyError(piece_name + ": a block piece used without <!--@end-->")
            return content
        used.add(name)
        if name in values:
            return values[name]
        if default is None:
            raise AssemblyError(piece_name + ": no value for " + name)
        return default

    text = SLOT.sub(slot, piece)
    unknown = sorted(set(values) - used)
    if unknown:
        raise AssemblyError(piece_name + ": no slot " + ", ".join(unknown))
    return text


def is_block(piece):
    return any(m.group(1) == CONTENT for m in SLOT.finditer(piece))


def expand(text, pieces, depth=0):
    """The text with every directive replaced by its filled piece."""
    if depth > MAX_DEPTH:
        raise AssemblyError("pieces nest too deep")
    out = []
    at = 0
    # Open blocks: (piece name, values, output length when opened).
    stack = []
    for m in DIRECTIVE.finditer(text):
        out.append(text[at:m.start()])
        at = m.end()
        name, args = m.group(1), m.group(2)
        line = text.count("\n", 0, m.start()) + 1
        try:
            if name == END:
                if not stack:
                    raise AssemblyError("<!--@end--> without a block")
                if args.strip() and args.strip() != stack[-1][0]:
                    raise AssemblyError("<!--@end " + args.strip() + "--> closes " + stack[-1][0])
                block, values, start = stack.pop()
                content = "".join(out[start:])
                # The block's own first and last line ends belong to the directives.
                content = content[1:] if content.startswith("\n") else content
                content = content[:-1] if content.endswith("\n") else content
                del out[start:]
                filled = fill(block, pieces.get(block), values, content)
                out.append(expand(filled, pieces, depth + 1))
                continue
            piece = pieces.get(name)
            values = parse_values(args)
            if is_block(piece):
                stack.append((name, values, len(out)))
            else:
                out.append(expand(fill(name, piece, values, None), pieces, depth + 1))
        except AssemblyError as e:
            raise AssemblyError("line %d: %s" % (line, e)) from None
    out.append(text[at:])
    if stack:
        raise AssemblyError("<!--@" + stack[-1][0] + "--> is not closed by <!--@end-->")
    return "".join(out)


def assemble_tree(source, target):
    pieces = Pieces(os.path.join(source, PIECES))
    os.makedirs(target, exist_ok=True)
    failures = []
    for folder, dirs, files in os.walk(source):
        rel = os.path.relpath(folder, source)
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in LEFT_OUT]
            files = [f for f in files if f not in LEFT_OUT]
        else:
            dirs[:] = [d for d in dirs if d != "__pycache__"]
        dirs.sort()
        out_folder = os.path.normpath(os.path.join(target, rel))
        os.makedirs(out_folder, exist_ok=True)
        for name in sorted(files):
            src = os.path.join(folder, name)
            dst = os.path.join(out_folder, name)
            if os.path.lexists(dst):
                os.remove(dst)
            if os.path.islink(src) or not name.endswith(PAGE_ENDINGS):
                shutil.copy2(src, dst, follow_symlinks=False)
                continue
            with open(src, "rb") as f:
                raw = f.read()
            if b"<!--@" not in raw:
                shutil.copy2(src, dst)
                continue
            try:
                page = expand(raw.decode("utf-8"), pieces)
            except AssemblyError as e:
                failures.append("%s: %s" % (os.path.relpath(src, source), e))
                continue
            with open(dst, "wb") as f:
                f.write(page.encode("utf-8"))
            shutil.copystat(src, dst)
    return failures


def main(argv):
    if len(argv) != 3:
        print("usage: assemble.py SOURCE_DIR OUT_DIR", file=sys.stderr)
        return 2
    failures = assemble_tree(argv[1], argv[2])
    for failure in failures:
        print("assemble: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
