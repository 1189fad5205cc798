// The words that attach particle effects to objects and play them, make a
// picture scroll inside its object, and turn a picture into an animation
// strip whose frames run by time or are set by hand.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "graphics/Image.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystem.h"
#include "quest/particles/ParticleZephroAPI.h"
#include "quest/script/RunWork.h"
#include "quest/script/ScriptPaths.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

// Every record that still points at the system lets it go: the game's
// inventory records and the quest's objects that borrow it.
void ReleaseBorrowers(Quest& q, const ::ParticleSystem* system)
{
    // Only records marked as borrowing are cleared. The owner's record has the mark off and is
    // left alone, as ReplaceParticles overwrites it afterwards. Pointer, mark and flag are reset
    // together, so that AttachedParticles finds no system there.
    auto release = [system](QuestObject& record) {
        if (record.mParticles == system && record.mParticlesBorrowed) {
            record.mParticles = nullptr;
            record.mParticlesBorrowed = false;
            record.mHasParticles = false;
        }
    };
    GameApp& app = *q.mApp;
    // Both counts are clamped to their array's capacity, so a negative or too large count can not
    // lead the loops outside the arrays.
    for (int i = 0; i < std::clamp(app.mInventoryCount, 0, kInventoryCapacity); i++)
        release(app.mInventory[i]);
    for (int i = 0; i < std::clamp(q.mObjectCount, 0, kQuestObjectCapacity); i++)
        release(q.mObjects[i]);
}

// Hands the system over to the object, which owns it from here on. The system it had is deleted if
// it was the object's own and merely let go if it was borrowed.
void ReplaceParticles(Quest& q, QuestObject& object, ::ParticleSystem* system)
{
    ::ParticleSystem* old = object.mParticles;
    // A borrowed system belongs to another record; deleting it here would leave that record with a
    // dangling pointer.
    if (old && !object.mParticlesBorrowed) {
        // This has to come before the delete, since the borrowers hold the same pointer and would
        // go on using freed memory.
        ReleaseBorrowers(q, old);
        old->Clear();
        delete old;
    }
    object.mParticles = system;
    object.mParticlesBorrowed = false;
    object.mHasParticles = true;
}

