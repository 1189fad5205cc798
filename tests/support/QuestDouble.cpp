/*
 * Logs the calls made on a quest double and gives simple, settable answers to them. Apart from
 * CountCalls, HeldObjectAllowsHud and UpdateF, the methods go first through Record, which appends
 * to mCalls and to the demo log, and then change just the state that tests need: notes, folder,
 * previous quest and readiness. CountCalls later searches mCalls by prefix.
 */
#include "support/QuestDouble.h"

#include "game/GameApp.h"
#include "game/book/Page.h"
#include "support/DemoHarness.h"

namespace LumoTest {

namespace {

// Calls also go to a demo harness run's log, so a replay is compared call by call.
void Record(QuestDouble* quest, const std::string& call)
{
    quest->mCalls.push_back(call);
    Lumo::DemoHarness::Log("quest " + std::to_string(quest->mQuestIndex) + ": " + call);
}

} // namespace

void QuestDouble::EndPage()
{
    Record(this, "EndPage");
    if (mApp->mPage)
        mApp->mPage->ButtonClicked(3);
}

int QuestDouble::CountCalls(const std::string& prefix) const
{
    // A prefix also matches longer words: "Reset" counts "ResetPending" too.
    int count = 0;
    for (const std::string& call : mCalls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            count++;
    return count;
}

void QuestDouble::Reset()
{
    Record(this, "Reset");
    mNoteCount = 0;
    mPrevQuest = nullptr;
    mReady = 0;
}

bool QuestDouble::LoadQuest(QuestBase* previous, const std::string& folder)
{
    Record(this, "LoadQuest " + folder);
    mPrevQuest = previous;
    mFolder = folder;
    // A failed load does not touch mReady, yet the folder and previous quest above are already
    // stored.
    if (mLoadResult && mReadyOnLoad)
        mReady = 1;
    return mLoadResult;
}

void QuestDouble::ResetPending()
{
    Record(this, "ResetPending");
}

void QuestDouble::Unload()
{
    Record(this, "Unload");
}

void QuestDouble::AddMessage(const std::string& message)
{
    Record(this, "AddMessage " + message);
}

void QuestDouble::AddNote(const std::string& note)
{
    Record(this, "AddNote " + note);
    // A note past the capacity is dropped, though its call is still logged.
    if (mNoteCount < Lumo::kQuestNoteCapacity)
        mNotes[mNoteCount++] = note;
}

bool QuestDouble::CheckCondition(const std::string& condition)
{
    Record(this, "CheckCondition " + condition);
    // The condition holds only if it equals a whole note; no expression is parsed.
    for (int i = 0; i < mNoteCount; i++)
        if (mNotes[i] == condition)
            return true;
    return false;
}

bool QuestDouble::Execute(const std::string& statement)
{
    Record(this, "Execute " + statement);
    return true;
}

void QuestDouble::PauseAllSounds()
{
    Record(this, "PauseAllSounds");
}

void QuestDouble::ResumeAllSounds()
{
    Record(this, "ResumeAllSounds");
}

void QuestDouble::StopAllSounds(bool fade)
{
    Record(this, fade ? "StopAllSounds fade" : "StopAllSounds");
}

bool QuestDouble::HeldObjectAllowsHud()
{
    return mHeldObject < 0;
}

void QuestDouble::UpdateF(float)
{
    // Counted here and kept out of mCalls.
    mUpdates++;
}

} // namespace LumoTest
