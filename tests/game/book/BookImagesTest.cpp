// The player's name on the menu page and the profile button, the contents
// titles, and the count of reachable pages.
#include "PlayerFilesFixture.h"

#include "game/config/ResourceIds.h"
#include "graphics/DDImage.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "base/Buffer.h"
#include "game/player/PlayersList.h"
#include "support/GameShell.h"
#include "game/book/Page.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

using namespace Lumo;

namespace {

constexpr uint32_t kSolidBlue = 0xFF0000FF;
constexpr uint32_t kSolidGreen = 0xFF00FF00;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kSolidRed = 0xFFFF0000;

// Every character a 4 by 8 block on the baseline, 5 pixels apart.
class BlockFont : public Font {
public:
    BlockFont()
    {
        mAscent = 8;
        mHeight = 10;
    }
    int StringWidth(const std::string& text) override { return 5 * (int)text.size(); }
    int CharWidth(char) override { return 5; }
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        Graphics local(*g);
        local.SetColor(color);
        for (size_t i = 0; i < text.size(); i++)
            if (text[i] != ' ')
                local.FillRect(x + 5 * (int)i, y - 8, 4, 8);
    }
    Font* Duplicate() override { return new BlockFont(*this); }
};

std::vector<uint32_t> Pixels(Image* image)
{
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    if (!memory || !memory->GetBits())
        return {};
    return std::vector<uint32_t>(memory->GetBits(), memory->GetBits() + memory->mWidth * memory->mHeight);
}

uint32_t Pixel(Image* image, int x, int y)
{
    std::vector<uint32_t> pixels = Pixels(image);
    return pixels.empty() ? 0x12345678 : pixels[y * image->mWidth + x];
}

// Each channel within the tolerance: palettized pictures may lose the lowest
// bit, and a rotated picture is filtered.
bool Near(uint32_t a, uint32_t b, int tolerance = 1)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        if (d < -tolerance || d > tolerance)
            return false;
    }
    return true;
}

class BookImagesTest : public ConfigAppTest {
protected:
    BlockFont mFont;
    DDImage mCheck;

    void SetUp() override
    {
        ConfigAppTest::SetUp();
        WriteSolidPng(mWork.Join("menu.png"), 200, 100, kSolidBlue);
        WriteSolidPng(mWork.Join("contents.png"), 200, 100, kSolidGreen);
        mWork.MakeDir("images/interface");
        WriteSolidPng(mWork.Join("images/interface/btn_profile.png"), 8 * 80, 30, kGrey);
        WriteData("<Pages><Story1 face=\"menu\" open=\"true\"/><Story2 face=\"contents\" open=\"true\"/>"
                  "<Story3 face=\"menu\"/><Story4 face=\"menu\" open=\"true\"/><Story5 face=\"menu\"/></Pages>",
                  "<Interface></Interface>");
        mCheck.Create(3, 3);
        for (int i = 0; i < 9; i++)
            mCheck.GetBits()[i] = kSolidRed;
        mCheck.BitsChanged();
        Restart();
    }
    void TearDown() override
    {
        delete mApp;
        mApp = nullptr;
        ClearResourceGlobals();
        ConfigAppTest::TearDown();
    }

    // A new game object with the book read and the name's place set (the old
    // one's end clears the resource globals).
    void Restart()
    {
        delete mApp;
        mApp = new ConfigApp();
        FONT_DEFAULT = FONT_SMALL = FONT_SMALL_BOLD = &mFont;
        IMAGE_CHECK = &mCheck;
        mApp->ReadPageRecords();
        GameConfig& c = mApp->mConfig;
        c.PNX = 10;
        c.PNY = 20;
        c.PNW = 60;
        c.PNH = 16;
        c.PNCR = 255;
        c.PNCG = 255;
        c.PNCB = 0;
        c.ProfileX = 0;
        c.ProfileY = 15;
    }
};

} // namespace