// Checks the statement, loads the effect within the work the run has left, charges for it, and
// only then swaps it into the object. The early returns come before the swap, so a statement that
// ends in one leaves the object's old effect in place.
bool AddPs(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Not enough data for adding particle system");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    std::string file = q.mWords[2];
    // Effect files are named from the game's data folder.
    if (!StaysInDataFolder("", file)) {
        // The path is refused before the disk is asked about it, so a name outside the data folder
        // is not even looked up.
        q.ScriptError(OutsideDataError(file, "'add_ps'"));
        return true;
    }
    if (!q.mApp->FileExists(file)) {
        q.ScriptError(FormatString("No such particle effect \"%s\"", file.c_str()));
        return true;
    }
    // Without offsets given, the offset is what leads from the object's first corner to the point
    // 400, 300: a corner at 100, 50 gives 300 and 250.
    double offsetX = 400.0 - object->mCorners[0].x;
    double offsetY = 300.0 - object->mCorners[0].y;
    // The word "center" counts only as the fourth and last word; with five or more words, words 3
    // and 4 are read as the offsets instead.
    if (count == 4 && q.mWords[3] == "center") {
        offsetX = object->mWidth / 2;
        offsetY = object->mHeight / 2;
    } else if (count >= 5) {
        offsetX = DoubleWord(q, 3);
        offsetY = DoubleWord(q, 4);
    }
    // Without a drawing interface (a game that made none) no effect can be made.
    ::ParticleSystem* system = nullptr;
    ParticleFileReport report;
    int64_t sprites = 0, refusedPixels = 0, spriteRoom = kSpritePixelLimit;
    std::string refused;
    // The file is read and parsed, and its emitters made, within the run's work.
    const int64_t workLeft = q.WorkLeft();
    // Dividing before multiplying avoids a signed overflow: work too large to be turned into bytes
    // becomes the largest limit instead. The pixel allowance below is worked out the same way.
    report.byteLimit = workLeft > INT64_MAX / kEffectBytesPerStep ? INT64_MAX : workLeft * kEffectBytesPerStep;
    if (q.mApp->mParticleAPI) {
        // A missing sprite is the statement's error: a loop shows it once a frame.
        struct Reporting {
            ParticleZephroAPI* mApi;
            ~Reporting()
            {
                // Runs however the block is left. The callback holds a reference to the quest and
                // must not stay in the interface after the statement; the allowance goes back to
                // unlimited for other loads.
                if (mApi) {
                    mApi->mReportMissing = nullptr;
                    mApi->mPixelAllowance = INT64_MAX;
                }
            }
        } reporting{dynamic_cast<ParticleZephroAPI*>(q.mApp->mParticleAPI)};
        // The cast gives null for another kind of drawing interface; the effect is then loaded
        // without a missing-sprite report or a pixel count.
        if (reporting.mApi) {
            reporting.mApi->mReportMissing = [&q](const std::string& name) { q.PlaceBox(name, "No such PS image"); };
            // Its sprites are decoded within the run's work too.
            reporting.mApi->mPixelAllowance =
                workLeft > INT64_MAX / kDecodedPixelsPerStep ? INT64_MAX : workLeft * kDecodedPixelsPerStep;
            // The pixel count and the refused name are read back after the load as the result of
            // this one effect, so remains of an earlier one must be cleared.
            reporting.mApi->mDecodedPixels = 0;
            reporting.mApi->mRefused.clear();
        }
        system = LoadParticleSystem(file.c_str(), q.mApp->mParticleAPI, &report);
        if (reporting.mApi) {
            sprites = reporting.mApi->mDecodedPixels;
            refused = reporting.mApi->mRefused;
            refusedPixels = reporting.mApi->mRefusedPixels;
            spriteRoom = kSpritePixelLimit - reporting.mApi->SpritePixels();
        }
    }
    const int made = system ? int(system->mEmitters.size()) : 0;
    // A sprite refused: by the run's work, or by what all effects' pictures may hold.
    if (!refused.empty()) {
        // Tells the two reasons for a refusal apart. With room for 1000 pixels left, a sprite of
        // 1500 breaks the common limit and gets the error box; one of 800 would have fitted, so
        // the run's work was short and the sprite is charged to it by name.
        if (refusedPixels > spriteRoom)
            q.ScriptError(FormatString("The particle effect \"%s\" shows %s; the effects' pictures hold at most "
                                       "%lld pixels in all",
                                       file.c_str(), refused.c_str(), (long long)kSpritePixelLimit));
        else
            q.SpendStatementWork(refusedPixels / kDecodedPixelsPerStep, refused);
    }
    // More bytes than the limit means the run could not pay for the file, so the statement ends
    // with the charge and attaches nothing.
    if (report.bytes > report.byteLimit) {
        q.SpendStatementWork(report.bytes / kEffectBytesPerStep, FormatString("the %lld bytes of \"%s\"",
                                                                              (long long)report.bytes, file.c_str()));
        return true;
    }
    // The price is paid before the null check below, so a file that can not be read costs its
    // opening and its bytes too.
    if (!q.SpendWork(kFileOpenSteps + report.bytes / kEffectBytesPerStep + made * kEmitterSteps +
                     sprites / kDecodedPixelsPerStep)) {
        // No object owns the system yet, so it has to be freed here; deleting null does nothing.
        delete system;
        return true;
    }
    // Covers a game without a drawing interface as well as a failed load; the cause is added only
    // when the report has one.
    if (!system) {
        q.ScriptError(FormatString("The particle effect \"%s\" can not be read%s%s", file.c_str(),
                                   report.problem.empty() ? "" : ": ", report.problem.c_str()));
        return true;
    }
    if (made == 0)
        q.ScriptError(FormatString("The particle effect \"%s\" has no emitters: %s", file.c_str(),
                                   report.problem.c_str()));
    if (report.emitters > kEffectEmitterLimit)
        q.ScriptError(FormatString("The particle effect \"%s\" has %d emitters; an effect has at most %d, so only "
                                   "its first %d are made",
                                   file.c_str(), report.emitters, kEffectEmitterLimit, kEffectEmitterLimit));
    // A burst larger than the emitter may keep alive never comes out whole,
    // so the emitter would show nothing: the author is told.
    for (const ParticleEmitter* emitter : system->mEmitters) {
        // The stricter of the emitter's own maximum and the general limit counts. An emitter that
        // may keep 50 alive and makes 60 at a time is reported whatever the general limit is. The
        // effect is attached all the same.
        const int room = std::min(emitter->mMaxParticles, kParticleLimit);
        if (emitter->mNumGenerateParticle > room)
            q.ScriptError(FormatString("Emitter '%s' of the particle effect \"%s\" makes %d particles at a time; it "
                                       "keeps at most %d alive, so it makes none",
                                       emitter->mName.c_str(), file.c_str(), emitter->mNumGenerateParticle, room));
    }
    ReplaceParticles(q, *object, system);
    object->mPsOffsetX = offsetX;
    object->mPsOffsetY = offsetY;
    return true;
}

