#pragma once
// Writing an open file through to the disk, not only to the system's cache.

#include <QFile>

// Flushes the file's buffer, then asks the system to write it out; false
// when either fails.
bool SyncToDisk(QFile& file);
