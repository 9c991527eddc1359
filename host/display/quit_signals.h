// Which signal asked the program to end. SDL turns SIGTERM and SIGINT into its quit event and
// keeps the number to itself; the host needs it for the exit code, since a program ended by a
// signal must not look like one that ended by itself.
#pragma once

namespace host {

// Puts SIGTERM and SIGINT back to their default action when the process was started with
// them ignored. A shell starts a background job with SIGINT ignored, and an ignored signal
// stays ignored across exec; SDL then leaves it alone too, and the signal would not end the
// program. Called before SDL starts, so that SDL takes them over as usual.
void restore_quit_signals();

// Notes SIGTERM and SIGINT as they arrive, in front of SDL's own handlers, which still run
// (and, SDL being SDL, put themselves back in front after the first). Called once SDL is
// started; a signal SDL does not handle is left as it is.
void record_quit_signals();

// Where no SDL handles them: SIGTERM and SIGINT are noted, and interrupt the display's sleep,
// instead of ending the process at once. With a `wake_fd` (a non-blocking pipe the display
// sleeps on) each also writes a byte to it, so that a signal that comes just before the sleep
// still ends it. An ignored signal stays ignored.
void catch_quit_signals(int wake_fd = -1);

// The first of those signals that arrived, or 0 when none did.
int quit_signal();

}  // namespace host
