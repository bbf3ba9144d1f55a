#pragma once
// What the running process holds in memory, as the operating system reports it.
namespace notarion {

// The process's resident memory (VmRSS of /proc/self/status), in kilobytes; 0 when it cannot
// be read.
long ResidentKilobytes();

// Gives the pages of freed heap blocks back to the system. Reading a big file frees many small
// blocks at once; the allocator would otherwise keep their pages resident for later use.
void ReturnFreedMemory();

// Unmaps the resident pages of the font files this process has mapped (the font engine maps
// each face's file whole and reads it in place), keeping the mappings themselves. The kernel
// maps a whole run of neighbouring pages (64 kB and more) around every page a read touches, so
// measuring a few hundred characters of a large CJK face leaves megabytes of glyphs resident
// that nothing reads. Only read-only mappings without private copies are touched: their pages
// are the file's own, stay in the system's file cache and come back on the next read, with
// the same bytes. Returns the kilobytes that were resident in them; 0 when /proc cannot be
// read.
long ReleaseFontFilePages();

}  // namespace notarion
