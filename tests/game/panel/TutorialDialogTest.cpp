// The tutorial tip: the wrapping of its text, its styles, the next button and
// the check box question answered by the scripted player.
#include "HudTestSupport.h"

#include "game/panel/TutorialDialog.h"
#include "widgets/FakeFont.h"

#include <memory>

using namespace Lumo;
using namespace LumoTest;

namespace {

// Drives a TutorialDialog directly, without clicks going through the panel. SetText hands it a
// QuestString whose mMode picks the controls, UpdateF advances the button's slide, and the mouse
// calls and DrawTip act on the state these leave. Each test calls StartTip first, since mTip is
// empty until then. Answers to the check box question are queued before the press that asks it.
class TutorialDialogTest : public HudTest {
protected:
    std::unique_ptr<TutorialDialog> mTip;

    void StartTip()
    {
        StartHud();
        mApp->mLocalTexts.tutorial_checkbox = "Hide tips";
        mApp->mLocalTexts.next_button = "Next";
        mApp->mLocalTexts.no_tut = "Hide all further tips?";
        GameConfig& c = mApp->mConfig;
        c.TUT_TEXT_X = 30, c.TUT_TEXT_Y = 50, c.TUT_CHKBOX_X = 30, c.TUT_CHKBOX_Y = 140;
        c.TUT_CHKTEXT_X = 62, c.TUT_CHKTEXT_Y = 158, c.TUT_BTNTEXT_X = 40;
        // The captions and layout values are set before the dialog is built, so it finds them
        // whether it reads them in its constructor or later.
        mTip.reset(new TutorialDialog(mApp));
        mApp->mTutorialState.mTutorialOn = true;
    }
    // The style travels in mMode. SetText takes a pointer, so callers keep the returned string in
    // a local.
    QuestString Tip(int style, const std::string& text = "Click the key.")
    {
        QuestString s = Text("$tip", text);
        s.mMode = style;
        return s;
    }
    // The tip was built on mApp, so it goes before the base class tears down; left to the
    // fixture's destructor it would outlive that step.
    void TearDown() override
    {
        mTip.reset();
        HudTest::TearDown();
    }
};

TEST_F(TutorialDialogTest, SetTextPutsInTheLineBreaksTheTipsWidthNeeds)
{
    StartTip();
    FakeFont font; // 8 pixels a character; 80 pixels hold ten
    mTip->mTextFont = &font;
    struct Case {
        std::string text, wrapped;
    } cases[] = {
        {"Short tip", "Short tip"},
        {"one two three four five", "one two\nthree four\nfive"},
        {"a\nb", "a\nb"},
        {"a  b", "a  b"},
        {"abcdefghijklm", "abcdefghijklm"}, // a first word never gets a line feed
        {"hi abcdefghijklm", "hi\nabcdefghijklm"},
        {"ends ", "ends"},
        {"", ""},
    };
    // At 8 pixels a character, "one two" takes 56 and adding " three" would make 104, so the line
    // breaks there. "three four" is exactly 80 and stays whole: a line may fill the full width.
    for (const Case& c : cases) {
        QuestString s = Tip(0, c.text);
        s.mWrapWidth = 80;
        mTip->SetText(&s, 0.0f);
        EXPECT_EQ(mTip->mWrappedText, c.wrapped) << c.text;
    }

    // A font with extra line spacing measures an empty text below zero; its
    // first word still starts the first line.
    font.mLineSpacingOffset = 4;
    QuestString s = Tip(0, "one two three");
    s.mWrapWidth = 80;
    mTip->SetText(&s, 0.0f);
    EXPECT_EQ(mTip->mWrappedText, "one two\nthree");
    // The fake font is a local and the tip lives until TearDown, so the pointer must be put back
    // before this test returns.
    mTip->mTextFont = FONT_MAIN18;
}

TEST_F(TutorialDialogTest, TheTipKeepsItsOwnCopyOfTheText)
{
    StartTip();
    // The string is on the heap so that it can be destroyed before the tip's first update and
    // drawing; a tip that kept only the pointer would read freed memory there.
    auto text = std::make_unique<QuestString>(Tip(1, "Open the box."));
    mTip->SetText(text.get(), 0.0f);
    text->mText = "changed";
    text->mMode = 3;
    text.reset(); // its quest went
    mTip->UpdateF(1.0f);
    EXPECT_EQ(mTip->mShownText, "Open the box.");
    EXPECT_TRUE(mTip->ShowsNextButton());
    Screen screen(mApp);
    Graphics g(&screen.mImage);
    mTip->DrawTip(&g, 100, 100);
}

TEST_F(TutorialDialogTest, StylesChooseTheControls)
{
    StartTip();
    EXPECT_FALSE(mTip->ShowsCheckBox());
    EXPECT_FALSE(mTip->ShowsNextButton());
    // Styles 0 and 1 have the check box, 1 and 2 the next button, 3 and -1 neither. The hover
    // flags must agree, so a control that is absent cannot be hovered either.
    struct Case {
        int style;
        bool box, next;
    } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}, {3, false, false}, {-1, false, false}};
    const GameConfig& c = mApp->mConfig;
    for (const Case& k : cases) {
        QuestString s = Tip(k.style);
        mTip->SetText(&s, 0.0f);
        EXPECT_EQ(mTip->ShowsCheckBox(), k.box) << k.style;
        EXPECT_EQ(mTip->ShowsNextButton(), k.next) << k.style;
        mTip->MouseMove(c.TUT_CHKBOX_X + 2, c.TUT_CHKBOX_Y + 2);
        EXPECT_EQ(mTip->mCheckOver, k.box) << k.style;
        mTip->MouseMove(c.DCBX + 10, c.EBY + 10);
        EXPECT_EQ(mTip->mOver, k.next) << k.style;
    }
    // Style 2: a press where the box would be does nothing.
    QuestString s = Tip(2);
    mTip->SetText(&s, 0.0f);
    mTip->MouseMove(c.TUT_CHKBOX_X + 2, c.TUT_CHKBOX_Y + 2);
    mTip->MouseDown(c.TUT_CHKBOX_X + 2, c.TUT_CHKBOX_Y + 2, 0, 1);
    EXPECT_TRUE(App()->mSounds.empty());
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_TRUE(mApp->mTutorialState.mTutorialOn);
}

