"""Frames of the game protocol: an 8-byte little-endian header (flag, length, type, reserved) and a
body of fixed-offset little-endian fields. Written from the wire rules, independent of the client."""
import struct

HEADER = struct.Struct("<HHHH")
HEADER_SIZE = HEADER.size
MAX_FRAME = 0xFFFE  # the longest frame either side builds


class FrameError(Exception):
    """The stream can no longer be cut into frames (a length below the header's size)."""


def encode(msg_type, body=b"", flag=1):
    if not 0 < msg_type <= 0xFFFF:
        raise ValueError("message type out of range: %r" % msg_type)
    length = HEADER_SIZE + len(body)
    if length > MAX_FRAME:
        raise ValueError("frame too long: %d bytes" % length)
    return HEADER.pack(flag, length, msg_type, 0) + bytes(body)


class FrameCutter:
    """Cuts a byte stream into (type, body) frames; keeps an incomplete tail for the next feed. The
    bytes of the frames cut are dropped once per take, so a long run of short frames is cut in
    linear time."""

    def __init__(self):
        self._buffer = bytearray()

    def add(self, data):
        self._buffer += data

    def take(self, max_frames=None, max_bytes=None):
        """The complete frames at the front, at most max_frames of them and, past the first, at most
        max_bytes of frame bytes in all; the rest stays for the next take."""
        frames = []
        taken = 0
        buffer, start = self._buffer, 0
        try:
            while len(buffer) - start >= HEADER_SIZE and (max_frames is None or len(frames) < max_frames):
                _flag, length, msg_type, _reserved = HEADER.unpack_from(buffer, start)
                if length < HEADER_SIZE:
                    raise FrameError("frame length %d below the header size" % length)
                if len(buffer) - start < length or (frames and max_bytes is not None and taken + length > max_bytes):
                    break
                frames.append((msg_type, bytes(buffer[start + HEADER_SIZE : start + length])))
                start += length
                taken += length
        finally:
            del buffer[:start]
        return frames

    def feed(self, data):
        self.add(data)
        return self.take()

    def ready(self):
        """Whether a whole frame (or a header no frame can have) waits at the front."""
        if len(self._buffer) < HEADER_SIZE:
            return False
        length = HEADER.unpack_from(self._buffer, 0)[1]
        return length < HEADER_SIZE or len(self._buffer) >= length

    def pending(self):
        return len(self._buffer)


def text(value, size):
    """A char[size] field: at most size - 1 bytes of UTF-8 and a terminating 0, 0-filled."""
    raw = value.encode("utf-8") if isinstance(value, str) else bytes(value)
    raw = raw[: size - 1]
    return raw + b"\0" * (size - len(raw))


class Reader:
    """Fixed-offset reads over a body; anything past the body's end reads as 0, as on the client."""

    def __init__(self, body):
        self._body = bytes(body)

    def _slice(self, offset, size):
        chunk = self._body[offset : offset + size] if offset < len(self._body) else b""
        return chunk + b"\0" * (size - len(chunk))

    def u16(self, offset):
        return struct.unpack("<H", self._slice(offset, 2))[0]

    def u32(self, offset):
        return struct.unpack("<I", self._slice(offset, 4))[0]

    def s32(self, offset):
        return struct.unpack("<i", self._slice(offset, 4))[0]

    def u64(self, offset):
        return struct.unpack("<Q", self._slice(offset, 8))[0]

    def raw(self, offset, size):
        return self._slice(offset, size)

    def text(self, offset, size):
        """A char[size] field as text: up to its first 0 (or all size bytes), undecodable bytes
        replaced."""
        chunk = self._slice(offset, size)
        end = chunk.find(b"\0")
        if end >= 0:
            chunk = chunk[:end]
        return chunk.decode("utf-8", errors="replace")

    def __len__(self):
        return len(self._body)


def reply(msg_type, op, result, rest=b""):
    """A reply frame as the handlers return it, (type, body): the reply's operation code, the word
    after it (the result code, as a rule) and the rest of the body."""
    return msg_type, struct.pack("<II", op, result) + bytes(rest)


def address(host, port):
    """A server address record: host char[16], port u32."""
    return text(host, 16) + struct.pack("<I", port)