// The object's particle system; reports and gives null when it has none.
::ParticleSystem* AttachedParticles(Quest& q, const QuestObject& object)
{
    // Both the pointer and the flag must be set; callers get the report from here and only have to
    // test for null.
    if (object.mParticles && object.mHasParticles)
        return object.mParticles;
    q.ScriptError(FormatString("Object '%s' has no particles attached to it.", object.mName.c_str()));
    return nullptr;
}

bool SetEmission(Quest& q, int count, bool emitting)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    if (::ParticleSystem* system = AttachedParticles(q, *q.FindObjRecord(q.mWords[1])))
        system->SetEmitting(emitting);
    return true;
}

bool StartPsEmit(Quest& q, int count)
{
    return SetEmission(q, count, true);
}

bool StopPsEmit(Quest& q, int count)
{
    return SetEmission(q, count, false);
}

bool PlayPs(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 3))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    ::ParticleSystem* system = AttachedParticles(q, *object);
    if (!system)
        return true;
    if (count == 3) {
        // A time given in the statement holds for this play only and leaves the object's stored
        // play time alone.
        object->mPsTimeLeft = DoubleWord(q, 2);
    } else {
        object->mPsTimeLeft = object->mPsPlayTime;
        // The value -1.0 stands for a play time that was not set, so setting it by
        // set_ps_play_time counts as not set too.
        if (object->mPsPlayTime == -1.0)
            q.ScriptError(FormatString("Please specify ps_play_time for '%s'. Either globally or in this command.",
                                       object->mName.c_str()));
    }
    // Emission is switched on again here, so play_ps also works after a stop_ps_emit.
    system->SetEmitting(true);
    system->Restart();
    system->PrimeGeneration();
    return true;
}

bool SetPsPlayTime(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    // No particle system is needed for this, and add_ps leaves the value alone, so the time can be
    // set before the effect is attached and outlasts its replacement.
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mPsPlayTime = DoubleWord(q, 2);
    return true;
}

// Moves the polygons as the file gave them, so that the next placement of
// the system keeps the shift, and where they stand now.
bool MovePsCollider(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("'move_ps_collider' requires an object name and the shift of its colliders by x and y");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    float dx = float(DoubleWord(q, 2));
    float dy = float(DoubleWord(q, 3));
    // An object without particles is passed over without a report.
    if (!object->mParticles)
        return true;
    // The shift is relative and adds up: two moves by 10 make 20. A borrowed system is the same
    // system its owner has, so the owner's colliders move with it.
    for (ParticleEmitter* emitter : object->mParticles->mEmitters) {
        for (ColliderPolygon& polygon : emitter->mColliders) {
            for (ColliderPolygon::Point& point : polygon.mPoints) {
                point.relX += dx;
                point.relY += dy;
                point.absX += dx;
                point.absY += dy;
            }
        }
    }
    return true;
}

bool Scroll(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("Not enough data for adding scroller");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mScrollSpeedX = DoubleWord(q, 2);
    object->mScrollSpeedY = DoubleWord(q, 3);
    // The scroll period is the object's own size unless both a width and a height are given.
    int width = object->mWidth;
    int height = object->mHeight;
    if (count >= 6) {
        width = IntWord(q, 4);
        height = IntWord(q, 5);
    }
    // A period smaller than the object is reported and raised to its size, and the scrolling still
    // starts: 150 for an object 200 wide becomes 200.
    if (width < object->mWidth) {
        q.ScriptError("Scroll width can not be below actual width");
        width = object->mWidth;
    }
    if (height < object->mHeight) {
        q.ScriptError("Scroll height can not be below actual height");
        height = object->mHeight;
    }
    object->mScrollPeriodWidth = width;
    object->mScrollPeriodHeight = height;
    // Scrolling begins from the unshifted picture each time the word is run.
    object->mScrollOffsetX = 0.0;
    object->mScrollOffsetY = 0.0;
    object->mScrolling = true;
    return true;
}

