#pragma once
// Memory the program has freed, handed back to the system. The C library
// keeps freed blocks for reuse, so after a burst of connections holding
// hundreds of megabytes the process would keep that peak for the rest of
// its run.

void ReturnFreedMemory();

// Large blocks (pictures, their pixels, whole messages) each get memory of
// their own, handed back as soon as they are freed. By default the C library
// starts serving them from its heaps once one has been freed, and a day of
// pictures passing through at a hundred megabytes a second then leaves the
// heaps ever more fragmented: the process grows for hours without holding
// more. Process-wide; calling it again changes nothing.
void KeepLargeBlocksApart();
