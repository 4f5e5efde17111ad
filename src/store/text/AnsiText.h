#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// The bytes of a text in the code page of the interface (936, GBK): a
// character outside ASCII takes two bytes and "€" is the single byte 0x80.
// A character the code page cannot hold takes its GB18030 bytes (two or
// four), so that it never stands for another character; only a broken UTF-16
// sequence (a lone surrogate) becomes "?".
QByteArray ansiBytes(const QString& text);

}  // namespace store