TEST_F(BookImagesTest, OnlyTheLastNameStaysOnTheMenuPageAndOnEveryCel)
{
    mApp->BuildProfileButton("Bobby");
    mApp->BuildProfileButton("Al");
    const std::vector<uint32_t> page = Pixels(mApp->mPages[0].mFaceImage);
    const std::vector<uint32_t> button = Pixels(IMAGE_BUT_PROFILE);
    EXPECT_EQ(IMAGE_BUT_PROFILE, mApp->mProfileButtonImage.get());
    EXPECT_EQ(IMAGE_BUT_PROFILE->mCols, 8);
    EXPECT_EQ(IMAGE_BUT_PROFILE->GetCelWidth(), 80);

    Restart();
    mApp->BuildProfileButton("Al");
    EXPECT_EQ(page, Pixels(mApp->mPages[0].mFaceImage));
    EXPECT_EQ(button, Pixels(IMAGE_BUT_PROFILE));

    // "Al" is 10 pixels wide, centred in the 60 by 16 name picture at (10, 20):
    // its first block covers (35..38, 23..30) on the page, 15 higher on each cel.
    EXPECT_TRUE(Near(Pixel(mApp->mPages[0].mFaceImage, 36, 30), 0xFFFFFF00, 4));
    EXPECT_TRUE(Near(Pixel(mApp->mPages[0].mFaceImage, 20, 30), kSolidBlue)); // where "Bobby" began
    for (int cel = 0; cel < 8; cel++) {
        SCOPED_TRACE(cel);
        EXPECT_TRUE(Near(Pixel(IMAGE_BUT_PROFILE, cel * 80 + 36, 15), 0xFFFFFF00, 4));
        EXPECT_TRUE(Near(Pixel(IMAGE_BUT_PROFILE, cel * 80 + 20, 15), kGrey));
    }
}

TEST_F(BookImagesTest, TheReplacedButtonPictureIsTheGamesOwnOrTheManagers)
{
    DDImage managers;
    IMAGE_BUT_PROFILE = &managers;
    mApp->BuildProfileButton("Al");
    Image* first = IMAGE_BUT_PROFILE;
    EXPECT_NE(first, &managers);
    mApp->BuildProfileButton("Bo"); // frees the first (ASan tells if twice)
    EXPECT_NE(IMAGE_BUT_PROFILE, &managers);
    EXPECT_EQ(IMAGE_BUT_PROFILE, mApp->mProfileButtonImage.get());
}

TEST_F(BookImagesTest, WithoutDebugModeOnlyTheReachablePagesAreCounted)
{
    mApp->mTitles[0] = {2, "Title", "Text", 10, 30, 100, 0, 12, 10};
    mApp->mTitleCount = 1;
    const std::vector<uint32_t> before = Pixels(mApp->mPages[1].mFaceImage);
    mApp->mReachablePageCount = 0;
    mApp->RedrawContentsPage();
    EXPECT_EQ(mApp->mReachablePageCount, 4);
    EXPECT_EQ(Pixels(mApp->mPages[1].mFaceImage), before);
    mApp->RedrawContentsPageLight(2);
    EXPECT_EQ(Pixels(mApp->mPages[1].mFaceImage), before);
    EXPECT_EQ(mApp->mTitles[0].mHeight, 0);
}

TEST_F(BookImagesTest, ReachablePagesEndAtTheLastOpenOne)
{
    struct Case {
        const char* open;
        int count;
    } cases[] = {{"11010", 4}, {"00000", 0}, {"10000", 1}, {"00001", 5}};
    for (const Case& c : cases) {
        for (int i = 0; i < 5; i++)
            mApp->mPages[i].mOpen = c.open[i] == '1';
        mApp->RedrawContentsPage();
        EXPECT_EQ(mApp->mReachablePageCount, c.count) << c.open;
    }
}

TEST_F(BookImagesTest, TitlesTakeTheirPagesColourAndTheDoneTick)
{
    GameConfig& c = mApp->mConfig;
    c.opr = 200;
    c.cpb = 200;
    c.chdx = -8;
    c.chdy = -6;
    mApp->mDebugMode = true;
    mApp->mPages[2].mOpen = true;
    mApp->mPages[2].mDone = true;
    // Open and done; closed; and a title of a page the book does not have.
    mApp->mTitles[0] = {2, "T", "one two", 20, 30, 30, 0, 12, 10};
    mApp->mTitles[1] = {4, "U", "x", 120, 30, 40, 0, 12, 10};
    mApp->mTitles[2] = {200, "V", "", 120, 80, 40, 0, 12, 10};
    mApp->mTitleCount = 3;
    mApp->RedrawContentsPage();

    Image* contents = mApp->mPages[1].mFaceImage;
    EXPECT_TRUE(Near(Pixel(contents, 21, 26), 0xFFC80000));  // the title, open colour
    EXPECT_TRUE(Near(Pixel(contents, 21, 38), 0xFFC80000));  // its text, il below
    EXPECT_TRUE(Near(Pixel(contents, 13, 25), kSolidRed));        // the tick at (x + chdx, y + chdy)
    EXPECT_TRUE(Near(Pixel(contents, 121, 26), 0xFF0000C8)); // closed colour
    EXPECT_TRUE(Near(Pixel(contents, 113, 25), kSolidGreen));     // not done: no tick
    // "one two" wraps in 30 pixels: one line of 10 more than "x".
    EXPECT_GT(mApp->mTitles[1].mHeight, 12);
    EXPECT_EQ(mApp->mTitles[0].mHeight - mApp->mTitles[1].mHeight, 10);
    EXPECT_EQ(mApp->mReachablePageCount, 4);

    // The light redraw draws one page's titles over what is there.
    mApp->mPages[4].mOpen = true;
    mApp->RedrawContentsPageLight(4);
    EXPECT_TRUE(Near(Pixel(contents, 121, 26), 0xFFC80000));
    EXPECT_EQ(mApp->mReachablePageCount, 5);
    // The full redraw puts the clean page back first.
    mApp->mPages[2].mDone = false;
    mApp->RedrawContentsPage();
    EXPECT_TRUE(Near(Pixel(contents, 13, 25), kSolidGreen, 2));
}

