// The developer dumps of the frame update: the quest's tables shown in plain
// boxes while their keys are held, in debug mode and an active window. The
// keys are read from the keys the widget manager dispatched, so a recorded
// session replays them.
#include "quest/Quest.h"

#include "base/Common.h"
#include "audio/SoundManager.h"
#include "game/GameApp.h"
#include "platform/user/win32_user.h"
#include "quest/TextViewer.h"

#include <algorithm>
#include <set>

namespace Lumo {

namespace {

// Builds plain text from the quest's and the game's tables and shows it in a modal window.
// ShowDeveloperDumps runs near the end of each full scene frame, after the motion and parent
// passes, so the positions it prints are that frame's final ones. Long lists go through
// ShowDumpText to the text viewer with "\r\n" line ends, short ones through ShowDeveloperBox to a
// message box with "\n". Both paths pass WhileModal, which makes UpdateF return at once while the
// window is open. BriefText only builds its text; UpdateScene asks for it and shows it.
std::string ListLines(const std::string* table, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "  - " + table[i] + "\r\n";
    return text;
}

// Each entry after a tab, in ascending order; or the empty text.
std::string SortedTabbed(const std::string* table, int count, const char* heading, const char* empty)
{
    if (count <= 0)
        return empty;
    // A multiset sorts a copy, so the table keeps its order, and equal entries are all listed. The
    // order is by byte value: "Zoo" comes before "apple".
    std::multiset<std::string> sorted(table, table + count);
    std::string text = heading;
    for (const std::string& entry : sorted)
        text += "\t" + entry;
    return text;
}

} // namespace

std::string Quest::BriefText()
{
    std::string text;
    if (mHintMatrix.empty()) {
        text = "Hint matrix is empty";
    } else {
        text = "Hint matrix:\n";
        for (const HintMatrixRow& row : mHintMatrix) {
            // A done cell prints as 0 and an open one as 1, so a row with done, open, done reads
            // "0 1 0".
            text += "\n" + row.mName + ":\t ";
            for (bool done : row.mDone)
                text += done ? "0 " : "1 ";
        }
    }
    // The clamp keeps the range inside the fixed table; a count of zero or less ends up as the "No
    // notes" text.
    text += SortedTabbed(mNotes, std::clamp(mNoteCount, 0, kQuestNoteCapacity), "\n\nNotes:  ", "\n\nNo notes");
    text += SortedTabbed(mApp->mSaves, std::clamp(mApp->mSaveCount, 0, kSaveCapacity), "\n\nSaves:  ",
                         "\n\nNo saves");
    return text;
}

namespace {

// The quest's own frames wait while the box or viewer is open.
template <class Show> void WhileModal(Quest& quest, Show show)
{
    // The old value is put back rather than false, so a window opened inside another does not
    // release the quest when the inner one closes.
    bool wasModal = quest.mModalMessage;
    quest.mModalMessage = true;
    show();
    quest.mModalMessage = wasModal;
}

// The long dumps go to the text viewer.
void ShowDumpText(Quest& quest, const std::string& title, const std::string& text)
{
    WhileModal(quest, [&] { ShowTextViewer(text, title); });
}

} // namespace

void Quest::ShowDeveloperBox(const std::string& caption, const std::string& text)
{
    // MessageBoxA returns only once the box is closed and pumps window messages meanwhile, which
    // is why the modal flag has to be up before the call.
    WhileModal(*this, [&] { MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK); });
}

