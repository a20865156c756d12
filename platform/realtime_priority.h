#pragma once
// Real-time scheduling for the threads that time sound (the song port's scheduler, the synth's
// render loop): a late wake-up there is a late note.

// Asks for SCHED_FIFO at `priority` (1..99) for the calling thread: directly where RLIMIT_RTPRIO
// or the process's privileges allow it, else through rtkit on the system D-Bus, as desktop audio
// programs do. Returns whether the thread now runs real-time. A refusal is no error: the thread
// then runs at its normal priority and nothing is reported.
bool requestRealtimePriority(int priority);
