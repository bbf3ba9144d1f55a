#pragma once
// What the running process holds in memory, as the operating system reports it.
namespace notarion {

// The process's resident memory (VmRSS of /proc/self/status), in kilobytes; 0 when it cannot
// be read.
long ResidentKilobytes();

// Gives the pages of freed heap blocks back to the system. Reading a big file frees many small
// blocks at once; the allocator would otherwise keep their pages resident for later use.
void ReturnFreedMemory();

}  // namespace notarion
