// The two ways a long command lets the event loop run, for the page's
// TransferHost: once, and for a while (a local loop ended by a single-shot
// timer, never a busy spin).
#pragma once

namespace kzp {

void RunEventsOnce();
void RunEventsFor(int ms);

}  // namespace kzp
