// The letter keyboard that types a word: a row of letter buttons laid out by
// the script and the hidden word as blanks. A press (a click or the letter
// typed) sinks the button for 20 ticks and tries its letter half-way: right
// letters are uncovered, wrong ones listed in the used row. In the type-word
// mode the word is not shown; the typed letters are compared with every word
// of the list. Drawn by the heads-up panel with mDrawNow set; no note.
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

#include <string>
#include <vector>

namespace Lumo {

class Image;

class MGComp : public MiniGameWidget, public MGCompApi {
public:
    static constexpr int kMaxButtons = 64;
    static constexpr int kMaxLetters = 128;
    static constexpr int kMaxWords = 128;
    static constexpr int kMaxUsed = 128;
    static constexpr double kPressTime = 20.0; // ticks; the letter is tried at half

    struct Button {
        int mX = 0;
        int mY = 0;
        char mLetter = 0;
        double mPressTimer = 0.0;
        bool mUsed = false;
    };

    Image* mFont = nullptr;     // a cel per button, then the hidden letter's
    Image* mButtons = nullptr;  // a cel per button
    Image* mDisabled = nullptr; // the same for buttons already used
    Button mButtonList[kMaxButtons];
    int mButtonCount = 0;
    std::string mWord;
    int mLetterButtons[kMaxLetters] = {};
    bool mUncovered[kMaxLetters] = {};
    int mWordLength = 0;
    int mUsed[kMaxUsed] = {}; // wrong buttons, or every typed one in the type-word mode
    int mUsedCount = 0;
    int mWrongCount = 0;
    int mWordIndex = 0; // the word the next Start plays
    std::string mWords[kMaxWords];
    int mWordCount = 0;
    int mWordX = 100, mWordY = 140;
    int mGallowsX = 240, mGallowsY = 80; // kept for the script
    int mUsedX = 100, mUsedY = 160;
    int mTypeWordMode = 0;

    explicit MGComp(GameApp* app);

    // The values of a script list: a space or a comma ends a value, empty
    // values are skipped, text after the last separator is dropped.
    static std::vector<std::string> ReadList(const std::string& text);
    // The words of "$the_word": every space starts another, possibly empty, word.
    static std::vector<std::string> SplitWords(const std::string& text);
    // Pixels a button sinks with that much of its press left.
    static int PressOffset(double timer);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void KeyChar(char ch) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    // A Start that could never be finished is refused with one script error
    // and changes nothing.
    void Start() override;
    // Only hides.
    void Stop() override;
    void SetTypeWordMode(int mode) override { mTypeWordMode = mode; }
    void SetWordPosition(int x, int y) override { mWordX = x, mWordY = y; }
    void SetGallowsPosition(int x, int y) override { mGallowsX = x, mGallowsY = y; }
    void SetUsedLettersPosition(int x, int y) override { mUsedX = x, mUsedY = y; }
    void SetGamePosition(int x, int y) override { mX = x, mY = y; }

    // The letter of button b tried.
    void ApplyPress(int b);

private:
    void PressButton(int b);
};

} // namespace Lumo
