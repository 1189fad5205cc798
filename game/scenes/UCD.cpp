// The scene player: loading and starting scenes, the per-frame step, the reader
// that types the script, the end of a scene and the mouse.
#include "game/scenes/UCD.h"

#include "base/Common.h"
#include "base/TextBytes.h"
#include "audio/SoundInstance.h"
#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/seams/BookState.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/system/files.h"
#include "platform/user/win32_user.h"
#include "audio/MusicInterface.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

// A scene name is a plain name inside the scenes folder.
bool IsPlainSceneName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // A separator or a drive colon could lead the path out of the folder, and a NUL would cut it
    // short where it is passed on as a C string.
    for (char c : name)
        if (c == '\\' || c == '/' || c == ':' || c == '\0')
            return false;
    return true;
}

// Digits, brackets, spaces and bytes above 127 end a word here, so WordWraps measures "abc" for
// "abc1".
bool IsWordLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ',' || c == '.' || c == ':' || c == ';' ||
           c == '!' || c == '?' || c == '\'' || c == '-';
}

// The commands that neither place a speaker nor lay out a bubble: a plain
// line may use them and still be shown in the default bubble.
bool IsPlainCommand(const std::string& command)
{
    // The command arrives without its "[" but with its "]". The first three words therefore match
    // a whole command, while "wait " and "pause " match the start of one with arguments.
    for (const char* word : {"wait]", "new]", "slow]", "wait ", "pause "})
        if (command.compare(0, std::char_traits<char>::length(word), word) == 0)
            return true;
    return false;
}

} // namespace

UCD::UCD(GameApp* app) : mApp(app) {}

// Several cache entries may hold the shared placeholder, so the loop passes it over and it is
// deleted once at the end.
UCD::~UCD()
{
    // The cache owns its pictures.
    for (int i = 0; i < mImageCacheCount; i++)
        if (mImageCache[i].mImage != mBuiltinPlaceholder)
            delete mImageCache[i].mImage;
    delete mBuiltinPlaceholder;
}

// Scene time is counted in updates, not read from a clock: 300 updates of interval 10 give 3000.
// It is unsigned, so a difference of two times stays right when the counter wraps.
uint32_t UCD::Now() const
{
    return mApp ? (uint32_t)mApp->mUpdateCount * (uint32_t)mApp->mUpdateInterval : 0u;
}

// Logs the error and shows it in a box. Cancel in the box of a running command sets mEndAsked,
// which Read tests after the command and Pass at its start.
void UCD::SceneError(const std::string& text)
{
    if (!mApp)
        return;
    std::string shown = text;
    if (mSourceName.empty()) {
        mApp->Log("Scene error: " + text);
    } else {
        // Lines are counted as the file had them: the script joins them with line feeds.
        const size_t end = std::min(size_t(std::max(mCommandPos, 0)), mScript.size());
        const long line = 1 + std::count(mScript.begin(), mScript.begin() + long(end), '\n');
        mApp->Log(FormatString("Scene error: line %ld of %s: ", line, mSourceName.c_str()) + text);
        shown += FormatString("\n\nLine %ld of %s", line, mSourceName.c_str());
    }
    // Errors from loading, from Step, or from a jump that MouseUp executes come here with
    // mInCommand false and get a plain OK box.
    if (!mInCommand) {
        mApp->ShowMessageBox(shown, "Scene error", MB_OK | MB_ICONHAND);
        return;
    }
    // A scene that comes back to a bad command would raise its box for ever.
    if (mApp->ShowMessageBox(shown + "\n\nContinue?", "Scene error", MB_OKCANCEL | MB_ICONHAND) == IDCANCEL)
        mEndAsked = true;
}

// The name is kept in mSceneName even if loading fails, since EndScene builds its message to the
// quest from it.
std::string UCD::PlayScene(const std::string& name, bool reportHere)
{
    mSceneName = name;
    return LoadScene("|file|" + name, reportHere);
}

