// Files held open by descriptor: read at any offset, written whole. Reads share no file
// position, so any thread may read the same descriptor at once; closing one
// while another thread reads it is the caller's to prevent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace Lumo {

// A descriptor of its own for the file the stream has open (the stream stays
// the caller's to close), and in *size the file's length. -1 when no
// descriptor can be had or the file is no regular file.
int KeepFileDescriptor(FILE* file, int64_t* size);
// Reads up to n bytes at offset; fewer only at the end of the file or on an error.
int64_t ReadFileAt(int fd, uint8_t* out, int64_t n, int64_t offset);
// Writes all the bytes, going on after an interruption; false when the
// descriptor takes no more. Safe in a signal handler.
bool WriteWholeToDescriptor(int fd, const void* bytes, size_t length);
// Closes a descriptor KeepFileDescriptor gave.
void CloseFileDescriptor(int fd);

} // namespace Lumo
