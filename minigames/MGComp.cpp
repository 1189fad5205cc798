/*
 * Runs a keyboard of letter buttons on which a word is guessed or typed. Start reads the button
 * lists and words from quest strings, checks them all and only then replaces the running game's
 * state. A click or key sets a button's press timer; UpdateF counts it down and hands the button
 * to ApplyPress half-way, which updates the letter tables and posts the result to the quest. Draw
 * reads the same timers and tables, where letters are held as button indices that double as cel
 * numbers.
 */
#include "minigames/MGComp.h"

#include <algorithm>

#include "base/Common.h"
#include "game/GameApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"

namespace Lumo {

namespace {

// Shared by the drawing and the update, so the letter is tried when the button is at its deepest.
constexpr double kPressHalf = MGComp::kPressTime / 2.0;

// The text of a script string the game reads; false when the lookup reported
// the name missing.
bool ScriptText(Quest* quest, const char* name, std::string& text)
{
    const int slot = quest->FindString(name);
    // Slot 0 counts as missing too, and the upper bound keeps the index inside the quest's string
    // table.
    if (slot <= 0 || slot >= kQuestStringCapacity)
        return false;
    text = quest->mStrings[slot].mText;
    return true;
}

} // namespace

MGComp::MGComp(GameApp* app) : MiniGameWidget(app) {}

// Only a separator stores a value: "10,20,30," gives three values, but "10,20,30" gives two. No
// stored value is empty, so callers may read its first character.
std::vector<std::string> MGComp::ReadList(const std::string& text)
{
    std::vector<std::string> values;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == ',') {
            if (!current.empty())
                values.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return values;
}

std::vector<std::string> MGComp::SplitWords(const std::string& text)
{
    // Starting with one empty word means that even empty text gives a list of one, so Start can
    // take a remainder by its size. Two spaces in a row give an empty word between them.
    std::vector<std::string> words(1);
    for (char c : text) {
        if (c == ' ')
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

int MGComp::PressOffset(double timer)
{
    // Rises from 0 to 5 pixels and back: 20 ticks left give 0, 10 give 5, and 5 give 2.5, cut to
    // 2. A resting button has timer 0 and so no offset.
    return (int)((timer < kPressHalf ? timer : kPressTime - timer) * 2.0 / kPressTime * 5.0);
}

// Everything is read into locals and checked before the first member is written, so an early
// return leaves the previous game as it was. Keep new checks above the assignments.
void MGComp::Start()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    Image* font = nullptr;
    Image* buttons = nullptr;
    Image* disabled = nullptr;
    if (!MGRequiredPicture(mApp, "MG_Font", font) || !MGRequiredPicture(mApp, "MG_Buttons", buttons) ||
        !MGRequiredPicture(mApp, "MG_DisabledButtons", disabled))
        return;

    std::string xText, yText, cText, wordText;
    if (!ScriptText(quest, "$buttons_x", xText) || !ScriptText(quest, "$buttons_y", yText) ||
        !ScriptText(quest, "$buttons_c", cText) || !ScriptText(quest, "$the_word", wordText))
        return;
    const std::vector<std::string> xs = ReadList(xText), ys = ReadList(yText), cs = ReadList(cText);
    // Lists of different lengths are reported but do not stop the start; the shortest one sets the
    // number of buttons.
    if (ys.size() != xs.size())
        quest->ScriptError("$buttons_x and $buttons_y do not match");
    if (cs.size() != xs.size())
        quest->ScriptError("$buttons_x and $buttons_c do not match");
    // A button needs all three of its values.
    const size_t count = std::min({xs.size(), ys.size(), cs.size()});
    if (count == 0) {
        MGRefuse(mApp, "No buttons in $buttons_x, $buttons_y and $buttons_c for a comp mini-game");
        return;
    }
    if (count > (size_t)kMaxButtons) {
        MGRefuse(mApp, FormatString("More than %d buttons for a comp mini-game", kMaxButtons));
        return;
    }
    const std::vector<std::string> words = SplitWords(wordText);
    if (words.size() > (size_t)kMaxWords) {
        MGRefuse(mApp, FormatString("More than %d words in $the_word", kMaxWords));
        return;
    }
    // The list may have shrunk since the last Start.
    const int index = mWordIndex % (int)words.size();
    const std::string& word = words[index];
    if (word.size() > (size_t)kMaxLetters) {
        MGRefuse(mApp, FormatString("The word %s is longer than %d letters", word.c_str(), kMaxLetters));
        return;
    }
    auto onButton = [&cs, count](char letter) {
        for (size_t k = 0; k < count; k++)
            if (cs[k][0] == letter)
                return true;
        return false;
    };
    // Here one typable word in the list is enough, whereas the guessing mode needs each letter of
    // the current word on a button.
    if (mTypeWordMode) {
        // Typed text is compared from its first letter; it clears after the
        // table's last entry.
        bool typable = false;
        for (const std::string& w : words)
            typable = typable || (!w.empty() && w.size() <= (size_t)kMaxUsed && std::all_of(w.begin(), w.end(), onButton));
        if (!typable) {
            MGRefuse(mApp, "No word of $the_word can be typed on the buttons of a comp mini-game");
            return;
        }
    } else {
        for (char letter : word)
            if (!onButton(letter)) {
                MGRefuse(mApp, FormatString("The letter %c of the word %s is on no button of a comp mini-game", letter,
                                            word.c_str()));
                return;
            }
    }

    mFont = font;
    mButtons = buttons;
    mDisabled = disabled;
    mWrongCount = 0;
    mButtonCount = (int)count;
    for (int i = 0; i < mButtonCount; i++) {
        Button& b = mButtonList[i];
        quest->GetIntParam(xs[i], b.mX);
        quest->GetIntParam(ys[i], b.mY);
        b.mLetter = cs[i][0];
        b.mPressTimer = 0.0;
        b.mUsed = false;
    }
    mWordCount = (int)words.size();
    for (int i = 0; i < mWordCount; i++)
        mWords[i] = words[i];
    mWord = word;
    // Advanced only by a start that succeeded, and wrapped: with three words, index 2 is followed
    // by 0.
    mWordIndex = (index + 1) % mWordCount;
    mWordLength = (int)mWord.size();
    for (int j = 0; j < mWordLength; j++) {
        mLetterButtons[j] = -1;
        for (int k = 0; k < mButtonCount; k++)
            if (mButtonList[k].mLetter == mWord[j])
                mLetterButtons[j] = k;
        mUncovered[j] = false;
    }
    mUsedCount = 0;
    // The column counts are set on the images themselves, because cel i must be button i's
    // picture. The font has one more column for the hidden letter, at index mButtonCount.
    mFont->mCols = mButtonCount + 1;
    mButtons->mCols = mButtonCount;
    mDisabled->mCols = mButtonCount;
    mVisible = true;
}

void MGComp::Stop()
{
    mVisible = false;
}

void MGComp::UpdateF(float step)
{
    // Hiding also freezes the press timers, since the return below skips the countdown.
    if (!MGQuestVisible(mApp))
        mVisible = false;
    if (!mVisible)
        return;
    for (int i = 0; i < mButtonCount; i++) {
        Button& b = mButtonList[i];
        if (b.mPressTimer <= 0.0)
            continue;
        const double before = b.mPressTimer;
        b.mPressTimer -= step;
        // Tests the crossing of the half-way mark, not equality, so a press is tried once whatever
        // the step. A step of 25 from 20 ticks both tries the letter and ends the press.
        if (before > kPressHalf && b.mPressTimer <= kPressHalf) {
            ApplyPress(i);
            b.mUsed = true;
        }
        // Must end at exactly 0, because KeyChar and MouseUp compare the timer with 0.0 to see
        // whether a button is at rest.
        if (b.mPressTimer <= 0.0)
            b.mPressTimer = 0.0;
    }
}

// Called by UpdateF once per press. In the type-word mode it appends the button and compares the
// whole typed text; otherwise it uncovers the letter or counts a mistake.
void MGComp::ApplyPress(int b)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    if (mTypeWordMode) {
        // A full table starts a new attempt.
        if (mUsedCount >= kMaxUsed)
            mUsedCount = 0;
        mUsed[mUsedCount++] = b;
        std::string typed;
        for (int i = 0; i < mUsedCount; i++)
            typed += mButtonList[mUsed[i]].mLetter;
        for (int w = 0; w < mWordCount; w++)
            if (mWords[w] == typed)
                quest->AddMessage("mg_comp_done");
        return;
    }
    bool right = false;
    // No break here: a letter that occurs several times in the word is uncovered at all its places
    // by one press.
    for (int j = 0; j < mWordLength; j++)
        if (mLetterButtons[j] == b) {
            mUncovered[j] = true;
            right = true;
        }
    if (right) {
        quest->AddMessage("mg_comp_right");
    } else {
        quest->AddMessage("mg_comp_wrong");
        mWrongCount++;
        // A wrong button is listed once however often it is pressed, while mWrongCount grows with
        // each wrong press.
        if (std::find(mUsed, mUsed + mUsedCount, b) == mUsed + mUsedCount && mUsedCount < kMaxUsed)
            mUsed[mUsedCount++] = b;
    }
    if (std::all_of(mUncovered, mUncovered + mWordLength, [](bool u) { return u; }))
        quest->AddMessage("mg_comp_done");
}

// The key message goes out when the press begins, so it precedes the right or wrong message, which
// waits for the half-way point.
void MGComp::PressButton(int b)
{
    mButtonList[b].mPressTimer = kPressTime;
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->AddMessage(FormatString("mg_comp_key_%c", mButtonList[b].mLetter));
}

void MGComp::Draw(Graphics* g)
{
    if (!mDrawNow || !mFont || !mButtons || !mDisabled)
        return;
    // The panel draws from the screen's corner; the game may have been moved.
    g->PushState();
    g->Translate(mX, mY);
    for (int i = 0; i < mButtonCount; i++) {
        const Button& b = mButtonList[i];
        g->DrawImageCel(b.mUsed ? mDisabled : mButtons, b.mX, b.mY + PressOffset(b.mPressTimer), i);
    }
    const int h = mFont->mHeight;
    // Letters stand one cel height apart. A covered place shows cel mButtonCount, the one after
    // the last button's.
    if (!mTypeWordMode)
        for (int j = 0; j < mWordLength; j++)
            g->DrawImageCel(mFont, mWordX + j * h, mWordY, mUncovered[j] ? mLetterButtons[j] : mButtonCount);
    for (int i = 0; i < mUsedCount; i++)
        g->DrawImageCel(mFont, mUsedX + i * h, mUsedY, mUsed[i]);
    g->PopState();
}

void MGComp::KeyChar(char ch)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || quest->mLockCountdown > 0.0 || mButtonCount == 0)
        return;
    // A key is ignored while any button is still moving, so typed letters are tried one after
    // another.
    for (int i = 0; i < mButtonCount; i++)
        if (mButtonList[i].mPressTimer != 0.0)
            return;
    // Only a to z change: a byte above 127 is no ASCII letter.
    unsigned char key = (unsigned char)ch;
    // Keys are raised to upper case before the comparison, so a button's letter must be upper case
    // to be reached from the keyboard.
    if (key >= 'a' && key <= 'z')
        key = (unsigned char)(key - 'a' + 'A');
    for (int i = 0; i < mButtonCount; i++)
        if ((unsigned char)mButtonList[i].mLetter == key)
            PressButton(i);
}

void MGComp::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGComp::MouseDown(int x, int y, int button, int clickCount)
{
    MGQuestMouseDown(mApp, x, y, button, clickCount);
}

void MGComp::MouseUp(int x, int y, int button, int clickCount)
{
    // The quest receives the release first, even when it is locked or a tip is showing; those
    // states only stop the buttons below.
    MGQuestMouseUp(mApp, x, y, button, clickCount);
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || quest->TutorialTipActive() || quest->mLockCountdown != 0.0 || mButtonCount == 0 || !mButtons)
        return;
    const int s = mButtons->mHeight;
    for (int i = 0; i < mButtonCount; i++) {
        const Button& b = mButtonList[i];
        // The target is a square with the cel height as its side, borders excluded: at 100 with
        // height 40 it takes 101 to 139. Only this button's own timer is checked, so clicks can
        // overlap presses of different buttons.
        if (b.mX < x && x < b.mX + s && b.mY < y && y < b.mY + s && b.mPressTimer == 0.0)
            PressButton(i);
    }
}

void MGComp::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

} // namespace Lumo
