// The configuration and texts passes: the families, the game object's own
// keys, and what a reload keeps and what it starts over.
#include "ConfigAppFixture.h"

using namespace Lumo;

namespace {

// Small configuration and text files go through the fixture's WriteData, LoadConfig reads them,
// and the fields of the game object are compared with what was written. Numbered elements become
// table slots by subtracting the family's first number: Title3, i_slot1 and h_slot1 are all slot
// 0. The cases therefore put numbers at the ends of a family and just outside it. The reload test
// loads twice into one object, to part the values that persist from those that start over. kLocal
// stands in where the texts do not matter.
const char kLocal[] = "<Common><default_name>Player</default_name></Common>";

} // namespace

TEST_F(ConfigAppTest, TitlesOutOfOrderAreReportedAndStillFilled)
{
    WriteData("<Pages><Title3 page=\"3\" x=\"1\" y=\"2\" w=\"3\" il=\"4\" IL=\"5\"/>"
              "<Title5 page=\"1\" x=\"6\"/><Title131 page=\"9\"/><Title2 page=\"9\"/></Pages>",
              kLocal);
    // Slot 1 belongs to Title4, which the file skips. The 42 must survive the load, which shows
    // that a skipped slot is not cleared.
    mApp->mTitles[1].mX = 42;
    mApp->LoadConfig();
    // Title5 is slot 2 while one title has been counted, so it is out of order. The box names the
    // element's number, not its slot. Title131 and Title2 lie outside 3 to 130 and give no box.
    std::vector<std::string> expected = {"Error on title: 5: Please keep titles in order"};
    EXPECT_EQ(BoxTexts(), expected);
    // The count is of accepted elements, Title3 and Title5, not the highest slot in use plus one.
    EXPECT_EQ(mApp->mTitleCount, 2);
    const TitleRecord& first = mApp->mTitles[0];
    // The file counts pages from 1 and the record from 0: "3" becomes 2.
    EXPECT_EQ(first.mPage, 2);
    EXPECT_EQ(first.mX + first.mY + first.mW, 6);
    // il and IL differ only in case, so the attribute lookup must keep case apart.
    EXPECT_EQ(first.mIl, 4);
    EXPECT_EQ(first.mIL, 5);
    EXPECT_EQ(mApp->mTitles[1].mX, 42);
    EXPECT_EQ(mApp->mTitles[2].mPage, 0);
    EXPECT_EQ(mApp->mTitles[2].mX, 6);
    EXPECT_EQ(mApp->mTitles[2].mY, 0);
}

TEST_F(ConfigAppTest, TitleCountStopsAtTheTable)
{
    std::string config = "<Pages>";
    // One element repeated 200 times is counted each time, so the count must stop at 128 by
    // itself. Title130 is the last slot, 130 - 3 = 127.
    for (int i = 0; i < 200; i++)
        config += "<Title130 page=\"2\"/>";
    WriteData((config + "</Pages>").c_str(), kLocal);
    mApp->LoadConfig();
    EXPECT_EQ(mApp->mTitleCount, 128);
    EXPECT_EQ(mApp->mTitles[127].mPage, 1);
}

TEST_F(ConfigAppTest, SlotsAndDeskFamiliesIgnoreNumbersOutOfRange)
{
    WriteData("<Gameplay><i_slot1 x=\"1\" y=\"2\"/><i_slot128 x=\"3\"/><i_slot129 x=\"9\" y=\"9\"/>"
              "<h_slot0 x=\"9\"/><h_slot2 y=\"7\"/></Gameplay>"
              "<Desktop><Item1 image=\"nothing\" x=\"5\" y=\"6\"/><Item129 x=\"9\"/>"
              "<ItemsCount>2</ItemsCount><DSpeed>0.5</DSpeed><DT0>1</DT0><DT4>2.5</DT4><DT5>9</DT5></Desktop>",
              kLocal);
    mApp->LoadConfig();
    EXPECT_EQ(mApp->mInvSlots[0], Point(1, 2));
    EXPECT_EQ(mApp->mInvSlots[127], Point(3, 0));
    EXPECT_EQ(mApp->mHintSlots[0], Point(0, 0));
    EXPECT_EQ(mApp->mHintSlots[1], Point(0, 7));
    // A name that gives no picture leaves the pointer null, but x and y of the same element are
    // still taken.
    EXPECT_EQ(mApp->mDesktopItems[0].mImage, nullptr);
    EXPECT_EQ(mApp->mDesktopItems[0].mX, 5);
    EXPECT_EQ(mApp->mDesktopItems[0].mY, 6);
    EXPECT_EQ(mApp->mDesktopItemCount, 2);
    EXPECT_EQ(mApp->mDesktopSpeed, 0.5);
    // DT0 and DT4 come from the file, and the three times between them fall back to 0.001. DT5
    // would be a sixth entry and is ignored.
    const double times[5] = {1, 0.001, 0.001, 0.001, 2.5};
    for (int i = 0; i < 5; i++)
        EXPECT_DOUBLE_EQ(mApp->mDesktopTimes[i], times[i]) << i;
}