void Quest::ShowDeveloperDumps()
{
    GameApp* app = mApp;
    if (!app->mDebugMode || app->IsInactiveOrMinimized())
        return;

    // The keys are tested one after another, not as alternatives: with F5 and F6 both down, the
    // second window follows when the first is closed.
    if (app->IsKeyDown(VK_F5)) {
        std::string text = "Objects, bottom first:\r\n";
        for (int i = 0; i < mObjectCount && i < kQuestObjectCapacity; i++) {
            const QuestObject& o = *mObjZBuf[i];
            // A parent index outside the table, such as -1, means no parent and prints as "--";
            // the test must come before mObjects is indexed.
            bool hasParent = o.mParent >= 0 && o.mParent < kQuestObjectCapacity;
            text += FormatString("  - %s X,Y: %.2f,%.2f  oX,oY: %.2f,%.2f  rot: %d  total_a: %.2f  total_s: %.2f %.2f  "
                                 "v: %d  has_particles: %d parent: %s\r\n",
                                 o.mName.c_str(), o.mEffX, o.mEffY, o.mX, o.mY, int(o.mRotation), o.mEffOpacity,
                                 o.mEffScaleX, o.mEffScaleY, int(o.mVisible), int(o.mHasParticles),
                                 hasParent ? mObjects[o.mParent].mName.c_str() : "--");
        }
        text += "Strings:\r\n";
        for (int i = 0; i < mStringCount && i < kQuestStringCapacity; i++) {
            const QuestString& s = mStrings[i];
            text += FormatString("  - %s X,Y: %d,%d  w: %d  a: %.2f  %s\r\n", s.mName.c_str(), s.mX, s.mY,
                                 s.mWrapWidth, s.mOpacity, s.mText.c_str());
        }
        ShowDumpText(*this, "Objects and strings:", text);
    }
    if (app->IsKeyDown(VK_F6)) {
        std::string text = "----------- FREE ---------------\r\n";
        SoundManager* sounds = app->mSoundManager;
        // Without a sound manager the free counts print as 0. The totals 256 and 100 are written
        // here and not asked of the manager, so they do not follow a change there.
        text += FormatString("SAMPLES: %d of %d\r\n", sounds ? sounds->GetFreeSoundCount() : 0, 256);
        text += FormatString("CHANELS: %d of %d\r\n", sounds ? sounds->GetFreeChannelCount() : 0, 100);
        text += "-------- SOUNDS -----\r\n";
        for (int i = 0; i < mSoundCount && i < kQuestSoundCapacity; i++)
            text += "  - " + mSounds[i].mName + "\r\n";
        ShowDumpText(*this, "Sounds:", text);
    }
    if (app->IsKeyDown(VK_F9)) {
        // Shift is tested first, so Shift and Control together show the messages. The frame
        // removes seen messages only after this call, so the list still holds those the current
        // run has tested.
        if (app->IsKeyDown(VK_SHIFT))
            ShowDumpText(*this, "Messages:", ListLines(mMessages, mMessageCount));
        else if (app->IsKeyDown(VK_CONTROL))
            ShowDumpText(*this, "Saves:", ListLines(app->mSaves, std::clamp(app->mSaveCount, 0, kSaveCapacity)));
        else
            ShowDumpText(*this, "Notes:", ListLines(mNotes, std::clamp(mNoteCount, 0, kQuestNoteCapacity)));
    }
    if (app->IsKeyDown(VK_F7)) {
        const char* rule = "--------------------------\n";
        std::string text = std::string(rule) + "Counters:\n" + rule;
        for (int i = 0; i < app->mCounterCount && i < kCounterCapacity; i++)
            text += FormatString("  - %s val: %d\n", app->mCounters[i].mName.c_str(), app->mCounters[i].mValue);
        text += std::string(rule) + "Timers:\n" + rule;
        // The frame update does not reset a timer that ran out, so it can show a value just below
        // zero: 0.01 less a step of 0.03 prints as -0.02.
        for (int i = 0; i < mTimerCount && i < kQuestTimerCapacity; i++)
            text += FormatString("  - %s val: %.2f\n", mTimers[i].mName.c_str(), mTimers[i].mValue);
        text += std::string(rule) + "Locks:\n" + rule;
        text += FormatString("  - lock countdown: %.2f\n", mLockCountdown);
        // mX doubles as the switch: when it equals kLockZoneOff the other three numbers are not
        // shown.
        if (mLockZone.mX == kLockZoneOff)
            text += "  - lock to zone: off";
        else
            text += FormatString("  - lock to zone: %d %d|%d %d", mLockZone.mX, mLockZone.mY, mLockZone.mWidth,
                                 mLockZone.mHeight);
        ShowDeveloperBox("Counters, Timers, Locks:", text);
    }
}

} // namespace Lumo
