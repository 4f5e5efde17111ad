#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the crash tests share as they start.

// The seed of a run's random choices: MJJX_CRASH_SEED when set, otherwise a
// fresh one. It is printed, so that a failed run can be repeated.
quint64 crashSeed();

// While it lives, the data files this process makes and opens (and those of
// every writer started from here) are keyed with a raw key instead of a
// password: deriving the key from a password takes 100 to 200 ms per open in
// this build and has no part in what a crash does to a write.
class RawKey {
public:
    RawKey();
    ~RawKey();  // the password from before is back
    RawKey(const RawKey&) = delete;
    RawKey& operator=(const RawKey&) = delete;

private:
    bool m_hadPassword = false;
    QByteArray m_password;
};
