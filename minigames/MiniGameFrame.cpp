/*
 * Shared handler bodies, setting checks and picture helpers that mini-game widgets call, with no
 * state of their own kept between calls. Input functions test the panel or quest pointer and pass
 * the event on, dropping it when neither can take it. The setting checks are silent when a value
 * fits; otherwise they raise a script error on the current quest through MGRefuse and return
 * false, so a caller only has to return. Code that needs the engine's own Quest type gets it from
 * MGCurrentQuest and copes with null.
 */
#include "minigames/MiniGameFrame.h"

#include <cmath>

#include "app/Common.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/MemoryImage.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

Quest* MGCurrentQuest(GameApp* app)
{
    // dynamic_cast accepts a null pointer, so an absent quest needs no test of its own.
    return dynamic_cast<Quest*>(app->mQuest);
}

bool MGQuestVisible(GameApp* app)
{
    return app->mQuest && app->mQuest->mVisible;
}

void MGForwardMouseMove(GameApp* app, int x, int y)
{
    Quest* quest = MGCurrentQuest(app);
    if (quest && quest->TutorialTipActive())
        quest->MouseMove(x, y);
    else if (app->mMainPanel)
        app->mMainPanel->MouseMove(x, y);
}

void MGPanelMouseMove(GameApp* app, int x, int y)
{
    if (app->mMainPanel)
        app->mMainPanel->MouseMove(x, y);
}

void MGPanelMouseDown(GameApp* app, int x, int y, int button, int clickCount)
{
    if (app->mMainPanel)
        app->mMainPanel->MouseDown(x, y, button, clickCount);
}

void MGPanelMouseUp(GameApp* app, int x, int y, int button, int clickCount)
{
    if (app->mMainPanel)
        app->mMainPanel->MouseUp(x, y, button, clickCount);
}

void MGQuestMouseDown(GameApp* app, int x, int y, int button, int clickCount)
{
    if (app->mQuest)
        app->mQuest->MouseDown(x, y, button, clickCount);
}

void MGQuestMouseUp(GameApp* app, int x, int y, int button, int clickCount)
{
    if (app->mQuest)
        app->mQuest->MouseUp(x, y, button, clickCount);
}

// Each event is routed by its own position, so a press and its release can reach different widgets
// when the pointer crosses the HUD's edge in between.
void MGHudOrQuestMouseDown(GameApp* app, int x, int y, int button, int clickCount)
{
    if (app->mMainPanel && app->mMainPanel->IsOverHud(x, y))
        app->mMainPanel->MouseDown(x, y, button, clickCount);
    else if (app->mQuest)
        app->mQuest->MouseDown(x, y, button, clickCount);
}

void MGHudOrQuestMouseUp(GameApp* app, int x, int y, int button, int clickCount)
{
    if (app->mMainPanel && app->mMainPanel->IsOverHud(x, y))
        app->mMainPanel->MouseUp(x, y, button, clickCount);
    else if (app->mQuest)
        app->mQuest->MouseUp(x, y, button, clickCount);
}

void MGDragAsMove(Widget* game, int x, int y)
{
    game->MouseMove(x, y);
}

void MGPanelMouseDrag(GameApp* app, int x, int y)
{
    if (app->mMainPanel)
        app->mMainPanel->MouseDrag(x, y);
}

void MGHideWithQuest(MiniGameWidget* game)
{
    // This only hides: when the quest widget is shown again, the game stays hidden until something
    // else shows it.
    if (!MGQuestVisible(game->mApp))
        game->mVisible = false;
}

bool MGMouseButtonDown(GameApp* app, int button)
{
    // The range is tested before the shift, because shifting by a negative count is undefined.
    // Button 1 then tests the mask 1 << 1 = 2.
    if (button < 0 || button > 2 || !app->mWidgetManager)
        return false;
    return (app->mWidgetManager->mDownButtons & (1 << button)) != 0;
}

void MGStopShape(MiniGameWidget* game, const char* note, bool forgetAlways, bool handCursor)
{
    GameApp* app = game->mApp;
    // Hiding comes before anything that needs a quest, so a Stop without one still takes the game
    // off the screen.
    game->mVisible = false;
    if (note && (forgetAlways || MGQuestVisible(app)))
        if (Quest* quest = MGCurrentQuest(app))
            quest->RemoveNote(note);
    if (handCursor)
        app->SetCursor(CURSOR_HAND);
}

