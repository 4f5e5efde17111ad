#pragma once

namespace testsupport {

// Runs what is queued now (posted events, queued calls, timers that are due)
// and what those queue in turn, without waiting for anything still to come.
// Afterwards whatever the code under test set in motion has happened, so a
// test can check that something did not happen without sleeping first.
void processPendingEvents();

}  // namespace testsupport
