#include "minigames/MiniGameFrame.h"

#include <cmath>

#include "app/Common.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/Transform.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

Quest* MGCurrentQuest(GameApp* app)
{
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

void MGQuestMouseDown(GameApp* app, int x, int y, int button, int clickCount)
{
    if (app->mQuest)
        app->mQuest->MouseDown(x, y, button, clickCount);
}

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
    if (!MGQuestVisible(game->mApp))
        game->mVisible = false;
}

bool MGMouseButtonDown(GameApp* app, int button)
{
    if (button < 0 || button > 2 || !app->mWidgetManager)
        return false;
    return (app->mWidgetManager->mDownButtons & (1 << button)) != 0;
}

void MGStopShape(MiniGameWidget* game, const char* note, bool forgetAlways, bool handCursor)
{
    GameApp* app = game->mApp;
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

bool MGRequiredPicture(GameApp* app, const std::string& name, Image*& picture)
{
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
        uint32_t* row = bits + (size_t)y * w;
        const uint32_t* from = (alpha && y < sh) ? alpha + (size_t)y * sw : nullptr;
        for (int x = 0; x < w; x++) {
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

void MGDrawSpinningBall(Graphics* g, Image* ball, double x, double y, double angle)
{
    if (!ball)
        return;
    Transform t;
    t.RotateDeg((float)angle);
    t.Translate((float)x, (float)y);
    g->DrawImageTransformF(ball, t, 0.0f, 0.0f);
}

void MGTurnAtEdges(GameApp* app, const int field[4], double x, double y, int hw, int hh, double& vx, double& vy,
                   const MGEdgeMessages& messages)
{
    if (x > field[2] - hw) {
        MGPost(app, messages.mRight);
        vx = -std::fabs(vx);
    }
    if (x < field[0] + hw) {
        MGPost(app, messages.mLeft);
        vx = std::fabs(vx);
    }
    if (y < field[1] + hh) {
        MGPost(app, messages.mTop);
        vy = std::fabs(vy);
    }
    if (y > field[3] - hh) {
        MGPost(app, messages.mBottom);
        vy = -std::fabs(vy);
    }
}

int MGBallPieces(float step, double speed, double reach)
{
    // Bounded also for a velocity set past the fastest ball or a long step.
    constexpr int kMostPieces = 1024;
    const double travel = std::fabs(speed) * std::fabs((double)step);
    if (!(travel > 0.0) || !(reach > 0.0))
        return 1;
    const double pieces = std::ceil(travel / reach);
    return pieces < 1.0 ? 1 : pieces > kMostPieces ? kMostPieces : (int)pieces;
}

double MGBounceAngle(double angle)
{
    const double band = 75.0 * 3.1415927 / 180.0;
    if (std::fabs(std::cos(angle)) >= std::cos(band))
        return angle;
    return std::sin(angle) < 0.0 ? -band : band;
}

namespace {

constexpr double kSqrt3 = 1.7320508075688772;

bool Overlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh)
{
    return bx < ax + aw && by < ay + ah && ax < bx + bw && ay < by + bh;
}

} // namespace

bool MGBallTouches(double px, double py, int hw, int hh, int x, int y, int w, int h)
{
    return Overlap((int)(px - hw), (int)py, 2 * hw, 1, x, y, w, h) ||
           Overlap((int)px, (int)(py - hh), 1, 2 * hh, x, y, w, h) ||
           Overlap((int)(px - hw / 2), (int)(py - hh * kSqrt3 / 2), hw, (int)(hh * kSqrt3), x, y, w, h) ||
           Overlap((int)(px - hh * kSqrt3 / 2), (int)(py - hh / 2), (int)(hw * kSqrt3), hh, x, y, w, h);
}

} // namespace Lumo
