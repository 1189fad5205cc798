// The statement prefixes that run the rest of their statement ("once" and
// the repetition "3x"), and the words that put an object on the pointer,
// release it, and pick items up: a flight into the next inventory slot, or a
// hint charge flying into the heads-up panel.
#include "quest/Quest.h"

#include "app/Common.h"
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/particles/ParticleSystem.h"
#include "quest/script/StatementWords.h"

#include <algorithm>

namespace Lumo {

namespace {

// Runs the rest of the statement, then blanks the statement's first character
// in the loaded script so that later passes find an empty word 0. Only the
// runner's own statement is blanked, and only while the script it came from
// is still loaded: a composed or delayed statement, or one whose rest loaded
// another script or emptied it, just runs.
bool OncePrefix(Quest& q, int)
{
    const std::string text = q.mStatementText ? *q.mStatementText : std::string();
    const bool own = q.mInScriptStatement;
    const int start = q.mStatementStart;
    const unsigned loads = q.mScriptLoads;
    bool result = q.Execute(text.size() > 5 ? text.substr(5) : std::string());
    if (own && loads == q.mScriptLoads && start >= 0 && size_t(start) < q.mScript.size() &&
        q.mScript.compare(size_t(start), text.size(), text) == 0)
        q.mScript[size_t(start)] = ' ';
    return result;
}

// Counts the run's statements where no run counts them (a composed statement
// run by program code).
class RepeatRun {
public:
    explicit RepeatRun(Quest& q) : mQuest(q), mOwn(!q.InRun())
    {
        if (mOwn)
            q.StartRunBounds();
        q.mRunDepth++;
    }
    ~RepeatRun() { mQuest.mRunDepth--; }
    RepeatRun(const RepeatRun&) = delete;
    RepeatRun& operator=(const RepeatRun&) = delete;

private:
    Quest& mQuest;
    bool mOwn;
};

// "Nx rest": the rest runs N times with the query string 01, 02...; a run that
// starts a block skip ends the loop. Each pass counts toward the run's
// statement limit.
bool Repeat(Quest& q, int)
{
    const std::string text = q.mStatementText ? *q.mStatementText : std::string();
    bool inQuotes = false;
    int depth = 0;
    const size_t end = FindStatementWordEnd(text, 0, inQuotes, depth);
    const std::string rest = end < text.size() ? text.substr(end + 1) : std::string();
    const std::string& word = q.mWords[0];
    int n = 0;
    q.GetIntParam(word.substr(0, word.size() - 1), n);
    const std::string query = q.mQuery;
    const std::string skipTarget = q.mSkipTarget;
    RepeatRun run(q);
    bool result = true;
    for (int i = 1; i <= n; i++) {
        if (!q.CountRunStatement() || !q.SpendWork(1)) {
            result = false;
            break;
        }
        q.mQuery = FormatTwoDigits(i);
        if (!q.Execute(rest) || q.mRunStopped) {
            result = false;
            break;
        }
        if (q.mSkipTarget != skipTarget)
            break;
    }
    q.mQuery = query;
    return result;
}

bool MultiUse(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 3))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    int partner = count == 3 ? q.find_obj(q.mWords[2]) : -1;
    object->mMultiUse = true;
    object->mUseValue = partner;
    return true;
}

bool Drop(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 1, 2))
        return true;
    if (count == 1 || q.find_obj(q.mWords[1]) == q.mHeldObject) {
        q.mHeldObject = -1;
        q.mHeldAtPress = -1;
    }
    return true;
}

bool Take(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 4))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    q.mHeldObject = int(object - q.mObjects);
    q.mHeldAtPress = q.mHeldObject;
    if (count == 2) {
        q.mGrabX = RoundToInt(q.mMouseX - object->mX);
        q.mGrabY = RoundToInt(q.mMouseY - object->mY);
    } else if (q.mWords[2] == "center") {
        q.mGrabX = object->mWidth / 2;
        q.mGrabY = object->mHeight / 2;
    } else {
        int dx = 0;
        q.GetIntParam(q.mWords[2], dx);
        q.mGrabX = dx;
        if (count == 4) {
            int dy = 0;
            q.GetIntParam(q.mWords[3], dy);
            q.mGrabY = dy;
        }
    }
    q.mHeldScale = object->mEffScaleX;
    return true;
}

// The optional scale, dx and dy from word 4 on.
struct FlightStart {
    double mScale = 1.0;
    double mDX = 0.0;
    double mDY = 0.0;
};

FlightStart ReadFlightStart(Quest& q, int count)
{
    FlightStart start;
    if (count > 4)
        q.GetDoubleParam(q.mWords[4], start.mScale);
    if (count > 5)
        q.GetDoubleParam(q.mWords[5], start.mDX);
    if (count > 6)
        q.GetDoubleParam(q.mWords[6], start.mDY);
    return start;
}

// The item's flight from the scene object's place (plus the offset) through
// the game's middle point to (tx, ty): a parabola that passes the start at
// u = 1, the middle point at u = 0 and the target at u = -1.
void AimFlight(Quest& q, const QuestObject& scene, QuestObject& item, const FlightStart& start, double tx, double ty)
{
    double px = scene.mX + start.mDX;
    double py = scene.mY + start.mDY;
    if (scene.mParent >= 0 && scene.mParent < kQuestObjectCapacity) {
        px += q.mObjects[scene.mParent].mX;
        py += q.mObjects[scene.mParent].mY;
    }
    const GameConfig& config = q.mApp->mConfig;
    const double mx = config.in_mid_x, my = config.in_mid_y;
    item.mPickAX = (px + tx - 2.0 * mx) / 2.0;
    item.mPickBX = (px - tx) / 2.0;
    item.mPickCX = mx;
    item.mPickAY = (py + ty - 2.0 * my) / 2.0;
    item.mPickBY = (py - ty) / 2.0;
    item.mPickCY = my;
    item.mX = px;
    item.mY = py;
    item.mPickStartScale = start.mScale;
    item.mScaleX = start.mScale;
    item.mScaleY = start.mScale;
}

