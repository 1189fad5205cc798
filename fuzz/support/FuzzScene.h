// The scene side of the quest fuzz targets: the fuzz quest loaded afresh from
// its folder (a start-up script that puts the folder's picture on a few
// objects, and the main script the target gives), then frames with a draw
// onto a screen picture and the player's mouse and keys through the widget
// manager. Each frame has a budget of statements; the tables are checked
// after every step.
#pragma once

#include "FuzzQuest.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/user/win32_user.h"

#include <cstdint>
#include <string>

namespace FuzzScene {

// Statement work per frame and per start-up (see BudgetQuest): a scene's
// frame runs a few hundred statements.
constexpr long kBudget = 3000;

// Objects showing the picture, all inside the top left 320 x 240 of the
// screen, which is what is drawn (drawing is the slow part of a frame): still, scaled, turned, hinted, in a group, one
// inside another; a counter, a string, a list, a timer and a reference; and
// the places every scene has.
inline const char kInit[] =
    "[load pic] [tport pic 20 20]\n"
    "[load pic as twin] [tport twin 120 40] [rescale twin 2 3]\n"
    "[load pic as turned] [tport turned 220 120] [rotate turned 30] [use_alpha_mask turned]\n"
    "[load pic as small] [tport small 260 200] [rescale small 0.5 0.5] [set_parent small twin]\n"
    "[load pic as strip] [tport strip 20 160] [animate strip 2] [play_anim strip 5 looped]\n"
    "[make_group gang] [set_group pic gang] [set_group twin gang]\n"
    "[load_hint pic as hints] [set_hint turned hints] [set_hint strip hints]\n"
    "[make box] [tport box 250 20]\n"
    "[make_counter score 3]\n"
    "[$line \"Fuzz\"]\n"
    "[make_list bag]\n"
    "[timer tick 5]\n"
    "[note started]\n";

struct Screen {
    Lumo::MemoryImage mImage;
    Screen() { mImage.Create(320, 240); }
};

inline Screen& GetScreen()
{
    static Screen* screen = new Screen();
    return *screen;
}

// Error boxes are answered OK (a cancelled box empties the script), unless
// the input ends in a control byte other than a line's end: its bits then
// choose the boxes that are cancelled.
inline uint32_t Answers(const uint8_t* data, size_t size)
{
    uint8_t last = size > 0 ? data[size - 1] : '\n';
    if (last >= 0x20 || last == '\n' || last == '\r' || last == '\t')
        return 0;
    return last * 0x01010101u;
}

// The tables stay inside their capacities; nothing points past them.
inline void Check(FuzzQuest::World& world)
{
    const Lumo::Quest& q = *world.mQuest;
    const FuzzQuest::App& app = *world.mApp;
    auto within = [](int count, int capacity) { return count >= 0 && count <= capacity; };
    if (!within(q.mObjectCount, Lumo::kQuestObjectCapacity) || !within(q.mBitmapCount, Lumo::kQuestBitmapCapacity) ||
        !within(q.mSoundCount, Lumo::kQuestSoundCapacity) || !within(q.mTimerCount, Lumo::kQuestTimerCapacity) ||
        !within(q.mListCount, Lumo::kQuestListCapacity) || !within(q.mStringCount, Lumo::kQuestStringCapacity) ||
        !within(q.mReferenceCount, Lumo::kQuestReferenceCapacity) ||
        !within(q.mMessageCount, Lumo::kQuestMessageCapacity) || !within(q.mNoteCount, Lumo::kQuestNoteCapacity) ||
        !within(q.mInventoryCount, Lumo::kQuestObjectCapacity) || !within(app.mSaveCount, Lumo::kSaveCapacity) ||
        !within(app.mCounterCount, Lumo::kCounterCapacity) || !within(app.mInventoryCount, Lumo::kInventoryCapacity))
        abort();
    if (q.mRunDepth != 0 || q.mJumpPosition > int(q.mScript.size()))
        abort();
    if (q.mHeldObject < -1 || q.mHeldObject >= q.mObjectCount)
        abort();
    for (int i = 0; i < q.mObjectCount; i++) {
        const Lumo::QuestObject* o = q.mObjZBuf[i];
        if (o && (o < q.mObjects || o >= q.mObjects + Lumo::kQuestObjectCapacity))
            abort();
    }
}

// Loads the quest folder afresh with the main script given; the start-up
// script runs to its end.
inline void Restart(const std::string& game)
{
    FuzzQuest::World& world = FuzzQuest::Get();
    FuzzQuest::BudgetQuest& quest = *world.mQuest;
    FuzzQuest::ResetGame(world);
    FuzzQuest::WriteFile("init.scr", reinterpret_cast<const uint8_t*>(kInit), sizeof kInit - 1);
    FuzzQuest::WriteFile("game.scr", reinterpret_cast<const uint8_t*>(game.data()), game.size());
    const std::string folder = quest.mFolder;
    quest.SetVisible(false);
    quest.Unload();
    quest.Reset();
    quest.mBudget = kBudget;
    quest.LoadQuest(nullptr, folder);
    quest.SetVisible(true);
    Check(world);
}

// The start of a target's input: false for an input past 16 KiB (left
// alone); else the error boxes answered as the input says and the quest
// loaded afresh with the main script given.
inline bool Begin(const uint8_t* data, size_t size, const std::string& game)
{
    if (size > 1 << 14)
        return false;
    FuzzQuest::Get().mAnswers = Answers(data, size);
    Restart(game);
    return true;
}

// A point on the screen from one byte: below 128 one of the objects (its
// middle, moved a little), else a grid over the drawn part and a little past it.
inline void Point(uint8_t at, int& x, int& y)
{
    const Lumo::Quest& q = *FuzzQuest::Get().mQuest;
    if (at < 128 && q.mObjectCount > 1) {
        const Lumo::QuestObject& o = q.mObjects[1 + at % (q.mObjectCount - 1)];
        double cx = (o.mCorners[0].x + o.mCorners[2].x) / 2;
        double cy = (o.mCorners[0].y + o.mCorners[2].y) / 2;
        int jitter = (at / 8) % 5 - 2;
        x = (cx > -1e6 && cx < 1e6 ? int(cx) : 0) + jitter * 9;
        y = (cy > -1e6 && cy < 1e6 ? int(cy) : 0) + jitter * 5;
        return;
    }
    x = (at & 15) * 22 - 10;
    y = ((at >> 4) & 7) * 36 - 10;
}

inline void Frame(float step)
{
    FuzzQuest::World& world = FuzzQuest::Get();
    world.mQuest->mBudget = kBudget;
    world.mApp->mUpdateCount++;
    world.mQuest->UpdateF(step);
    Check(world);
}

inline void Draw()
{
    Lumo::Graphics g(&GetScreen().mImage);
    FuzzQuest::Get().mQuest->Draw(&g);
    Check(FuzzQuest::Get());
}

// One step of the player or the clock:
//   f, F, T  a frame of 1, 40 or 2000 ticks     d  a draw
//   m        the pointer to the point           c, r, w  a left, right or middle click
//   D, U     the left button down or up         k, K  a key's character, a key down and up
//   x        the pointer leaves the window
inline void Step(char op, uint8_t arg)
{
    FuzzQuest::World& world = FuzzQuest::Get();
    Lumo::WidgetManager& manager = *world.mApp->mWidgetManager;
    world.mQuest->mBudget = kBudget;
    int x = 0, y = 0;
    Point(arg, x, y);
    switch (op) {
    case 'f':
        Frame(1.0f);
        return;
    case 'F':
        Frame(40.0f);
        return;
    case 'T':
        Frame(2000.0f);
        return;
    case 'd':
        Draw();
        return;
    case 'm':
        manager.MouseMove(x, y);
        break;
    case 'c':
    case 'r':
    case 'w': {
        int code = op == 'c' ? 1 : op == 'r' ? -1 : 3;
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, code);
        manager.MouseUp(x, y, code);
        break;
    }
    case 'D':
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, 1);
        break;
    case 'U':
        manager.MouseUp(x, y, 1);
        break;
    case 'k':
        manager.KeyChar(char(arg));
        break;
    case 'K':
        manager.KeyDown(arg);
        manager.KeyUp(arg);
        break;
    case 'x':
        manager.MouseExit();
        break;
    default:
        return;
    }
    Check(world);
}

} // namespace FuzzScene
