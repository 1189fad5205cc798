// What the words that draw into scene pictures share: new pictures the quest
// owns through its bitmap table, the changed flag that keeps a drawn-on
// picture from being shared by a later load, and the check that an object has
// a picture to work on.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/Rect.h"

namespace Lumo {

class DDImage;
class Quest;
struct QuestBitmap;
struct QuestObject;

// Whether a word may make a picture of the size: no larger than the largest
// picture file the game reads. Otherwise reports the word and the size.
bool PictureSizeAllowed(Quest& quest, const char* word, int64_t width, int64_t height);
// A blank picture of the size, made for the game's display when it has one.
DDImage* NewPicture(Quest& quest, int width, int height);
// Appends an entry for a picture the quest made (so that unloading frees it).
// When the table is full: the bitmap table's warning, the picture deleted and null.
QuestBitmap* RegisterPicture(Quest& quest, DDImage* picture, const std::string& name, bool changed);
// The object's entry, when it has one, stays with this picture from now on.
void MarkPictureChanged(QuestObject& object);
// The part of the rectangle (x, y, w, h) inside a picture of the size, worked
// out in 64 bits so that no script's numbers overflow; empty when none.
Rect ClipToPicture(int x, int y, int w, int h, int width, int height);
// True when the object has a picture; otherwise reports that the word needs one.
bool HasPicture(Quest& quest, const QuestObject& object, const char* word);

} // namespace Lumo
