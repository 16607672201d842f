import struct
import unittest

from heroserver import codec


class CodecTest(unittest.TestCase):
    def test_frames_byte_exact(self):
        cases = [
            (100, b"", bytes([1, 0, 8, 0, 100, 0, 0, 0])),
            (202, b"", bytes([1, 0, 8, 0, 202, 0, 0, 0])),
            (303, b"\x10\x27\0\0", bytes([1, 0, 12, 0, 0x2F, 0x01, 0, 0, 0x10, 0x27, 0, 0])),
        ]
        for msg_type, body, wire in cases:
            self.assertEqual(wire, codec.encode(msg_type, body))
            self.assertEqual([(msg_type, body)], codec.FrameCutter().feed(wire))

    def test_cutter_keeps_partial_frames_and_splits_runs(self):
        wire = codec.encode(300, b"a" * 272) + codec.encode(202) + codec.encode(302, b"x" * 8)
        cutter = codec.FrameCutter()
        got = []
        for i in range(0, len(wire), 7):
            got.extend(cutter.feed(wire[i:i + 7]))
        self.assertEqual([300, 202, 302], [t for t, _ in got])
        self.assertEqual(b"a" * 272, got[0][1])
        self.assertEqual(0, cutter.pending())

    def test_take_gives_at_most_its_share(self):
        """A turn's share: at most so many frames and, past the first, so many frame bytes; the rest waits."""
        wire = codec.encode(1, b"a" * 92) + codec.encode(2) + codec.encode(3, b"c" * 200) + codec.encode(4)
        cases = [(None, None, [1, 2, 3, 4]), (2, None, [1, 2]), (None, 108, [1, 2]), (None, 10, [1]),
                 (3, 316, [1, 2, 3]), (0, None, [])]
        for max_frames, max_bytes, types in cases:
            with self.subTest(max_frames=max_frames, max_bytes=max_bytes):
                cutter = codec.FrameCutter()
                cutter.add(wire + b"\x01\x00")
                self.assertEqual([t for t, _ in cutter.take(max_frames, max_bytes)], types)
                self.assertTrue(cutter.ready() if len(types) < 4 else not cutter.ready())
                self.assertEqual([t for t, _ in cutter.take()], [1, 2, 3, 4][len(types):])
                self.assertEqual(cutter.pending(), 2)

    def test_length_below_header_is_an_error(self):
        with self.assertRaises(codec.FrameError):
            codec.FrameCutter().feed(struct.pack("<HHHH", 1, 7, 100, 0))

    def test_refuses_what_the_client_could_not_take(self):
        for msg_type, body in ((0, b""), (70000, b""), (100, b"x" * 65527)):
            with self.assertRaises(ValueError):
                codec.encode(msg_type, body)
        self.assertEqual(0xFFFE, len(codec.encode(100, b"x" * 65526)))

    def test_text_fields_truncate_and_terminate(self):
        self.assertEqual(b"road_1" + b"\0" * 10, codec.text("road_1", 16))
        self.assertEqual(b"x" * 15 + b"\0", codec.text("x" * 40, 16))
        r = codec.Reader(b"abc\0def" + b"y" * 9)
        self.assertEqual("abc", r.text(0, 16))
        self.assertEqual("y" * 4, r.text(12, 16))  # the rest past the body reads as 0

    def test_reads_past_the_body_give_zero(self):
        r = codec.Reader(struct.pack("<IQ", 10000, 0x1122334455667788))
        self.assertEqual(10000, r.u32(0))
        self.assertEqual(0x1122334455667788, r.u64(4))
        self.assertEqual(0, r.u32(12))
        self.assertEqual(0x3344, r.u16(8))
        self.assertEqual(0, r.s32(100))

    def test_reply_frames(self):
        self.assertEqual(codec.reply(7001, 7014, 10000), (7001, struct.pack("<II", 7014, 10000)))
        self.assertEqual(codec.reply(900, 4015, 10000, bytearray(b"\1\2")),
                         (900, struct.pack("<II", 4015, 10000) + b"\1\2"))

    def test_address_record(self):
        self.assertEqual(b"127.0.0.1" + b"\0" * 7 + struct.pack("<I", 17001), codec.address("127.0.0.1", 17001))


if __name__ == "__main__":
    unittest.main()