// Returns the error text, or an empty string once the script is started. A source without the
// "|file|" prefix reads no file and starts an empty script.
std::string UCD::LoadScene(const std::string& source, bool reportHere)
{
    mFast = false;
    mSkip = false;
    if (mApp && mApp->Book() && mApp->Book()->mComicPlaying && mApp->mMusicInterface) {
        mApp->mMusicInterface->FadeOutAll(true, 0.004);
        mApp->mMusicInterface->FadeIn(3, -1, 0.002, false);
    }
    mPauseQuest = false;
    mScript.clear();
    mSourceName.clear();

    mFileData.Clear();
    const std::string kFile = "|file|";
    if (source.compare(0, kFile.size(), kFile) == 0 && mApp) {
        std::string name = source.substr(kFile.size());
        std::string plain = "scenes\\" + name + ".scr";
        std::string scrambled = "scenes\\" + name + ".scx";
        std::string error;
        // The name is checked before any path is tried, and a plain file wins over a scrambled
        // one. mSourceName is set only when a file was read, so the other two errors are shown
        // without a line number.
        if (!IsPlainSceneName(name)) {
            error = "Scene name leaves the scenes folder: " + name;
        } else if (mApp->FileExists(plain)) {
            mApp->ReadBufferFromFile(plain, &mFileData, false);
            mSourceName = plain;
        } else if (mApp->FileExists(scrambled)) {
            mApp->ReadBufferFromFile(scrambled, &mFileData, false);
            // This has to come before the text check below, which judges the unscrambled bytes.
            mApp->UnscrambleBuffer(mFileData, mApp->mScrambleKey);
            mSourceName = scrambled;
        } else {
            error = "There's no such dialog: " + name + " (there is no file " + plain + ")";
        }
        // A scene is 8-bit text: UTF-16 would play as a few letters, or nothing.
        if (error.empty() && IsWideOrBinaryText(mFileData.GetDataPtr(), size_t(mFileData.GetDataLen()))) {
            error = mSourceName + " is not a text file in the game's code page (UTF-16, or NUL bytes): nothing of it "
                                  "is played";
            mFileData.Clear();
        }
        if (!error.empty()) {
            // "Done" rather than an empty state lets the next Pass run EndScene, so a visible
            // quest still gets its message for a scene that could not be loaded.
            mState = "Done";
            if (reportHere)
                SceneError(error);
            return error;
        }
        // The mark some editors put before UTF-8 text is no text to type.
        uint8_t mark[3];
        // Reading the mark moves the buffer's read position past it, so the line loop below starts
        // at the first real character.
        if (size_t length = Utf8MarkLength(mFileData.GetDataPtr(), size_t(mFileData.GetDataLen())))
            mFileData.ReadBytes(mark, int32_t(length));
    }

    ResetCharacters();
    for (int i = 0; i < mCharacterCount; i++)
        PutOffScreen(mCharacters[i], mCharacters[i].mEntrySpeed >= 0);

    while (!mFileData.AtEnd()) {
        mScript += mFileData.ReadLine();
        mScript += "\r\n";
        // The test follows the append, so a text that is too long leaves here longer than the
        // limit. StartScript then reports it instead of playing a scene cut off in the middle.
        if (mScript.size() > kMaxScriptLength)
            break;
    }
    mFileData.Clear();
    StartScript(mScript);
    return std::string();
}