bool Animate(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("No data for making animation strip");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    int frames = IntWord(q, 2);
    // The count divides the height below, so 0 has to be turned away here.
    if (frames < 1) {
        q.ScriptError(FormatString("An animation strip needs at least one frame: %d found", frames));
        return true;
    }
    if (!object->mImage)
        return true;
    // The row count is kept in the picture, while the object shrinks to the height of one frame: a
    // strip 300 high with 3 frames leaves an object 100 high.
    object->mImage->mRows = frames;
    object->mHeight /= frames;
    object->mAnimated = true;
    object->mFrame = 0.0;
    // With speed 0 the strip stands on its first frame until play_anim gives it a speed or a frame
    // word moves it.
    object->mAnimSpeed = 0.0;
    return true;
}

// The picture's row count; 0 when the object has no picture to step through.
int FrameRows(const QuestObject& object)
{
    // A negative row count is treated as 0 too, so callers that go on only with a count above 0
    // never divide by a bad one.
    return object.mImage ? std::max(object.mImage->mRows, 0) : 0;
}

bool PlayAnim(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'play_anim' requires an object name and a time for full animation cycle");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    double cycle = DoubleWord(q, 2);
    // The cycle is the divisor of the speed below. Only 0 is refused; a negative time passes and
    // gives a negative speed.
    if (cycle == 0.0) {
        q.ScriptError("The time for full animation cycle can not be 0");
        return true;
    }
    bool looped = false;
    if (count >= 4) {
        if (q.mWords[3] == "looped")
            looped = true;
        else
            q.ScriptError("Last parameter should be \"looped\" or non existent");
    }
    object->mAnimLoop = looped;
    int rows = FrameRows(*object);
    // The speed is in frames per unit of time: 8 rows in a cycle of 2 give 4. Without a picture
    // the speed stays as it was.
    if (rows > 0)
        object->mAnimSpeed = rows / cycle;
    return true;
}

bool StopAnim(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    // Only the speed is cleared; the current frame stays, so the strip holds where it was stopped.
    q.FindObjRecord(q.mWords[1])->mAnimSpeed = 0.0;
    return true;
}

// add_frame, sub_frame and set_frame: the frame brought into 0 up to the
// row count in one step, keeping its fraction.
bool StepFrame(Quest& q, int count, int sign, bool set)
{
    if (count < 3) {
        q.ScriptError("No data for showing animation strip");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    int n = IntWord(q, 2);
    int rows = FrameRows(*object);
    if (rows == 0)
        return true;
    // When setting, the old frame and the sign play no part.
    double frame = set ? double(n) : object->mFrame + sign * double(n);
    if (!std::isfinite(frame))
        frame = 0.0;
    // fmod keeps the sign of its first argument, so a negative frame needs one more row count
    // added. With 4 rows, frame 1.5 less 3 is -1.5 and becomes 2.5; frame 3 plus 2 is 5 and
    // becomes 1.
    frame = std::fmod(frame, double(rows));
    if (frame < 0.0)
        frame += rows;
    // A value just below 0 can round up to the row count itself.
    object->mFrame = frame < rows ? frame : 0.0;
    return true;
}

bool AddFrame(Quest& q, int count)
{
    return StepFrame(q, count, 1, false);
}

bool SubFrame(Quest& q, int count)
{
    return StepFrame(q, count, -1, false);
}

bool SetFrame(Quest& q, int count)
{
    return StepFrame(q, count, 1, true);
}

// The number is the word's counter slot. Starting and stopping emission share slot 85; the other
// numbered words have one each.
const CommandWord kWords[] = {
    {"add_ps", 84, AddPs},
    {"start_ps_emit", 85, StartPsEmit},
    {"stop_ps_emit", 85, StopPsEmit},
    {"play_ps", 86, PlayPs},
    {"set_ps_play_time", 87, SetPsPlayTime},
    {"move_ps_collider", kNoCounterSlot, MovePsCollider},
    {"scroll", 88, Scroll},
    {"animate", 89, Animate},
    {"play_anim", 90, PlayAnim},
    {"stop_anim", kNoCounterSlot, StopAnim},
    {"add_frame", 91, AddFrame},
    {"sub_frame", 92, SubFrame},
    {"set_frame", 93, SetFrame},
};

} // namespace

CommandFamily ParticleCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