TEST_F(ConfigAppTest, TriPointGivesEveryDeskRecordTheSamePath)
{
    WriteData("<Desktop><TriPointU x1=\"10\" x2=\"20\" x3=\"40\" y1=\"5\" y2=\"5\" y3=\"5\" z1=\"1\" z2=\"1.5\"/>"
              "</Desktop>",
              kLocal);
    mApp->LoadConfig();
    // The expected coefficients are a parabola through 2, 4 and 8 at 1, 2 and 3, which are the x
    // values divided by 5: 1 - 1 + 2, 4 - 2 + 2, 9 - 3 + 2. Equal y values leave just the
    // constant, 5 / 5 = 1, and the end is the third point, 40 / 5 = 8.
    for (const DesktopPath& path : mApp->mDesktopPaths) {
        ASSERT_TRUE(path.mValid);
        EXPECT_DOUBLE_EQ(path.mAX, 1);
        EXPECT_DOUBLE_EQ(path.mBX, -1);
        EXPECT_DOUBLE_EQ(path.mCX, 2);
        EXPECT_DOUBLE_EQ(path.mAY, 0);
        EXPECT_DOUBLE_EQ(path.mBY, 0);
        EXPECT_DOUBLE_EQ(path.mCY, 1);
        EXPECT_DOUBLE_EQ(path.mEndX, 8);
        EXPECT_DOUBLE_EQ(path.mEndY, 1);
        EXPECT_DOUBLE_EQ(path.mZ2, 1.5);
    }
}

TEST_F(ConfigAppTest, DebugModeAndSaveSwitchesTakeOnlyTrue)
{
    struct Case {
        const char* text;
        bool on;
        bool debugKeys;
    } cases[] = {{"true", true, true}, {"True", false, false}, {"1", false, false}, {"", false, true}};
    // The same object is loaded for each case, so the switches turned on by "true" must be turned
    // off again by the next text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteData((std::string("<Common><debug_mode>") + c.text + "</debug_mode><save_switches>" + c.text +
                   "</save_switches><Local>quests\\common</Local></Common>")
                      .c_str(),
                  kLocal);
        // Set before every load, so that a load which clears the keys differs from one which
        // leaves them alone.
        mApp->mDebugKeys = true;
        mApp->LoadConfig();
        EXPECT_EQ(mApp->mDebugMode, c.on);
        EXPECT_EQ(mApp->mSaveSwitches, c.on);
        EXPECT_EQ(mApp->mDebugKeys, c.debugKeys); // an empty element gives no text: the keys stay
        EXPECT_EQ(mApp->mLocalName, "quests\\common");
    }
}

TEST_F(ConfigAppTest, ReloadKeepsAbsentKeysAndStartsTheResetItemsOver)
{
    WriteData("<Common><BoardX>16</BoardX><debug_mode>true</debug_mode></Common>"
              "<Graphics><XANIM>0.5</XANIM></Graphics>"
              "<Pages><Title3 page=\"1\"/></Pages><Gameplay><i_slot1 x=\"1\"/><h_slot1 x=\"2\"/></Gameplay>"
              "<Desktop><DT2>3</DT2><TriPointU x1=\"1\"/></Desktop>",
              "<Common><default_name>Player</default_name></Common><Interface><exit>Quit?</exit></Interface>"
              "<Titles><Title3>One</Title3></Titles>");
    mApp->LoadConfig();
    ASSERT_EQ(mApp->mTitleCount, 1);
    ASSERT_TRUE(mApp->mDebugMode);
    // The second pair of files shares no key with the first, so whatever survives below was kept
    // by the object and not read again.
    WriteData("<Common><BoardY>4</BoardY></Common>", "<Interface><skip>Skip?</skip></Interface>");
    mApp->LoadConfig();
    EXPECT_EQ(mApp->mConfig.BoardX, 16);
    EXPECT_EQ(mApp->mConfig.BoardY, 4);
    EXPECT_EQ(mApp->mConfig.XANIM, 0.5);
    EXPECT_EQ(mApp->mLocalTexts.exit, "Quit?");
    EXPECT_EQ(mApp->mLocalTexts.skip, "Skip?");
    EXPECT_EQ(mApp->mDefaultPlayerName, "Player");
    // The title's text stays although the count below goes back to 0: the count is reset, not the
    // whole record.
    EXPECT_EQ(mApp->mTitles[0].mTitle, "One");
    EXPECT_EQ(mApp->mTitleCount, 0);
    EXPECT_FALSE(mApp->mDebugMode);
    EXPECT_EQ(mApp->mInvSlots[0], Point(0, 0));
    EXPECT_EQ(mApp->mHintSlots[0], Point(0, 0));
    EXPECT_DOUBLE_EQ(mApp->mDesktopTimes[2], 0.001);
    EXPECT_FALSE(mApp->mDesktopPaths[0].mValid);
    EXPECT_FALSE(mApp->mDesktopPaths[127].mValid);
}

TEST_F(ConfigAppTest, TitleTextsByNumber)
{
    // Title2 and Title131 sit just outside the range on both sides. The skip attribute checks that
    // a text is taken from a child element and not from an attribute.
    WriteData("<Common/>",
              "<Titles><Title3>First</Title3><Text3>The first</Text3><Title130>Last</Title130>"
              "<Title2>x</Title2><Title131>y</Title131><Text131>z</Text131></Titles>"
              "<Interface skip=\"attribute\"/>");
    mApp->LoadConfig();
    EXPECT_EQ(mApp->mTitles[0].mTitle, "First");
    EXPECT_EQ(mApp->mTitles[0].mText, "The first");
    EXPECT_EQ(mApp->mTitles[127].mTitle, "Last");
    // Joining both strings checks in one comparison that neither was filled in the slots between
    // the first and the last.
    for (int i = 1; i < 127; i++)
        EXPECT_EQ(mApp->mTitles[i].mTitle + mApp->mTitles[i].mText, "") << i;
    EXPECT_EQ(mApp->mLocalTexts.skip, "");
}