void UCD::StartScript(const std::string& text)
{
    mFast = false;
    mSkip = false;
    mSoundsSuspended = false;
    mDrawAsWidget = true;
    // LoadScene passes mScript itself, which the address test leaves in place. A text that is too
    // long is replaced by an empty script, and the scene still goes through "Reading" to its end.
    if (text.size() > kMaxScriptLength) {
        SceneError("The scene text is too long: " + mSceneName);
        mScript.clear();
    } else if (&text != &mScript) {
        mScript = text;
    }
    mReadPos = 0;
    mState = "Reading";
    mTick = Now();
    SetVisible(true);
    if (mApp && mApp->mWidgetManager && mApp->mWidgetManager->HasWidget(this))
        mApp->mWidgetManager->BringToFront(this);
    mLineChars = 0;
    mSelectedButton = -1;
    ResetCharacters();
    mFadeDuration = 0.0;
    mSpeaker = 0;
    mDragSpeed = 0.0;
    mPauseLength = 0;
    mTypedCount = 0;
    // While this is null, Read does not measure words for wrapping and types each space as it is.
    mLastGraphics = nullptr;
    mDragTime = 0.0f;
    // An all-zero rectangle contains no point, because InPassRect compares strictly, so the page
    // gets no mouse events through it until it is set again.
    for (int& v : mPassRect)
        v = 0;
    mDragX = 0;
    mIgnoreClicks = false;
    // In the units of Now(): with updates of 10, a character is typed on every second pass, when
    // 20 have gone by. A click sets the interval to 0 in MouseUp, and the rest is then typed
    // within one frame.
    mTypeInterval = 15;
    mQuestScene = false;
    mQuestDialog = false;
    mOwnLayout = false;
    mLineHeld = false;
}

void UCD::Log(const std::string& line)
{
    // The log is written only if log.txt already exists; this method does not create it.
    if (!mApp || !mApp->FileExists("log.txt"))
        return;
    HFILE file = _lopen("log.txt", OF_WRITE);
    if (file == HFILE_ERROR)
        return;
    // Origin 2 is the end of the file, so lines are appended.
    _llseek(file, 0, 2);
    std::string text = line + "\r\n";
    _lwrite(file, text.data(), (UINT)text.size());
    _lclose(file);
}

void UCD::ResetCharacters()
{
    for (int i = 0; i < mCharacterCount; i++) {
        mCharacters[i].mText.clear();
        mCharacters[i].mLineSpacing = -1;
    }
    // Text typed while no character was declared lands in a free slot: it is
    // never shown, and must not pile up from scene to scene.
    for (int i = mCharacterCount; i < kMaxCharacters; i++)
        mCharacters[i].mText.clear();
}

int UCD::BodyWidth(const SceneCharacter& character) const
{
    return character.mImage ? character.mImage->mWidth : 0;
}

// On the left the body's right edge touches 0, so a picture 120 wide goes to -120. The target is
// set to the same place so that no walk is left over.
void UCD::PutOffScreen(SceneCharacter& character, bool leftSide)
{
    character.mX = leftSide ? -BodyWidth(character) : kGameWidth;
    character.mTargetX = (int)character.mX;
}

// ---------------------------------------------------------------------------
// The per-frame step.

void UCD::UpdateF(float fraction)
{
    Step(fraction);
}

// Runs Pass at least once and lets its result decide on another: typing at interval 0 goes
// straight on, a repeatable pass is run again only with mSkip set, and anything else ends the
// frame.
void UCD::Step(float fraction)
{
    // Interval-0 typing runs further passes with a whole step each. Reading
    // straight on, the script's length is as many as there can be; more means
    // it jumps back without waiting, which never ends: the scene ends instead.
    size_t typed = 0;
    int repeats = 0;
    for (;;) {
        std::string stateBefore = mState;
        int posBefore = mReadPos;
        PassEnd end = Pass(fraction);
        if (end == PASS_TYPED_AT_ONCE) {
            // The count covers one call of Step, so a script of 200 characters may take 200 passes
            // plus the margin. The "Done" set here is handled by the next Step.
            if (++typed > mScript.size() + kJumpBackMargin) {
                SceneError("The scene script jumps back for ever at [" + mLastJumpBack + "]");
                mState = "Done";
                return;
            }
            fraction = 1.0f;
            continue;
        }
        if (end != PASS_REPEATABLE || !mSkip || mState.empty())
            return;
        // Repeat-step mode: only while the pass moved the scene on.
        if (mState == stateBefore && mReadPos == posBefore)
            return;
        if (++repeats >= kMaxRepeatPasses)
            return;
    }
}

