// Small operations the command families share: number conversions that never
// leave the int range, a statement's words as numbers, the two-digit texts of
// composed names, condition chains, the jumps of block words and the
// inventory list.
#pragma once

#include <string>

namespace Lumo {

class Quest;
struct QuestObject;
struct QuestString;

// Toward zero; NaN gives 0 and values past the int range its nearest end.
int TruncateToInt(double value);
// Nearest integer, ties to even; clamped like TruncateToInt.
int RoundToInt(double value);
double ClampDouble(double value, double low, double high);
// "0%d" below 10 (so -5 gives "0-5"), else "%d".
std::string FormatTwoDigits(int n);
// The last two decimal digits, always two characters.
std::string FormatLastTwoDigits(unsigned n);
bool IsStringVariableName(const std::string& word);
// Whether the segment from point 0 to point 1 and the one from point 2 to
// point 3 cross strictly: touching ends and parallel segments do not.
bool SegmentsCross(const double x[4], const double y[4]);

// The statement's word at the index as a number, read by GetDoubleParam or
// GetIntParam (0 after the resolver's error).
double DoubleWord(Quest& quest, int index);
int IntWord(Quest& quest, int index);

// Whether the first count entries of the table hold the text; the walk is
// charged to the quest's run.
bool Holds(Quest& quest, const std::string* table, int count, const std::string& text);

// The condition words from quest.mWords[first] to [count - 1], joined left
// to right by "and" and "or". Two words without a connector between them
// report missingJoin and keep the value. With shortCircuit a false value
// followed by "and" ends the chain at once. No words: false.
bool CheckConditionChain(Quest& quest, int first, int count, const char* missingJoin, bool shortCircuit);

// The block partner of the running statement (mBlockPartners at
// mStatementStart) when the statement is the runner's own and has one;
// otherwise reports that the block word cannot jump here and gives false.
bool FindBlockPartner(Quest& quest, int* partner);

// The string record FindString gives for the word (the placeholder for a
// name that names nothing); never null, like Quest::FindObjRecord.
QuestString& StringRecord(Quest& quest, const std::string& word);
// The string a '$' word names; null after the lookup's report when there is none.
QuestString* StringNamed(Quest& quest, const std::string& word);
// The object find_obj gives for the word; null after its report when there is none.
QuestObject* ObjectNamed(Quest& quest, const std::string& word);

// The quest's inventory list.
bool InInventoryList(const Quest& quest, const QuestObject* object);
// Appends the object unless it is there; false when it was there already.
bool AppendToInventory(Quest& quest, QuestObject* object);
// Removes the object; later entries move up.
void RemoveFromInventory(Quest& quest, const QuestObject* object);

// Forgets the last mouse press (the object held at it and the grab offset),
// as an input lock does.
void ResetPressTracking(Quest& quest);

} // namespace Lumo
