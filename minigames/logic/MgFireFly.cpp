/*
 * Runs a guessing round in which one firefly's path must be picked from several small path
 * pictures on buttons. Each update runs one of two states: preparing a turn, which draws the paths
 * and publishes them to the script as references and messages, or waiting for a click, which
 * records whether the answer was right and goes back to preparing. The next preparation uses that
 * result to decide where the shown paths go. Path numbers move between the pool, the shown list
 * and the held-back list, and an answer guessed rightly drops out of play. Init must have found
 * the objects before the first turn.
 */
#include "minigames/logic/MgFireFly.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "platform/system/crt_rand.h"
#include "quest/Quest.h"

#include <algorithm>
#include <utility>

namespace Lumo {

void c_MgFireFly::Init()
{
    // With an object missing, the lists and the state are left untouched and no turn is prepared
    // from here.
    if (!FindObjects())
        return;
    mPool.clear();
    for (int p = 0; p < kPaths; p++)
        mPool.push_back(p);
    mShown.clear();
    mHeldBack.clear();
    mLastRight = false;
    mExhausted = false;
    mState = kPrepare;
}

// The first object missing refuses the scene (one report, no half board).
bool c_MgFireFly::FindObject(const std::string& name, int& index)
{
    index = mQuest->FindObjSilent(name);
    if (index > 0 && index < kQuestObjectCapacity)
        return true;
    Refuse("No such object or reference\"" + name + "\"");
    return false;
}

bool c_MgFireFly::FindObjects()
{
    // Numbers in names start at 1 and have at least two digits, as in "fl_01", while the arrays
    // start at 0.
    for (int n = 1; n <= kPaths; n++)
        if (!FindObject(FormatString("fl_%.2d", n), mFireflies[n - 1]) ||
            !FindObject(FormatString("w2_%.2d", n), mBigPaths[n - 1]) ||
            !FindObject(FormatString("w2_sm_%.2d", n), mSmallPaths[n - 1]))
            return false;
    for (int n = 1; n <= kButtons; n++)
        if (!FindObject(FormatString("w2_list_%.2d", n), mButtonObjects[n - 1]))
            return false;
    return true;
}

void c_MgFireFly::DoUpdateF(float)
{
    // CheckClick tests against this stored position, so it must be taken before the state is
    // handled.
    mClickX = mQuest->mMouseX;
    mClickY = mQuest->mMouseY;
    if (mState == kPrepare)
        PrepareTurn();
    else if (mState == kWaitClick)
        CheckClick();
}

void c_MgFireFly::ShuffleRange(std::vector<int>::iterator first, std::vector<int>::iterator last)
{
    const uint64_t count = uint64_t(last - first);
    // Each element is swapped with a random one among those up to and including itself; r % i
    // gives a position from 0 to i - 1. Ranges of fewer than two elements are left alone.
    for (uint64_t i = 2; i <= count; i++) {
        uint64_t r = uint64_t(crt_rand());
        // One draw may cover too few values for a long range, so further draws are appended like
        // digits until the range exceeds i.
        for (uint64_t range = uint64_t(CRT_RAND_MAX) + 1; range <= i; range *= uint64_t(CRT_RAND_MAX) + 1)
            r = r * (uint64_t(CRT_RAND_MAX) + 1) + uint64_t(crt_rand());
        std::swap(first[i - 1], first[r % i]);
    }
}

// The small path and the button of the shown entry, under the two names.
void c_MgFireFly::SetPathReferences(const char* pathName, const char* buttonName, int entry)
{
    SetReference(pathName, mQuest->mObjects[mSmallPaths[mShown[entry]]]);
    SetReference(buttonName, mQuest->mObjects[mButtonObjects[entry]]);
}

void c_MgFireFly::PrepareTurn()
{
    // Settles the previous turn while mShown and mAnswer still describe it. On the first turn
    // mShown is empty and this is skipped, so mAnswer is not read before it has been set.
    if (!mShown.empty()) {
        int k = 0;
        for (int i = 0; i < int(mShown.size()); i++) {
            if (i == mAnswer) {
                SetPathReferences("*W2_PATH_SM_RIGHT_OLD", "*W2_BTN_RIGHT_OLD", i);
                continue;
            }
            k++;
            SetPathReferences(FormatString("*W2_PATH_SM_WRONG_OLD_%.2d", k).c_str(),
                              FormatString("*W2_BTN_WRONG_OLD_%.2d", k).c_str(), i);
            // A wrong choice may have been borrowed from the held-back list, where it still
            // stands; putting it in the pool as well would make the path appear twice.
            if (std::find(mHeldBack.begin(), mHeldBack.end(), mShown[i]) == mHeldBack.end())
                mPool.push_back(mShown[i]);
        }
        // A missed answer sits out for a while instead of returning to the pool at once. After a
        // right guess it is added to neither list and does not come up again until Init.
        if (!mLastRight)
            mHeldBack.push_back(mShown[mAnswer]);
        mShown.clear();
        // The third path held back releases the oldest: after misses A, B and C, A returns to the
        // pool while B and C stay. No more than two remain held.
        if (mHeldBack.size() >= 3) {
            mPool.push_back(mHeldBack.front());
            mHeldBack.erase(mHeldBack.begin());
        }
    }
    // The pool itself must not be empty, because the answer is taken from it and held-back paths
    // only serve as wrong choices. The state stays kPrepare, so this test runs again on each
    // update.
    if (mPool.size() + mHeldBack.size() < size_t(kButtons) || mPool.empty()) {
        // Shown once; the logic then idles until the script ends it.
        if (!mExhausted)
            mQuest->ScriptError("Not enough paths to use!");
        mExhausted = true;
        return;
    }
    ShuffleRange(mPool.begin(), mPool.end());
    if (mPool.size() >= size_t(kButtons)) {
        for (int i = 0; i < kButtons; i++) {
            mShown.push_back(mPool.back());
            mPool.pop_back();
        }
        mAnswer = Rand(kButtons);
    } else {
        // The answer is drawn before held-back paths fill the remaining buttons, so none of those
        // can become the answer. With the pool one short of the button count, just mHeldBack[0] is
        // added.
        const int answerPath = mPool[Rand(int32_t(mPool.size()))];
        while (!mPool.empty()) {
            mShown.push_back(mPool.back());
            mPool.pop_back();
        }
        for (size_t h = 0; mShown.size() < size_t(kButtons) && h < mHeldBack.size(); h++)
            mShown.push_back(mHeldBack[h]);
        // Without this shuffle the borrowed paths would sit on the last buttons and give
        // themselves away. The answer's position is looked up afterwards, since the shuffle moves
        // it.
        ShuffleRange(mShown.begin(), mShown.end());
        mAnswer = int(std::find(mShown.begin(), mShown.end(), answerPath) - mShown.begin());
    }
    for (int i = 1; i <= kButtons; i++)
        SetPathReferences(FormatString("*W2_PATH_SM_%.2d", i).c_str(), FormatString("*W2_BTN_%.2d", i).c_str(),
                          i - 1);
    const int answerPath = mShown[mAnswer];
    SetReference("*W2_FL", mQuest->mObjects[mFireflies[answerPath]]);
    SetReference("*W2_PATH_BIG", mQuest->mObjects[mBigPaths[answerPath]]);
    mQuest->AddMessage("W2_BUTTONS_CHOOSEN_cpp");
    mQuest->AddMessage("W2_FL_CHOOSEN_cpp");
    // Wrong choices are numbered from 1 without a gap: if the answer is entry 1, entries 0 and 2
    // become 01 and 02.
    int k = 0;
    for (int j = 0; j < kButtons; j++) {
        if (j == mAnswer) {
            SetPathReferences("*W2_PATH_SM_RIGHT", "*W2_BTN_RIGHT", j);
        } else {
            k++;
            SetPathReferences(FormatString("*W2_PATH_SM_WRONG_%.2d", k).c_str(),
                              FormatString("*W2_BTN_WRONG_%.2d", k).c_str(), j);
        }
    }
    mState = kWaitClick;
}

void c_MgFireFly::CheckClick()
{
    // The script's condition is evaluated only on an update where the button went down.
    if (!mQuest->mButtonWentDown[0] || mQuest->CheckCondition("w2_base_is_clicked"))
        return;
    for (int b = 0; b < kButtons; b++) {
        // Where buttons overlap, the lowest-numbered one hit takes the click. A click that hits
        // none leaves the turn open.
        if (!mQuest->HitTestObject(mButtonObjects[b], mClickX, mClickY, -1))
            continue;
        mLastRight = b == mAnswer;
        mQuest->AddMessage(mLastRight ? "W2_GOOD_CHOICE_cpp" : "W2_BAD_CHOICE_cpp");
        // mShown and mAnswer are kept, as PrepareTurn still needs them on the next update.
        mState = kPrepare;
        return;
    }
}

} // namespace Lumo
