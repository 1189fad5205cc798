// The work a run may do (Quest::SpendWork), and what each kind of work costs.
//
// Every statement is charged by what it does, in one unit: a step costs about
// what an expression token costs, 50 to 75 ns of a core on the development
// machine (eight cores shared with other builds: its speed moves with their
// load). Each constant below is how much of one kind of work takes about that
// long there; bench/script_step_bench.cpp measures every kind as the longest
// run it can make (scripts/bench, the "StepCost" row). A run may do
// kRunWorkLimit steps: 0.12 to 0.19 s of a core, so that the longest frame a
// script can make stays within a quarter of a second with the frame's other
// work, however loaded the machine.
#pragma once

#include <cstdint>

namespace Lumo {

constexpr int64_t kRunWorkLimit = 2500000;

// The statement as the run reads it and the words it makes of it (copied,
// scanned, hashed by the boxes): bytes a step.
constexpr int64_t kCopiedBytesPerStep = 24;
// A lookup that walks a table comparing names: entries walked a step, and
// bytes compared a step of the names that have the wanted one's length (only
// those are compared byte by byte).
constexpr int64_t kWalkedNamesPerStep = 32;
constexpr int64_t kComparedBytesPerStep = 512;
// Lists: swaps of a shuffle, items a scan reads, items a fill or a removal moves.
constexpr int64_t kSwapsPerStep = 8;
constexpr int64_t kScannedItemsPerStep = 128;
constexpr int64_t kMovedItemsPerStep = 512;
// Pictures: pixels made or drawn, pixels cleared or changed in place, and
// pixels read from a picture file (decoded); characters printed.
constexpr int64_t kMadePixelsPerStep = 3;
constexpr int64_t kChangedPixelsPerStep = 64;
constexpr int64_t kDecodedPixelsPerStep = 3;
constexpr int64_t kPrintedCharsPerStep = 2;
// Sounds decoded whole into memory: bytes of sound a step.
constexpr int64_t kDecodedSoundBytesPerStep = 4;
// A file opened and read through the pack layer (the system calls of opening,
// probing and closing it), and its bytes read.
constexpr int64_t kFileOpenSteps = 500;
constexpr int64_t kReadBytesPerStep = 64;
// A music file opened as a stream: its decoder's set-up.
constexpr int64_t kStreamOpenSteps = 1000;
// An effect file: its bytes parsed, and each emitter made (its sprite and
// mask looked for, its settings read).
constexpr int64_t kEffectBytesPerStep = 4;
constexpr int64_t kEmitterSteps = 600;
// Names 'parse' builds from its pattern: characters a step.
constexpr int64_t kBuiltCharsPerStep = 32;
// A save written (the player's files encoded, written and flushed) and a link
// opened (a process started): whole steps each. A run writes at most
// kRunSaveLimit saves; a link opens once for each press of the player's.
constexpr int64_t kSaveSteps = 20000;
constexpr int kRunSaveLimit = 4;
constexpr int64_t kLinkSteps = 20000;

} // namespace Lumo
