"""The character name rules the client's name filter applies: a non-empty name, checked in its first
31 bytes, ASCII-upper-cased, must hold none of the banned words of "NameFilter.txt"."""


def _upper_ascii(raw):
    return bytes(c - 32 if 97 <= c <= 122 else c for c in raw)


def read_words(data):
    """The banned words of the file's bytes: every non-empty line, CR, LF or both ending it."""
    words = []
    for line in data.replace(b"\r", b"\n").split(b"\n"):
        if line:
            words.append(_upper_ascii(line))
    return words


class NameFilter:
    def __init__(self, words=()):
        self.words = list(words)

    @classmethod
    def from_file(cls, path):
        try:
            with open(path, "rb") as f:
                return cls(read_words(f.read()))
        except OSError:
            return cls()

    def check(self, name):
        raw = name.encode("utf-8") if isinstance(name, str) else bytes(name)
        if not raw:
            return False
        probe = _upper_ascii(raw[:31])
        return not any(word in probe for word in self.words)
