"""Reads the gettext catalogues of po/ (the .pot template and the LANG.po files) into entries, for
the art tools (which letters a language needs) and the catalogue tests."""
import ast
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PO_DIR = os.path.join(ROOT, "po")


class Entry:
    def __init__(self):
        self.msgctxt = None
        self.msgid = None
        self.msgid_plural = None
        self.msgstr = []          # one form, or one per plural form
        self.comments = []        # "#." lines: the translators' comments from the sources
        self.flags = set()        # "#," flags: fuzzy, c-format, ...
        self.obsolete = False     # "#~": a text the game no longer has

    @property
    def key(self):
        return (self.msgctxt, self.msgid)

    @property
    def translated(self):
        return bool(self.msgstr) and all(self.msgstr) and "fuzzy" not in self.flags


def _unquote(text):
    # A .po string is a C string literal; Python's reads it the same for what msgfmt accepts.
    return ast.literal_eval(text.strip())


def read(path):
    """The entries of a .po or .pot file, the header (empty msgid) left out."""
    entries = []
    entry = Entry()
    field = None

    def finish():
        nonlocal entry, field
        if entry.msgid is not None and entry.msgid != "":
            entries.append(entry)
        entry = Entry()
        field = None

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip():
                finish()
                continue
            obsolete = line.startswith("#~")
            if obsolete:
                line = line[2:].lstrip()
                entry.obsolete = True
            if line.startswith("#."):
                entry.comments.append(line[2:].strip())
                continue
            if line.startswith("#,"):
                entry.flags.update(flag.strip() for flag in line[2:].split(","))
                continue
            if line.startswith("#"):
                continue
            if line.startswith('"'):
                text = _unquote(line)
                if field == "msgstr":
                    entry.msgstr[-1] += text
                else:
                    setattr(entry, field, getattr(entry, field) + text)
                continue
            word, _, rest = line.partition(" ")
            if word in ("msgctxt", "msgid", "msgid_plural"):
                if word == "msgctxt" or (word == "msgid" and entry.msgid is not None):
                    if entry.msgid is not None:
                        finish()
                setattr(entry, word, _unquote(rest))
                field = word
            elif word == "msgstr" or word.startswith("msgstr["):
                entry.msgstr.append(_unquote(rest))
                field = "msgstr"
    finish()
    return entries


def catalogues():
    """{language code: path of its .po}: pt_BR.po is the game's "pt-BR"."""
    found = {}
    for name in sorted(os.listdir(PO_DIR)):
        if name.endswith(".po"):
            found[name[:-3].replace("_", "-")] = os.path.join(PO_DIR, name)
    return found


def translated_texts(code):
    """Every translation in the language's catalogue."""
    path = catalogues().get(code)
    if not path:
        return []
    return [form for e in read(path) if not e.obsolete for form in e.msgstr if form]
