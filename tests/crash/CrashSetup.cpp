/*
 * Supplies the crash tests' shared start-up. crashSeed takes the seed from MJJX_CRASH_SEED or from
 * the system generator and logs it. RawKey records whether the password variable was set, replaces
 * it while the object lives, and then restores or unsets it.
 */
#include "CrashSetup.h"

#include <QRandomGenerator>
#include <QString>

namespace {
const char* const kVariable = "MJJX_DATA_PASSWORD";
}

quint64 crashSeed()
{
    const quint64 seed = qEnvironmentVariableIsSet("MJJX_CRASH_SEED")
                           ? qEnvironmentVariable("MJJX_CRASH_SEED").toULongLong()
                           : QRandomGenerator::system()->generate64();
    qInfo("seed %llu (MJJX_CRASH_SEED=%llu repeats it)", seed, seed);
    return seed;
}

RawKey::RawKey() : m_hadPassword(qEnvironmentVariableIsSet(kVariable)), m_password(qgetenv(kVariable))
{
    qputenv(kVariable, "x'9c1f2e0b7d4a65381f0e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a6978'");
}

RawKey::~RawKey()
{
    if (m_hadPassword)
        qputenv(kVariable, m_password);
    else
        qunsetenv(kVariable);
}