bool PickUp(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("Not enough data for picking up");
        return true;
    }
    if (count <= 3) {
        q.mWords[2] = "as";
        q.mWords[3] = q.mWords[1];
    } else if (q.mWords[2] != "as") {
        q.ScriptError("There should be 'as' in 'pick_up' command");
        return true;
    }
    QuestObject& scene = *q.FindObjRecord(q.mWords[1]);
    QuestObject& item = *q.FindObjRecord(q.mWords[3]);
    const FlightStart start = ReadFlightStart(q, count);
    // A double click never picks an item twice.
    if (scene.mInInventory || !scene.mVisible || scene.mPickCountdown > 0.0)
        return true;
    GameApp& app = *q.mApp;
    const double flight = app.mConfig.in_all_time;
    if (&scene != &item) {
        scene.mPickCountdown = flight;
        scene.mInInventory = false;
        RemoveFromInventory(q, &scene);
        item.mPickCountdown = flight;
    } else {
        item.mPickCountdown = flight - app.mConfig.in_fade_time;
    }
    item.mInInventory = true;
    AppendToInventory(q, &item);
    app.PlaySample(SOUND_FIND);
    q.LayoutInventory();

    // The next slot after the items that have settled; those still flying
    // are not counted, so two picked in one frame aim at one slot.
    int settled = 0;
    for (int i = 0; i < q.mObjectCount && i < kQuestObjectCapacity; i++) {
        const QuestObject& o = q.mObjects[i];
        if (o.mVisible && o.mInInventory && o.mPickCountdown == 0.0)
            settled++;
    }
    const Point& slot = q.mInventorySlots[std::min(settled, kInventorySlotCount - 1)];
    AimFlight(q, scene, item, start, slot.x, slot.y - item.mHeight / 2);

    if (HasParticles(item)) {
        item.mPsTimeLeft = item.mPsPlayTime;
        item.mParticles->Restart();
        item.mParticles->SetEmitting(false);
        item.mParticles->PrimeGeneration();
    }
    return true;
}

// A hint charge: the scene object vanishes while a copy of the hint object,
// kept by the game, flies into the heads-up panel, whose earlier charges
// move one place along. What the panel would count is checked before it is
// asked, so a refused statement never leaves it waiting for a charge that
// never arrives.
bool PickUpHint(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("Not enough data for picking up hint");
        return true;
    }
    if (q.mWords[2] != "as") {
        q.ScriptError("There should be 'as' in 'pick_up_hint' command");
        return true;
    }
    QuestObject& scene = *q.FindObjRecord(q.mWords[1]);
    QuestObject& hint = *q.FindObjRecord(q.mWords[3]);
    if (&scene == &hint) {
        q.ScriptError("Hint item on scene and hint item in inventory should be different");
        return true;
    }
    const FlightStart start = ReadFlightStart(q, count);
    GameApp& app = *q.mApp;
    const int carried = std::clamp(app.mInventoryCount, 0, kInventoryCapacity);
    if (scene.mInInventory || carried >= kInventoryCapacity || carried + 1 >= kSlotCapacity)
        return true;
    if (!app.mMainPanel || !app.mMainPanel->PickUpHint())
        return true;
    app.PlaySample(SOUND_HINT_ADD);

    const double flight = app.mConfig.in_all_time;
    scene.mPickCountdown = flight;
    scene.mInInventory = false;
    RemoveFromInventory(q, &scene);
    hint.mPickCountdown = flight;
    hint.mInInventory = true;
    q.LayoutInventory();

    const int halfHeight = hint.mHeight / 2;
    for (int j = 0; j < carried; j++) {
        QuestObject& record = app.mInventory[j];
        record.mSlotX = app.mHintSlots[carried - j].x;
        record.mSlotY = app.mHintSlots[carried - j].y - halfHeight;
    }
    const Point& place = app.mHintSlots[0];
    hint.mSlotX = place.x - hint.mWidth / 2;
    hint.mSlotY = place.y - halfHeight;
    AimFlight(q, scene, hint, start, hint.mSlotX, hint.mSlotY);
    hint.mCorners[0].x = hint.mX;
    hint.mCorners[0].y = hint.mY;

    if (HasParticles(hint)) {
        hint.mPsTimeLeft = hint.mPsPlayTime;
        hint.mParticles->SetEmitting(true);
        hint.mParticles->Restart();
        hint.mParticles->PrimeGeneration();
    }
    app.mInventory[carried].CopyFrom(hint);
    app.mInventoryCount = carried + 1;
    hint.mVisible = false;
    hint.mOpacity = 0.0;
    hint.mPickCountdown = 0.0;
    return true;
}

const CommandWord kWords[] = {
    {kOncePrefixShape, 110, OncePrefix},
    {kRepeatShape, 111, Repeat},
    {"multiuse", 104, MultiUse},
    {"drop", 105, Drop},
    {"take", 106, Take},
    {"pick_up", 107, PickUp},
    {"pick_up_hint", 108, PickUpHint},
};

} // namespace

CommandFamily HoldingCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
