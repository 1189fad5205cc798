// The words that fade objects and on-screen strings, run an object's fade
// steps (key-frame opacities), set opacities and the ready override, and fade
// the game's script cover. They store speeds, steps and key frames; the frame
// update carries them out.
#include "quest/Quest.h"

#include "game/GameApp.h"
#include "game/screen/Cover.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <cmath>
#include <limits>

namespace Lumo {

namespace {

constexpr double kDefaultFadeSpeed = 0.01; // per tick: 100 ticks for a whole fade

// The cover's step for a fade of 255 over the time word, or over the
// configured cover time without one. A time of 0, or a configured speed of
// 0 or less, fades at once.
float CoverStep(Quest& q, int count)
{
    double time = 0.0;
    if (count > 1) {
        time = DoubleWord(q, 1);
    } else {
        const double rate = q.mApp->mConfig.COVERT;
        time = rate > 0.0 ? 1.0 / rate : 0.0;
    }
    if (time == 0.0)
        return std::numeric_limits<float>::infinity();
    return (float)(255.0 / time);
}

bool CoverWord(Quest& q, int count, bool cover)
{
    Cover* layer = q.mApp->mCover;
    if (!layer)
        return true;
    const float step = CoverStep(q, count);
    layer->mAlpha = cover ? 0.0f : 255.0f;
    layer->mStep = cover ? step : -step;
    return true;
}

bool CoverIn(Quest& q, int count)
{
    return CoverWord(q, count, true);
}

bool Uncover(Quest& q, int count)
{
    return CoverWord(q, count, false);
}

// The fade speed from the opacity towards its end (1 in, 0 out): 0.01 a tick
// without a time word, else the distance over the time, whose sign does not
// count. A time of 0 fades at once.
double FadeSpeed(Quest& q, int count, double opacity, bool in)
{
    if (count < 3)
        return in ? kDefaultFadeSpeed : -kDefaultFadeSpeed;
    const double time = std::fabs(DoubleWord(q, 2));
    if (time == 0.0)
        return in ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    return (in ? 1.0 - opacity : -opacity) / time;
}

bool FadeWord(Quest& q, int count, bool in)
{
    if (count < 2) {
        q.ScriptError("No name set for fading");
        return true;
    }
    const std::string& name = q.mWords[1];
    if (IsStringVariableName(name)) {
        QuestString& text = StringRecord(q, name);
        text.mFadeStep = FadeSpeed(q, count, text.mOpacity, in);
        return true;
    }
    QuestObject* object = q.FindObjRecord(name);
    if (in) {
        object->mVisible = true;
    } else if (q.mHeldObject >= 0 && q.mHeldObject < kQuestObjectCapacity && &q.mObjects[q.mHeldObject] == object) {
        q.AddMessage(object->mName + "_is_dropped");
        q.mHeldObject = -1;
        q.mHeldAtPress = -1;
    }
    object->mFadeSpeed = FadeSpeed(q, count, object->mOpacity, in);
    return true;
}

bool FadeIn(Quest& q, int count)
{
    return FadeWord(q, count, true);
}

bool FadeOut(Quest& q, int count)
{
    return FadeWord(q, count, false);
}

bool AddFadeStep(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("Not enough data for adding fade node");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    const double time = DoubleWord(q, 2);
    const double value = q.mWords[3] == "current" ? object->mOpacity : DoubleWord(q, 3);
    object->mPathX.push_back(time);
    object->mPathY.push_back(value);
    object->mFadeStep = 0.0;
    object->mBlinking = true;
    return true;
}

// The object whose fade steps restart, pause or resume (word 1); null after
// reporting `missing` when there is no word 1.
QuestObject* FadingObject(Quest& q, int count, const char* missing)
{
    if (count < 2) {
        q.ScriptError(missing);
        return nullptr;
    }
    return q.FindObjRecord(q.mWords[1]);
}

bool RestartFading(Quest& q, int count)
{
    if (QuestObject* object = FadingObject(q, count, "Not enough data for fading restart")) {
        object->mFadeStep = 0.0;
        object->mBlinking = true;
    }
    return true;
}

bool PauseFading(Quest& q, int count)
{
    if (QuestObject* object = FadingObject(q, count, "Not enough data fading pause"))
        object->mBlinking = false;
    return true;
}

bool ResumeFading(Quest& q, int count)
{
    if (QuestObject* object = FadingObject(q, count, "Not enough data fading resume"))
        object->mBlinking = true;
    return true;
}

bool ClearFadeSteps(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mBlinking = false;
    object->mFadeStep = 0.0;
    object->mPathX.clear();
    object->mPathY.clear();
    return true;
}

bool Opacity(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mOpacity = DoubleWord(q, 2);
    return true;
}

bool SetOpacity(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    const std::string& name = q.mWords[1];
    if (IsStringVariableName(name)) {
        StringRecord(q, name).mOpacity = DoubleWord(q, 2);
        return true;
    }
    QuestObject* object = q.FindObjRecord(name);
    object->mOpacity = DoubleWord(q, 2);
    return true;
}

bool Ready(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    bool ready = false;
    q.GetBoolParam(q.mWords[2], ready);
    object->mReady = ready ? 1 : 2;
    return true;
}

const CommandWord kWords[] = {
    {"cover", 68, CoverIn},
    {"uncover", 69, Uncover},
    {"fade_in", 70, FadeIn},
    {"fade_out", 71, FadeOut},
    {"add_fade_step", 72, AddFadeStep},
    {"restart_fading", 73, RestartFading},
    {"pause_fading", 74, PauseFading},
    {"resume_fading", 75, ResumeFading},
    {"clear_fade_steps", 76, ClearFadeSteps},
    {"opacity", 77, Opacity},
    {"set_opacity", kNoCounterSlot, SetOpacity},
    {"ready", kNoCounterSlot, Ready},
};

} // namespace

CommandFamily FadeCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
