#pragma once
// Hands the memory that the allocator keeps free back to the system.
//
// A recorder beside cameras that come and go makes and ends threads all
// day (a connection's reader, heartbeat and alarm threads, a segment's
// closer). The blocks they free stay with the allocator's heaps, scattered
// between blocks still in use, and a heap gives back only what lies free at
// its top: with cameras killed every 20-40 s the bytes in use stayed flat
// while the heaps' free bytes, and with them the resident size, grew for
// as long as the program ran (with the heaps bounded to 4 alike). The free
// pages given back stay the allocator's, mapped again when used.
//
// Any thread; takes the allocator's heap locks one after the other, each
// for the walk of its free blocks (about a millisecond).
void GiveFreeMemoryBack();