void MGRefuse(GameApp* app, const std::string& text)
{
    if (Quest* quest = MGCurrentQuest(app))
        quest->ScriptError(text);
}

namespace {

// The common tail of the three number checks: the caller has already judged the value and passes
// the verdict in fits, while what completes the sentence of the error.
bool SettingFits(GameApp* app, const char* word, double value, bool fits, const char* what)
{
    if (fits)
        return true;
    MGRefuse(app, FormatString("%s %g: the value must be %s", word, value, what));
    return false;
}

} // namespace

bool MGAboveZero(GameApp* app, const char* word, double value)
{
    // Infinity would pass value > 0.0, so isfinite has to rule it out; NaN fails both tests.
    return SettingFits(app, word, value, std::isfinite(value) && value > 0.0, "a number above 0");
}

bool MGNotBelowZero(GameApp* app, const char* word, double value)
{
    return SettingFits(app, word, value, std::isfinite(value) && value >= 0.0, "a number not below 0");
}

bool MGFinite(GameApp* app, const char* word, double value)
{
    return SettingFits(app, word, value, std::isfinite(value), "a finite number");
}

// The test multiplies rather than divides, so the speed is a divisor only in the error text. Speed
// 0.01 over a distance of 90 covers 0.01 * 6000 = 60 in a minute and is refused, with 90 / 0.01 /
// 100 = 90 seconds and a least speed of 90 / 6000 = 0.015 in the message.
bool MGMoveWithinAMinute(GameApp* app, const char* word, double speed, double distance, const char* move)
{
    // A hair of slack for speeds written in decimals that land on the minute.
    if (distance <= speed * kMGLongestMove * (1.0 + 1e-9))
        return true;
    MGRefuse(app, FormatString("%s %g: %s would take %.0f seconds, longer than a minute; the value must be at least %g",
                               word, speed, move, distance / speed / 100.0, distance / kMGLongestMove));
    return false;
}

bool MGTimeWithinAMinute(GameApp* app, const char* word, double ticks, const char* what)
{
    // Only the upper limit is tested, so zero and negative times pass and have to be caught by the
    // caller.
    if (ticks <= kMGLongestMove)
        return true;
    MGRefuse(app, FormatString("%s %g: %s would take %.0f seconds, longer than a minute; the value must be at most %g",
                               word, ticks, what, ticks / 100.0, kMGLongestMove));
    return false;
}

bool MGRequiredPicture(GameApp* app, const std::string& name, Image*& picture)
{
    // Cleared first, so that every failing return leaves the caller with null and not with an old
    // picture.
    picture = nullptr;
    Quest* quest = MGCurrentQuest(app);
    if (!quest)
        return false;
    const int slot = quest->find_obj(name);
    if (slot <= 0 || slot >= kPlaceholderSlot)
        return false;
    picture = quest->mObjects[slot].mImage;
    if (!picture) {
        quest->ScriptError(FormatString("Object %s has no picture", name.c_str()));
        return false;
    }
    return true;
}

void MGTakeShapeAlpha(MemoryImage* image, Image* shape)
{
    const int w = image->mWidth, h = image->mHeight;
    uint32_t* bits = image->GetBits();
    MemoryImage* picture = dynamic_cast<MemoryImage*>(shape);
    const uint32_t* alpha = picture ? picture->GetBits() : nullptr;
    const int sw = picture ? picture->mWidth : 0;
    const int sh = picture ? picture->mHeight : 0;
    for (int y = 0; y < h; y++) {
        // Each picture is stepped by its own width, as the two may differ in size. The cast makes
        // the row offset a size_t product, which an int could overflow.
        uint32_t* row = bits + (size_t)y * w;
        const uint32_t* from = (alpha && y < sh) ? alpha + (size_t)y * sw : nullptr;
        for (int x = 0; x < w; x++) {
            // A work pixel 0xFF102030 under a shape pixel 0x80FFFFFF becomes 0x80102030; past the
            // shape's right or bottom edge it becomes 0x00102030.
            const uint32_t a = (from && x < sw) ? (from[x] & 0xFF000000u) : 0u;
            row[x] = (row[x] & 0x00FFFFFFu) | a;
        }
    }
}

int MGWidth(const Image* picture)
{
    return picture ? picture->mWidth : 0;
}

int MGHeight(const Image* picture)
{
    return picture ? picture->mHeight : 0;
}

void MGPost(GameApp* app, const std::string& message)
{
    if (Quest* quest = MGCurrentQuest(app))
        quest->AddMessage(message);
}

} // namespace Lumo
