#pragma once
// Backs the heap with large pages where the system offers them on request.
// Every page touched for the first time costs a fault, and on some machines
// (virtual ones in particular) a fault costs tens of microseconds: the
// window surfaces and pictures of the first screen touch megabytes. With the
// heap marked for large pages, a 2 MB page takes one fault instead of 512.
// Call it first thing, before other threads start; elsewhere it changes
// nothing but the allocator's thresholds.
void UseLargePagesForTheHeap();
