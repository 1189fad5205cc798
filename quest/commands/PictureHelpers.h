// What the words that draw into scene pictures share: new pictures the quest
// owns through its bitmap table, the changed flag that keeps a drawn-on
// picture from being shared by a later load, and the check that an object has
// a picture to work on.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/Rect.h"
#include "quest/script/RunWork.h"

namespace Lumo {

class DDImage;
class Image;
class Quest;
struct QuestBitmap;
struct QuestObject;

// A picture a script's numbers size: what a screen can show (larger ones
// take about a second to draw).
constexpr int64_t kScriptPictureSide = 2048;

// Whether a word may make a picture of the size: at most kScriptPictureSide a
// side, and the scene's pictures (less the one it replaces, if any) stay
// within kScenePicturePixels, and the run has the work left to draw it.
// Otherwise reports the word and the size (or the run's bound).
bool PictureSizeAllowed(Quest& quest, const char* word, int64_t width, int64_t height,
                        const Image* replaced = nullptr);
// The pixels of the picture (0 without one).
int64_t PixelsOf(const Image* picture);
// A blank picture of the size, made for the game's display when it has one.
DDImage* NewPicture(Quest& quest, int width, int height);
// Appends an entry for a picture the quest made (so that unloading frees it).
// When the table is full: the bitmap table's warning, the picture deleted and null.
QuestBitmap* RegisterPicture(Quest& quest, DDImage* picture, const std::string& name, bool changed);
// Gives the object's new picture (that the word made) an entry: the object's
// own entry when it holds a picture an earlier word made that nothing else
// shows (the old picture is freed), else a new one as RegisterPicture.
QuestBitmap* ReplaceMadePicture(Quest& quest, QuestObject& object, DDImage* picture, const std::string& name,
                                bool changed);
// Whether the object's picture may be freed when a new one takes its place:
// the object's own entry holds it, and nothing else shows it (another object,
// a hit mask, the background, the game's inventory, a mini-game on the screen,
// which keeps the pictures it started with).
bool OwnsPictureAlone(const Quest& quest, const QuestObject& object);
// The object's entry, when it has one, stays with this picture from now on.
void MarkPictureChanged(QuestObject& object);
// The part of the rectangle (x, y, w, h) inside a picture of the size, worked
// out in 64 bits so that no script's numbers overflow; empty when none.
Rect ClipToPicture(int x, int y, int w, int h, int width, int height);
// True when the object has a picture; otherwise reports that the word needs one.
bool HasPicture(Quest& quest, const QuestObject& object, const char* word);

} // namespace Lumo
