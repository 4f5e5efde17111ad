#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// The bytes of a text in the code page of the interface (936, GBK): a
// character outside ASCII takes two bytes, "€" is the single byte 0x80, and a
// character the code page cannot represent becomes "?".
QByteArray ansiBytes(const QString& text);

}  // namespace store