TEST_F(TutorialDialogTest, TheNextButtonHasStrictEdgesAndSlidesWhileHeld)
{
    StartTip();
    QuestString s = Tip(2);
    mTip->SetText(&s, 0.0f);
    const GameConfig& c = mApp->mConfig; // DCBX 224, DCBW 150, EBY 176, EBH 44
    // The edges themselves miss: 224 + 150 = 374, so x hits from 225 to 373, and 176 + 44 = 220,
    // so y hits from 177 to 219.
    struct Case {
        int x, y;
        bool over;
    } cases[] = {{224, 190, false}, {225, 190, true}, {373, 190, true}, {374, 190, false},
                 {300, 176, false}, {300, 177, true}, {300, 219, true}, {300, 220, false}};
    for (const Case& k : cases) {
        mTip->MouseMove(k.x, k.y);
        EXPECT_EQ(mTip->mOver, k.over) << k.x << "," << k.y;
    }
    // The last case left the pointer outside the button, so it moves back in before the press.
    mTip->MouseMove(300, 190);
    mTip->MouseDown(300, 190, 0, 1);
    EXPECT_TRUE(mTip->mPressed);
    EXPECT_EQ(App()->mSounds, std::vector<int>{SOUND_CLICK_DUMMY});
    // Held: a quarter of the way per update at BDT 0.25.
    for (int i = 0; i < 3; i++) {
        mTip->UpdateF(1.0f);
        EXPECT_FLOAT_EQ(mTip->mHover, 0.25f * (i + 1));
    }
    // Two more quarters on top of 0.75 would make 1.25; the slide stops at 1.
    mTip->UpdateF(2.0f);
    EXPECT_EQ(mTip->mHover, 1.0f);
    EXPECT_EQ(c.BDY, 8);
    // Moving off the button ends the press without a MouseUp, and the slide then runs back at the
    // same rate, from 1 to 0.75.
    mTip->MouseMove(10, 10);
    EXPECT_FALSE(mTip->mPressed);
    mTip->UpdateF(1.0f);
    EXPECT_FLOAT_EQ(mTip->mHover, 0.75f);
}

TEST_F(TutorialDialogTest, TheCheckBoxQuestion)
{
    StartTip();
    const GameConfig& c = mApp->mConfig;
    QuestString s = Tip(1);
    mTip->SetText(&s, 0.0f);
    mTip->UpdateF(1.0f);
    // The box and its caption are one hit rectangle, from the box to the caption's end.
    EXPECT_EQ(mTip->mCheckRect.mX, c.TUT_CHKBOX_X);
    // The caption starts 62 - 30 = 32 pixels right of the box, so a wider rectangle must take in
    // some of the caption too.
    EXPECT_GT(mTip->mCheckRect.mWidth, c.TUT_CHKTEXT_X - c.TUT_CHKBOX_X);

    Screen screen(mApp);
    // Redraws the tip on a cleared screen and returns the pixels under the box's cel, so two
    // states can be compared without knowing how either looks.
    auto box = [&]() {
        screen.Clear();
        Graphics g(&screen.mImage);
        mTip->DrawTip(&g, 100, 100);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < IMAGE_CHECKBOX->GetCelHeight(); y++)
            for (int x = 0; x < IMAGE_CHECKBOX->GetCelWidth(); x++)
                pixels.push_back(screen.At(100 + c.TUT_CHKBOX_X + x, 100 + c.TUT_CHKBOX_Y + y));
        return pixels;
    };
    const std::vector<uint32_t> clear = box();

    // The answer is queued first because the question is asked and settled inside MouseDown: the
    // checks below follow it with no update between.
    Answer(false);
    mTip->MouseMove(c.TUT_CHKBOX_X + 3, c.TUT_CHKBOX_Y + 3);
    mTip->MouseDown(c.TUT_CHKBOX_X + 3, c.TUT_CHKBOX_Y + 3, 0, 1);
    EXPECT_FALSE(mTip->mCheckOver);
    EXPECT_TRUE(mApp->mTutorialState.mTutorialOn);
    EXPECT_TRUE(Calls("AddMessage ").empty());
    EXPECT_EQ(box(), clear);

    Answer(true);
    // The refused question cleared the hover although the pointer had not moved, so the second try
    // starts with a move again.
    mTip->MouseMove(c.TUT_CHKBOX_X + 3, c.TUT_CHKBOX_Y + 3);
    mTip->MouseDown(c.TUT_CHKBOX_X + 3, c.TUT_CHKBOX_Y + 3, 0, 1);
    EXPECT_FALSE(mApp->mTutorialState.mTutorialOn);
    EXPECT_EQ(Calls("AddMessage "), std::vector<std::string>{"_TUT_DLG_next_clicked"});
    EXPECT_NE(box(), clear); // ticked from the next drawing on
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(App()->CountSounds(SOUND_TIP), 2);
}

} // namespace
