#!/usr/bin/env python3
# Computes the password digests of the table in PasswordDigestTest.cpp from the
# algorithm itself, apart from the program's code:
#   s = the password's code page 936 bytes followed by the salt;
#   character i (1 to 20) = ALPHABET[(s[i] + s[i+1] + s[21-i]) mod 62].
# Python's GBK codec gives the bytes; "€" is 0x80 and a character outside the
# code page is "?".
import sys

SALT = b"qazplmokbrhtxcivnesgu"
ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"


def cp936(text):
    return b"".join(b"\x80" if ch == "€" else ch.encode("gbk", errors="replace") for ch in text)


def digest(password):
    s = cp936(password) + SALT
    return "".join(ALPHABET[(s[i - 1] + s[i] + s[21 - i - 1]) % 62] for i in range(1, 21))


if __name__ == "__main__":
    for password in sys.argv[1:] or [""]:
        print(f"{password!r}\t{cp936(password).hex()}\t{digest(password)}")
