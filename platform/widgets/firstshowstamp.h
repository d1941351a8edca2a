#pragma once
// For the start-up benchmark: with TARVIX_FIRST_SHOW_STAMP set in the environment, the
// program writes one line "first-show <ns>" to its standard error once its first window has
// been painted, <ns> being the monotonic clock (CLOCK_MONOTONIC) in nanoseconds, which the
// process that started it reads on the same clock. Without the variable it does nothing.

namespace platform {

// Call once the application object exists, before the first window shows.
void stampFirstShowWhenAsked();

} // namespace platform
