// What the hint word, the hint matrix and the timed hints share: the hint
// object, its members refilled from the matrix and the members a hint may
// point at.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

class Quest;
struct QuestObject;

// At most this many visible members are collected for a timed hint.
constexpr int kHintCandidateLimit = 200;

// The hint object's record; null when there is none (or the index is not an object).
QuestObject* HintObjectRecord(Quest& q);
// The hint object index, also as the shell sees it (the panel's no-hint flap).
void SetHintObject(Quest& q, int index);

// Empties the hint object's members and refills them from the first cell,
// in row order, whose done bit is clear; each member's display name goes to
// the string "$hint_object_name_NN". The hint mode becomes 0 (any) for a
// separated cell, else 1 (all). False, leaving the members empty, when no row
// has an open cell. A cell holds any number of objects; only the first 200
// (the member table's size) become members.
bool FillHintFromMatrix(Quest& q, QuestObject& hint);

// The indices of the hint object's members that are visible (or, with
// hintShown, marked to be hinted while hidden), in member order, at most
// kHintCandidateLimit.
std::vector<int> HintCandidates(const Quest& q, const QuestObject& hint, bool hintShown);

// The mini-games that show hints of their own: the hint object named
// "MG_MATCH3_HINT" or "MG_SQUIDGE_HINT" is handed over; true when it was one of them.
bool HandHintToMiniGame(Quest& q, QuestObject& hint);

} // namespace Lumo
