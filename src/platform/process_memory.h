#pragma once
// What the running process holds in memory, as the operating system reports it.
namespace notarion {

// The process's resident memory (VmRSS of /proc/self/status), in kilobytes; 0 when it cannot
// be read.
long ResidentKilobytes();

}  // namespace notarion
