// The file layer: C-runtime-shaped reads that every module uses. Each call
// goes to the process's pack interface (a file in a mounted pack is served
// from it, anything else from disk); with no interface published the same
// operation runs on the disk directly. The layer only reads.
#pragma once

#include "base/PakInterface.h"

// The published pack interface. One slot for the whole process: written by
// the first PakInterface made, read by every call below. Tests may swap it.
extern Lumo::PakInterface* gPakInterfaceP;

// The published interface, or null.
Lumo::PakInterface* GetPakInterface();

// Opens for reading ("r", "rt" or "rb"). Null when the file is neither in a
// mounted pack nor readable on disk. Loose names follow the host path rules
// ('\' or '/', a case-insensitive match when the exact name is missing);
// "r" drops the CR of CR LF on disk, as the pack's getc drops every CR.
Lumo::PakFileHandle* PakFOpen(const char* path, const char* mode);
// Closes and frees the handle: 0 through the pack interface, else fclose's result.
int PakFClose(Lumo::PakFileHandle* file);
// 0 on success. Seeks in a packed entry are clamped to it and always succeed.
int PakFSeek(Lumo::PakFileHandle* file, long offset, int origin);
long PakFTell(Lumo::PakFileHandle* file);
// Whole elements read; a short count means the end of the file. The bytes of a
// trailing partial element are consumed.
int PakFRead(void* buffer, int elementSize, int count, Lumo::PakFileHandle* file);
// The next byte, 0 to 255, or -1 at the end.
int PakFGetC(Lumo::PakFileHandle* file);
int PakUnGetC(int character, Lumo::PakFileHandle* file);
// Non-zero at the end: a packed entry as soon as its last byte is read, a disk
// file once a read has failed. Loops should end on PakFGetC() == -1.
int PakFEof(Lumo::PakFileHandle* file);