// The order matters: reasons to end the scene come first, then suspension, sounds, drag, fade and
// motion, and the state last. The result tells Step whether it may run another pass in this frame.
UCD::PassEnd UCD::Pass(float fraction)
{
    if (mEndAsked) {
        // The flag is cleared even when no scene runs, so an old request cannot end a later scene.
        mEndAsked = false;
        if (!mState.empty())
            mState = "Done";
    }
    BookState* page = mApp ? mApp->Book() : nullptr;
    if (page && (page->mTurnDir != 0 || page->mFadeBlurDir == 1) && !mState.empty())
        mState = "Done";
    // A quest's scene goes with the page's scene: nothing of it stays over the book.
    if (mQuestScene && !mState.empty() && !(mApp && mApp->mQuest && mApp->mQuest->mVisible))
        mState = "Done";

    bool dialogShown = page && page->mDialogShown;
    bool inactive = mApp && mApp->IsInactiveOrMinimized() && mSceneName != "Logos";
    if (dialogShown || inactive) {
        // The sounds are stopped once, on the first suspended pass; mSoundsSuspended keeps later
        // passes from doing it again.
        if (!mSoundsSuspended)
            for (PlayedSound& s : mPlayedSounds)
                if (s.instance)
                    s.instance->Stop();
        mSoundsSuspended = true;
        // Moving the tick along keeps suspended time from counting. A pause of 500 that was
        // interrupted after 300 starts its 500 anew.
        mTick = Now();
        return PASS_ENDED;
    }
    // The sounds must be started again before the clean-up loop below, which would release them as
    // finished while they are stopped.
    if (mSoundsSuspended) {
        for (PlayedSound& s : mPlayedSounds)
            if (s.instance)
                s.instance->Play(false, false);
        mSoundsSuspended = false;
    }
    // After an erase the next sound moves into the same index, so i advances only when nothing was
    // removed. This also runs with no scene active, which releases the sounds EndScene stopped.
    for (size_t i = 0; i < mPlayedSounds.size();) {
        SoundInstance* instance = mPlayedSounds[i].instance;
        if (instance && !instance->IsPlaying()) {
            instance->Release();
            mPlayedSounds.erase(mPlayedSounds.begin() + (long)i);
        } else {
            i++;
        }
    }
    if (mState.empty())
        return PASS_ENDED;

    // The simulated pointer swings along a cosine: base 400 and amplitude 100 move x between 300
    // and 500, with y fixed at 500.
    if (mDragSpeed != 0.0) {
        mDragTime += (float)(fraction * mDragSpeed);
        mDragX = (int)(std::cos(mDragTime * 0.01) * mDragAmplitude + mDragBase);
        if (page)
            page->AsWidget()->MouseDrag(mDragX, 500);
    }
    // Progress grows by 10 per whole step, so a duration of 300 is passed on step 31. The three
    // "from_" fades then switch off, while the others are held at their end value.
    if (mFadeDuration > 0.0) {
        mFadeProgress += fraction * 10.0;
        if (mFadeProgress > mFadeDuration) {
            if (mFadeKind == "from_white" || mFadeKind == "from_black" || mFadeKind == "from_nothing")
                mFadeDuration = 0.0;
            else
                mFadeProgress = mFadeDuration;
        }
    }
    Motion(fraction);

    // With mFast set, the elapsed time is made equal to the interval, so Read does not wait
    // between characters.
    uint32_t elapsed = Now() - mTick;
    if (mFast)
        elapsed = (uint32_t)mTypeInterval;

    if (mState == "Reading")
        return Read(elapsed) ? PASS_TYPED_AT_ONCE : PASS_ENDED;

    if (mState == "Pause" || mState == "WaitPause") {
        // Read can set mTick ahead of Now(). Taken as signed, that is a small negative time;
        // unsigned, it would be huge and end the pause at once. With mFast the value is one past
        // the pause, which satisfies the strict comparison.
        int32_t signedElapsed = mFast ? mPauseLength + 1 : (int32_t)elapsed;
        if (signedElapsed > mPauseLength) {
            mTick = Now();
            mState = "Reading";
        }
        return PASS_ENDED;
    }
    if (mState == "Waiting") {
        if (mFast)
            mState = "Reading";
    } else if (mState == "WaitSample") {
        // mFast does not shorten this wait. It ends when no sound plays any more, or by a click in
        // MouseUp.
        bool playing = false;
        for (PlayedSound& s : mPlayedSounds)
            if (s.instance && s.instance->IsPlaying())
                playing = true;
        if (!playing) {
            mTick = Now();
            mState = "Reading";
        }
    } else if (mState == "Char_in" || mState == "Char_out") {
        Walk();
        return PASS_ENDED;
    } else if (mState == "Done") {
        // Whatever ends a scene just sets "Done"; the clean-up is done here, on a later pass.
        EndScene();
    }
    return PASS_REPEATABLE;
}

