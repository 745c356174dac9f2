#pragma once
// Memory the program has freed, handed back to the system. The C library
// keeps freed blocks for reuse, so after a burst of connections holding
// hundreds of megabytes the process would keep that peak for the rest of
// its run.

void ReturnFreedMemory();
