#pragma once
// The process's limit of open files (sockets among them): ten thousand
// browsers need more than a desktop's default of 1024 on Linux. Windows has
// no such per-process limit for sockets.

// Raises the soft limit towards wanted (never above the hard limit).
void AllowOpenFiles(long wanted);