// Takes one character, or one whole command, from the script. True asks Step for another pass in
// the same frame.
bool UCD::Read(uint32_t elapsed)
{
    if (mReadPos >= (int)mScript.size()) {
        // mLineHeld makes this happen once: when the pause is over the state is "Reading" again,
        // the script is still at its end, and the scene goes on to "Done".
        if (!mLineHeld && ShowsDefaultBubble()) {
            // The plain line stays for its reading time, as the panel's say
            // does; a click ends it sooner.
            mLineHeld = true;
            mPauseLength = LineReadingTime();
            mTick = Now();
            mState = "WaitPause";
            return false;
        }
        mState = "Done";
        return false;
    }
    if (elapsed < (uint32_t)mTypeInterval && mTypeInterval != 0)
        return false;
    mTick = Now();
    char c = mScript[(size_t)mReadPos];
    mReadPos++;
    SceneCharacter& speaker = mCharacters[mSpeaker];

    // The line is broken before the word is typed, so a word does not start on one line and jump
    // to the next as it grows. The carriage return is added here; the line feed goes through the
    // line-end branch below.
    if (c == ' ' && mLastGraphics && WordWraps(speaker)) {
        speaker.mText += '\r';
        c = '\n';
    }

    if (c == '[') {
        mCommandPos = mReadPos - 1;
        mInCommand = true;
        size_t end = (size_t)mReadPos;
        std::string command;
        bool closed = false;
        while (end < mScript.size()) {
            char d = mScript[end++];
            // A nested "[" is reported but kept, and the search goes on to the first "]": "[a[b]"
            // executes "a[b]".
            if (d == '[')
                SceneError("Command enclosure is not allowed");
            command += d;
            if (d == ']') {
                closed = true;
                break;
            }
        }
        // The position moves past the bracket before Execute, so that a jump made by the command
        // is not overwritten. An unclosed command uses up the rest of the script.
        mReadPos = (int)end;
        if (!closed) {
            SceneError("Script ended within '[]'");
        } else {
            // Puts the tick ahead so that a command costs no typing time. With interval 15 and the
            // next pass 10 later, elapsed is 10 - 16, which wraps to a huge unsigned number, and
            // Read goes on at once.
            mTick += (uint32_t)mTypeInterval + 1;
            if (!IsPlainCommand(command))
                mOwnLayout = true;
            // The place of the command's "[": for "[wait]" at 10 the position is now 16 and the
            // command has 5 characters, so 16 - 5 - 1 = 10. A position at or before it after
            // Execute is a jump back, kept for Step's error text.
            const int opening = mReadPos - (int)command.size() - 1;
            Execute(command);
            if (mReadPos <= opening)
                mLastJumpBack = command.substr(0, command.size() - 1);
        }
        mInCommand = false;
        if (mEndAsked) {
            mEndAsked = false;
            mState = "Done";
            return false;
        }
    } else if (c == '\r' || c == '\n') {
        // Line ends count only after typed characters, so blank lines and lines of commands alone
        // add nothing. The carriage return leaves mLineChars as it is, so that the line feed after
        // it is still added.
        if (mLineChars > 0) {
            speaker.mText += c;
            mTypedCount++;
        } else {
            mTick += (uint32_t)mTypeInterval + 1;
        }
        if (c == '\n')
            mLineChars = 0;
    } else if (c != '\t') {
        speaker.mText += c;
        mTypedCount++;
        mLineChars++;
    }
    // Tested last because a command may have changed the state or the interval.
    return mState == "Reading" && mTypeInterval == 0;
}

