#!/usr/bin/env python3
# Computes the password digests of the table in PasswordDigestTest.cpp from the
# algorithm itself, apart from the program's code:
#   s = the password's code page 936 bytes followed by the salt;
#   character i (1 to 20) = ALPHABET[(s[i] + s[i+1] + s[21-i]) mod 62].
# Python's GBK codec gives the bytes, "€" is 0x80, the tag characters
# U+E0000 to U+E007F take no bytes (as the system's CP936 converter has always
# dropped them), and any other character outside the code page takes its
# GB18030 bytes.
import sys

SALT = b"qazplmokbrhtxcivnesgu"
ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"


def character_bytes(ch):
    if ch == "€":
        return b"\x80"
    if 0xE0000 <= ord(ch) <= 0xE007F:
        return b""
    try:
        return ch.encode("gbk")
    except UnicodeEncodeError:
        return ch.encode("gb18030")


def cp936(text):
    return b"".join(character_bytes(ch) for ch in text)


def digest(password):
    s = cp936(password) + SALT
    return "".join(ALPHABET[(s[i - 1] + s[i] + s[21 - i - 1]) % 62] for i in range(1, 21))


if __name__ == "__main__":
    for password in sys.argv[1:] or [""]:
        print(f"{password!r}\t{cp936(password).hex()}\t{digest(password)}")
