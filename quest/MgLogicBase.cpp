/*
 * Ties a mini-game logic to its quest and lets it reach the quest's counters, strings, objects and
 * statements by name. Attach comes first, since the script helpers go through the quest it stores;
 * it ends in the derived Init, which may refuse. UpdateF then drives DoUpdateF, and shares a
 * nesting count with Retire so that no logic is deleted inside its own update.
 */
#include "quest/MgLogicBase.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "quest/Quest.h"

namespace Lumo {

void c_MgLogicBase::Attach(Quest* quest, bool autoUpdate)
{
    mQuest = quest;
    mApp = quest ? quest->mApp : nullptr;
    mAutoUpdate = autoUpdate;
    mActive = false;
    if (quest)
        for (bool& down : quest->mButtonWentDown)
            down = false;
    Init();
}

void c_MgLogicBase::Refuse(const std::string& cause)
{
    // Only the first cause is shown; later refusals just leave the flag set.
    if (!mRefused && mQuest)
        mQuest->ScriptError(cause);
    mRefused = true;
}

QuestObject* c_MgLogicBase::NeedObject(const std::string& name)
{
    const int index = mQuest->FindObjSilent(name);
    // Slot 0 holds the placeholder "NULL_OBJ", so index 0 counts as not found.
    if (index > 0 && index < kQuestObjectCapacity)
        return &mQuest->mObjects[index];
    Refuse("No such object or reference\"" + name + "\"");
    return nullptr;
}

int c_MgLogicBase::GetCounter(const std::string& name)
{
    return mQuest->mApp->mCounters[mQuest->FindCounter(name)].mValue;
}

double c_MgLogicBase::GetCounterReal(const std::string& name)
{
    return mQuest->mApp->mCounters[mQuest->FindCounter(name)].mDoubleValue;
}

void c_MgLogicBase::SetCounter(const std::string& name, int value)
{
    QuestCounter& counter = mQuest->mApp->mCounters[mQuest->FindCounter(name)];
    counter.mDoubleValue = value;
    counter.mValue = value;
}

std::string& c_MgLogicBase::GetString(const std::string& name)
{
    return mQuest->mStrings[mQuest->FindString(name)].mText;
}

std::string& c_MgLogicBase::GetListString(const std::string& name)
{
    std::string& text = GetString(name);
    if (!text.empty() && text.back() != '|')
        text += '|';
    return text;
}

int c_MgLogicBase::ParseInt(const std::string& word)
{
    int value = 0;
    mQuest->GetIntParam(word, value);
    return value;
}

bool c_MgLogicBase::TakeNote(const std::string& word)
{
    if (!mQuest->CheckCondition(word))
        return false;
    mQuest->RemoveNote(word);
    return true;
}

void c_MgLogicBase::SetReference(const std::string& reference, const QuestObject& object)
{
    mQuest->Execute(FormatString("reference %s %s", reference.c_str(), object.mName.c_str()));
}

void c_MgLogicBase::ExecuteLines(const std::vector<std::string>& statements)
{
    for (const std::string& statement : statements)
        mQuest->Execute(statement);
}

int c_MgLogicBase::ObjectIndex(const QuestObject& object) const
{
    // Pointer distance from the table's start: the object must be an element of mObjects, not a
    // copy.
    return int(&object - mQuest->mObjects);
}

void c_MgLogicBase::GetVector(std::vector<int>& out, const std::string& name)
{
    constexpr int kSize = 4;
    // A copy: a parse error's box may run frames that change the variable.
    const std::string text = GetString(name);
    out.clear();
    std::string item;
    for (char c : text) {
        if (c == ',') {
            out.push_back(ParseInt(item));
            item.clear();
        } else {
            item += c;
        }
    }
    // The last number has no comma to push it: "1,2,3,4" adds the 4 here, "1,2,3,4," already added
    // it in the loop, and both give four.
    if (!item.empty())
        out.push_back(ParseInt(item));
    if (int(out.size()) != kSize)
        mQuest->ScriptError(
            FormatString("Size of vector %s must be %d elements. Found: %d", name.c_str(), kSize, int(out.size())));
}

void c_MgLogicBase::UpdateF(float frameTime)
{
    // A count, not a flag, so updates may nest: it goes 1, 2, 1, 0, and only the outermost return
    // deletes.
    mUpdating++;
    DoUpdateF(frameTime);
    mUpdating--;
    if (mRetired && mUpdating == 0)
        delete this;
}

void c_MgLogicBase::Retire(c_MgLogicBase* logic)
{
    if (!logic)
        return;
    // Deleting now would leave the running update to return into a freed object.
    if (logic->mUpdating > 0)
        logic->mRetired = true;
    else
        delete logic;
}

} // namespace Lumo