// Measures the speaker's text with and without the next word; a different height means the word
// would start a new line. mReadPos must already be past the space. If a command follows the space,
// the word is empty.
bool UCD::WordWraps(const SceneCharacter& speaker)
{
    size_t end = (size_t)mReadPos;
    while (end < mScript.size() && IsWordLetter(mScript[end]))
        end++;
    std::string word = mScript.substr((size_t)mReadPos, end - (size_t)mReadPos);
    Graphics g;
    g.SetFont(FONT_DEFAULT);
    Rect frame(0, 0, WrapWidth(speaker), 1000);
    // A line feed starts the wrapping afresh, so only the text from the last
    // one on can change the height (unless a colour code could hide it).
    const std::string& text = speaker.mText;
    size_t from = 0;
    if (text.find('^') == std::string::npos) {
        size_t feed = text.rfind('\n');
        if (feed != std::string::npos)
            from = feed;
    }
    std::string tail = text.substr(from);
    int before = g.DrawStringWordWrapped(tail, frame, -1, -1);
    int after = g.DrawStringWordWrapped(tail + " " + word, frame, -1, -1);
    return before != after;
}

void UCD::EndScene()
{
    if (mApp && mApp->mMainPanel)
        mApp->mMainPanel->mIconShown = false;
    // An empty state means that no scene runs: Pass and Step stop on it.
    mState.clear();
    ResetCharacters();
    for (int i = 0; i < mCharacterCount; i++)
        PutOffScreen(mCharacters[i], mCharacters[i].mEntrySpeed >= 0);
    for (PlayedSound& s : mPlayedSounds)
        if (s.instance)
            s.instance->Stop();
    SetVisible(false);
    mImageCount = 0;
    mButtonCount = 0;
    PurgeTempImages();
    // Scene "intro" sends "dialog_intro_done". It comes last, when the scene is already hidden and
    // reset.
    if (mApp && mApp->mQuest && mApp->mQuest->mVisible)
        mApp->mQuest->AddMessage("dialog_" + mSceneName + "_done");
}

// ---------------------------------------------------------------------------
// The mouse.

void UCD::ForwardToQuest(MouseEvent kind, int x, int y, int button, int clickCount)
{
    // The quest under the scene gets the mouse as well, unless mPauseQuest is set or the quest is
    // hidden.
    QuestBase* quest = mApp ? mApp->mQuest : nullptr;
    if (mPauseQuest || !quest || !quest->mVisible)
        return;
    switch (kind) {
    case MOUSE_MOVE: quest->MouseMove(x, y); break;
    case MOUSE_DRAG: quest->MouseDrag(x, y); break;
    case MOUSE_DOWN: quest->MouseDown(x, y, button, clickCount); break;
    case MOUSE_UP: quest->MouseUp(x, y, button, clickCount); break;
    }
}

bool UCD::InPassRect(int x, int y) const
{
    // The edges are outside: a rectangle from 100 to 200 takes 101 to 199. True also guarantees
    // the app and its book, which the mouse methods then use without a test.
    return mApp && mApp->Book() && mPassRect[0] < x && x < mPassRect[2] && mPassRect[1] < y && y < mPassRect[3];
}

