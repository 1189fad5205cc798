// What the fifteen mini-game widgets share: the handler bodies that several
// classes use as their own, the common shape of a Stop, and the refusal of a
// Start whose settings or scene cannot make a game.
//
// A running game covers the screen, so the events it does not need itself go
// on to the heads-up panel or to the current quest, with the coordinates
// unchanged (every game lies at (0, 0)).
#pragma once

#include "game/seams/MiniGameWidget.h"

#include <string>

namespace Lumo {

class Image;
class MemoryImage;
class Quest;
class Widget;

// The current quest as the engine's quest; null when there is none (or it is
// another kind, as in the shell's own tests).
Quest* MGCurrentQuest(GameApp* app);
// Whether the current quest widget is shown.
bool MGQuestVisible(GameApp* app);

// Moves go to the quest while its tutorial tip is up, else to the panel.
void MGForwardMouseMove(GameApp* app, int x, int y);
void MGPanelMouseMove(GameApp* app, int x, int y);
void MGPanelMouseDown(GameApp* app, int x, int y, int button, int clickCount);
void MGPanelMouseUp(GameApp* app, int x, int y, int button, int clickCount);
void MGQuestMouseDown(GameApp* app, int x, int y, int button, int clickCount);
void MGQuestMouseUp(GameApp* app, int x, int y, int button, int clickCount);
// The press or release goes to the panel when it is over the HUD, else to
// the quest.
void MGHudOrQuestMouseDown(GameApp* app, int x, int y, int button, int clickCount);
void MGHudOrQuestMouseUp(GameApp* app, int x, int y, int button, int clickCount);
// A drag is the game's own move.
void MGDragAsMove(Widget* game, int x, int y);
void MGPanelMouseDrag(GameApp* app, int x, int y);
// The update of the games whose motions run from their drawing: hidden while
// the quest widget is hidden, nothing else.
void MGHideWithQuest(MiniGameWidget* game);

// Whether the mouse button (0 left, 1 right, 2 middle) is held, as far as
// the input the widget manager dispatched tells (so a recorded game replays).
bool MGMouseButtonDown(GameApp* app, int button);

// The common Stop: hide; forget the note (none when null) while the quest
// widget is visible, or in any case when asked; cursor 1 when asked.
void MGStopShape(MiniGameWidget* game, const char* note, bool forgetAlways, bool handCursor);

// A Start refused: one non-fatal script error naming what was wrong. The
// caller leaves the widget hidden and adds no note.
void MGRefuse(GameApp* app, const std::string& text);
// A setting named by its script word that a game moves or counts by: a
// speed must be a number above 0, a time one not below 0, any other number
// finite. False after one script error naming the word and the value; Start
// then refuses, and a setter called while the game runs keeps the old value.
bool MGAboveZero(GameApp* app, const char* word, double value);
bool MGNotBelowZero(GameApp* app, const char* word, double value);
bool MGFinite(GameApp* app, const char* word, double value);
// The longest one move of a game may take, in update ticks of the game's
// clock (100 a second): a minute. A game slower than that cannot be played.
constexpr double kMGLongestMove = 6000.0;
// Whether one move of `distance` (in the setting's units) at the speed (per
// update tick) ends within a minute; false after one script error naming the
// word, the value and the move ("a quarter turn").
bool MGMoveWithinAMinute(GameApp* app, const char* word, double speed, double distance, const char* move);
// Whether a time (in update ticks) is at most a minute; false after one
// script error naming the word, the value and what takes that time.
bool MGTimeWithinAMinute(GameApp* app, const char* word, double ticks, const char* what);
// The picture of a scene object a game requires, looked up with find_obj:
// false when the lookup reported the name missing (that box is the one
// error) or, with its own error, when the object has no picture.
bool MGRequiredPicture(GameApp* app, const std::string& name, Image*& picture);
// Each pixel of the work image takes the alpha of the shape picture's pixel at
// the same place, its colour kept; clear where the shape has no pixel (or is
// not a picture in memory).
void MGTakeShapeAlpha(MemoryImage* image, Image* shape);

// The width and height of a game's picture; 0 without one.
int MGWidth(const Image* picture);
int MGHeight(const Image* picture);
// A message posted to the current quest.
void MGPost(GameApp* app, const std::string& message);

} // namespace Lumo