namespace {

// Pixels of the rectangle that differ from the same place of the other picture.
int Differing(Image* a, Image* b, const Rect& r)
{
    std::vector<uint32_t> pa = Pixels(a), pb = Pixels(b);
    if (pa.empty() || pb.empty())
        return -1;
    int count = 0;
    for (int y = r.mY; y < r.mY + r.mHeight; y++)
        for (int x = r.mX; x < r.mX + r.mWidth; x++)
            count += !Near(pa[y * a->mWidth + x], pb[y * b->mWidth + x], 2);
    return count;
}

class BookImagesShellTest : public LumoTest::GameShellTest {
protected:
    // A second start's players list: the game starts as its last player.
    void WritePlayers(const std::string& last, const std::string& list)
    {
        Buffer bytes;
        WritePlayersList(bytes, last, list);
        mData.WriteFile("Quillon Games/" + MakeApp()->mProductName + "/players.lst",
                        std::string(bytes.GetDataPtr(), bytes.GetDataPtr() + bytes.GetDataLen()));
    }
};

} // namespace

// The sample book started for a last player, on the display's own pictures:
// the name on the menu page and in each of the 8 cels, nothing elsewhere.
TEST_F(BookImagesShellTest, TheLastPlayersNameIsOnTheDisplaysPictures)
{
    WritePlayers("Anna", "0|Anna|");
    StartGame();
    ASSERT_EQ(mApp->mPlayerName, "Anna");
    ASSERT_EQ(IMAGE_BUT_PROFILE, mApp->mProfileButtonImage.get());
    ASSERT_EQ(IMAGE_BUT_PROFILE->mCols, 8);

    const GameConfig& c = mApp->mConfig;
    std::unique_ptr<DDImage> button(mApp->GetImage("images\\interface\\btn_profile", true));
    const int celWidth = IMAGE_BUT_PROFILE->GetCelWidth();
    const Rect name((int)c.PNX - c.ProfileX, (int)c.PNY - c.ProfileY, (int)c.PNW, (int)c.PNH);
    for (int cel = 0; cel < 8; cel++) {
        SCOPED_TRACE(cel);
        EXPECT_GT(Differing(IMAGE_BUT_PROFILE, button.get(), Rect(name.mX + cel * celWidth, name.mY, name.mWidth,
                                                                     name.mHeight)), 20);
    }
    EXPECT_EQ(Differing(IMAGE_BUT_PROFILE, button.get(), Rect(0, 0, name.mX, IMAGE_BUT_PROFILE->mHeight)), 0);

    std::unique_ptr<DDImage> page(mApp->GetImage(mApp->mPages[0].mFace, true));
    Image* face = mApp->mPages[0].mFaceImage;
    EXPECT_GT(Differing(face, page.get(), Rect((int)c.PNX, (int)c.PNY, (int)c.PNW, (int)c.PNH)), 20);
    EXPECT_EQ(Differing(face, page.get(), Rect(0, 0, face->mWidth, (int)c.PNY)), 0);
}

// A second start builds the profile button's picture before the book makes
// its buttons, so the book's profile button holds that picture; choosing a
// player (the loading panel's step) builds it again. No shown button may
// keep the picture that goes: the book's button holds the new one, and the
// draw passes after read no freed picture (the sanitizer build tells).
TEST_F(BookImagesShellTest, ARebuiltProfilePictureLeavesNoButtonOnTheOldOne)
{
    WritePlayers("Anna", "0|Anna|Bob|");
    StartGame();
    ButtonWidget* button = mApp->mPage->mProfileButton;
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->mNormalImage, IMAGE_BUT_PROFILE);
    ASSERT_EQ(IMAGE_BUT_PROFILE, mApp->mProfileButtonImage.get());

    mApp->BuildProfileButton("Bob");
    EXPECT_EQ(button->mNormalImage, IMAGE_BUT_PROFILE);
    button->SetVisible(true);
    mApp->mWidgetManager->MarkUntoldChanges();
    Updates(3);
}