void UCD::ClickSound()
{
    if (mApp)
        mApp->PlaySample(SOUND_CLICK);
}

void UCD::MouseMove(int x, int y)
{
    ForwardToQuest(MOUSE_MOVE, x, y, 0, 0);
    if (InPassRect(x, y))
        mApp->Book()->AsWidget()->MouseMove(x, y);
}

void UCD::MouseDrag(int x, int y)
{
    ForwardToQuest(MOUSE_DRAG, x, y, 0, 0);
    if (InPassRect(x, y))
        mApp->Book()->AsWidget()->MouseDrag(x, y);
}

void UCD::MouseDown(int x, int y, int button, int clickCount)
{
    ForwardToQuest(MOUSE_DOWN, x, y, button, clickCount);
    if (InPassRect(x, y)) {
        mApp->Book()->AsWidget()->MouseDown(x, y, clickCount);
        return;
    }
    // The press only remembers the button; MouseUp acts on it, wherever the pointer is released
    // outside the pass rectangle. Of overlapping buttons the last one wins.
    mSelectedButton = -1;
    for (int i = 0; i < mButtonCount; i++) {
        const SceneButton& b = mButtons[i];
        if (x > b.mX && y > b.mY && x < b.mX + b.mWidth && y < b.mY + b.mHeight)
            mSelectedButton = i;
    }
}

void UCD::MouseUp(int x, int y, int button, int clickCount)
{
    ForwardToQuest(MOUSE_UP, x, y, button, clickCount);
    if (mApp) {
        if (mApp->mMenuCover && mApp->mMenuCover->mAlpha > 0.0f)
            return;
        if (mApp->mQuest && mApp->mQuest->mVisible && mApp->mMainPanel && mApp->mMainPanel->IsOverHintArea(x, y))
            return;
    }
    if (InPassRect(x, y)) {
        mApp->Book()->AsWidget()->MouseUp(x, y, clickCount);
        return;
    }
    // The index is checked again because the buttons may have gone between press and release, as
    // when EndScene sets their count to 0.
    const SceneButton* selected =
        mSelectedButton >= 0 && mSelectedButton < mButtonCount ? &mButtons[mSelectedButton] : nullptr;
    bool waiting = mState == "Waiting" || mState == "WaitPause" || mState == "WaitSample";
    // There is no return here: the same click goes on below and also ends a wait.
    if (selected && selected->mAnswer == "fast") {
        mFast = true;
        mSkip = true;
    } else if (selected && selected->mAnswer == "skip") {
        ClickSound();
        for (int i = 0; i < mCharacterCount; i++)
            PutOffScreen(mCharacters[i], mCharacters[i].mEntrySpeed > 0);
        mState = "Done";
        return;
    }
    // An answer starting with "@" is a jump: "@shop" executes "goto @shop]", with the closing
    // bracket that commands from Read carry too. A wait is ended first so that reading goes on
    // after the jump.
    if (selected && !selected->mAnswer.empty() && selected->mAnswer[0] == '@') {
        ClickSound();
        if (waiting)
            mState = "Reading";
        Execute("goto " + selected->mAnswer + "]");
        return;
    }
    // A question is left only through a button; other clicks change nothing. Clearing the count
    // removes the buttons, so it cannot be answered twice.
    if (mState == "Asking") {
        if (selected) {
            ClickSound();
            mAnswer = selected->mAnswer;
            mButtonCount = 0;
            mState = "Reading";
        }
    } else if (waiting) {
        mState = "Reading";
    } else {
        // A click during a walk of more than kEndlessWalkSteps finishes it at once, while shorter
        // walks go on. Unless mIgnoreClicks is set, the click also drops the typing interval to 0.
        if ((mState == "Char_in" || mState == "Char_out") && WalkStepsLeft() > kEndlessWalkSteps)
            ArriveAtWalkEnd();
        if (!mIgnoreClicks)
            mTypeInterval = 0;
    }
    mSelectedButton = -1;
}

} // namespace Lumo
