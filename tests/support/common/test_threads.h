// The threads of a test program under Wine.
#ifndef KORVALITH_TEST_THREADS_H
#define KORVALITH_TEST_THREADS_H

#ifdef _WIN32

// The threads of this process, or -1 when they cannot be listed.
int ThreadsOfThisProcess();

// Ends every thread that this program started, but the calling one, each waited for before
// the next; the system's threads are left to the process's end.
// Google Test starts a thread for the first per-thread value of each thread (a trace, a
// failure), which stays until the process ends; Wine 8 now and then kills a 32-bit process
// with SIGSEGV when its end must tear down such a thread meanwhile (the thread takes the end's
// signal while it is already going, without its thread data): a passed test reported as a
// crash after its last line. Ended one at a time while the process still runs, no thread is
// left for the end to tear down.
void EndOtherThreads();

#endif

#endif
