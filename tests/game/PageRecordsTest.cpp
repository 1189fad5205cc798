// The book's page records and their composed pictures.
#include "ConfigAppFixture.h"

#include "game/config/ResourceIds.h"
#include "graphics/DDImage.h"
#include "graphics/ImageLib.h"

using namespace Lumo;

namespace {

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
const char kLocalConfig[] = "<Common><default_name>Player</default_name></Common>";

void WritePng(const std::string& path, int w, int h, uint32_t color)
{
    ImageLib::Image image;
    image.mWidth = w;
    image.mHeight = h;
    image.mBits = new uint32_t[size_t(w) * h];
    for (size_t i = 0; i < size_t(w) * h; i++)
        image.mBits[i] = color;
    ASSERT_TRUE(ImageLib::WritePNGImage(path, &image));
}

uint32_t Pixel(Image* image, int x, int y)
{
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    if (!memory || !memory->GetBits())
        return 0x12345678;
    return memory->GetBits()[y * memory->mWidth + x];
}

// Each channel within 1: drawing an opaque picture over a clear one may lose
// the lowest bit of a channel.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        if (d < -1 || d > 1)
            return false;
    }
    return true;
}

class PageRecordsTest : public ConfigAppTest {
protected:
    DDImage mEdge;
    void SetUp() override
    {
        ConfigAppTest::SetUp();
        mWork.MakeDir("faces");
        WritePng(mWork.Join("faces/blue.png"), 767, 588, kBlue);
        WritePng(mWork.Join("faces/green.png"), 767, 588, kGreen);
        // The edge of the pages: one opaque red column at the right.
        mEdge.Create(767, 588);
        uint32_t* bits = mEdge.GetBits();
        for (int y = 0; y < 588; y++)
            for (int x = 0; x < 767; x++)
                bits[y * 767 + x] = x == 760 ? kRed : 0;
        mEdge.BitsChanged();
        IMAGE_PAGES = &mEdge;
    }
    void TearDown() override
    {
        IMAGE_PAGES = nullptr;
        ConfigAppTest::TearDown();
    }
    void Load(const std::string& pages, bool debug = false)
    {
        std::string config = std::string("<Common><debug_mode>") + (debug ? "true" : "false") +
                             "</debug_mode></Common><Pages>" + pages + "</Pages>";
        WriteData(config.c_str(), kLocalConfig);
        mApp->LoadConfig();
    }
};

} // namespace

TEST_F(PageRecordsTest, DebugModeChoosesPageOrStoryElements)
{
    const char* pages = "<Story1 face=\"faces/blue\" type=\"Title\"/><Page1 face=\"faces/green\" type=\"Quest\"/>"
                        "<Page2 face=\"faces/green\" type=\"Comix\"/>";
    Load(pages, false);
    EXPECT_EQ(mApp->mPageCount, 1);
    EXPECT_EQ(mApp->mPages[0].mType, "Title");
    Load(pages, true);
    EXPECT_EQ(mApp->mPageCount, 2);
    EXPECT_EQ(mApp->mPages[0].mType, "Quest");
    EXPECT_EQ(mApp->mPages[1].mType, "Comix");
    EXPECT_EQ(mApp->mReachablePageCount, 0); // the contents redraw counts open pages: none is
}

TEST_F(PageRecordsTest, RecordFieldsAndTheEdgeFromTheSecondPage)
{
    Load("<Story1 face=\"faces/blue\" dir=\"quests\\title\\\" type=\"Title\" open=\"true\" time=\"12\" items=\"3\"/>"
         "<Story2 face=\"faces/blue\" done_face=\"faces/green\" open=\"True\" time=\"12px\"/>"
         "<Story3 face=\"faces/green\" done_face=\"\"/>");
    ASSERT_EQ(mApp->mPageCount, 3);
    const PageRecord* p = mApp->mPages;
    EXPECT_EQ(p[0].mDir, "quests\\title\\");
    EXPECT_TRUE(p[0].mOpen);
    EXPECT_TRUE(mApp->mPageOpenDefaults[0]);
    EXPECT_FALSE(p[1].mOpen);
    EXPECT_FALSE(mApp->mPageOpenDefaults[1]);
    EXPECT_EQ(p[0].mTime, 12);
    EXPECT_EQ(p[0].mItems, 3);
    EXPECT_EQ(p[1].mTime, 0);
    EXPECT_EQ(p[1].mDoneFace, "faces/green");

    // Page 2 shares page 1's face: the first page has no edge, so neither has the shared picture.
    EXPECT_EQ(p[1].mFaceImage, p[0].mFaceImage);
    EXPECT_PRED2(Near, Pixel(p[0].mFaceImage, 760, 10), kBlue);
    EXPECT_PRED2(Near, Pixel(p[0].mFaceImage, 10, 10), kBlue);
    // A picture of its own from the second page on carries the edge.
    EXPECT_PRED2(Near, Pixel(p[1].mDoneImage, 760, 10), kRed);
    EXPECT_PRED2(Near, Pixel(p[1].mDoneImage, 10, 10), kGreen);
    EXPECT_PRED2(Near, Pixel(p[2].mFaceImage, 760, 10), kRed);
    EXPECT_EQ(p[2].mDoneImage, p[2].mFaceImage);
    EXPECT_EQ(p[0].mDoneImage, p[0].mFaceImage);
    for (Image* image : {p[0].mFaceImage, p[1].mDoneImage}) {
        EXPECT_EQ(image->mWidth, 767);
        EXPECT_EQ(image->mHeight, 588);
    }
    // Page 2 shares its face, so no clean copy was loaded.
    EXPECT_EQ(mApp->mSecondPageFace, nullptr);
    EXPECT_TRUE(mBoxes.mCalls.empty());
}

TEST_F(PageRecordsTest, SecondPageGetsACleanCopyAndMissingFacesABlankPage)
{
    Load("<Story1 face=\"faces/blue\"/><Story2 face=\"faces/green\"/><Story3 face=\"faces/none\"/>");
    ASSERT_NE(mApp->mSecondPageFace, nullptr);
    EXPECT_PRED2(Near, Pixel(mApp->mSecondPageFace, 760, 10), kGreen);
    EXPECT_PRED2(Near, Pixel(mApp->mPages[1].mFaceImage, 760, 10), kRed);
    std::vector<std::string> expected = {"Pages error: faces/none not found"};
    EXPECT_EQ(BoxTexts(), expected);
    Image* blank = mApp->mPages[2].mFaceImage;
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->mWidth, 767);
    EXPECT_PRED2(Near, Pixel(blank, 760, 10), kRed);
    EXPECT_EQ(Pixel(blank, 10, 10) >> 24, 0u);
}

TEST_F(PageRecordsTest, PagesOutOfOrderAreReportedAndCounted)
{
    mApp->mPages[2].mType = "as it was";
    Load("<Story1 face=\"faces/blue\"/><Story2 face=\"faces/blue\"/><Story4 face=\"faces/green\" type=\"Quest\"/>"
         "<Story129 face=\"faces/green\"/>");
    std::vector<std::string> expected = {"Error reading pages: Please keep pages in order"};
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(mApp->mPageCount, 3);
    EXPECT_EQ(mApp->mPages[2].mType, "as it was");
    EXPECT_EQ(mApp->mPages[3].mType, "Quest");
}

// Every reload composes new pictures and frees the replaced ones once, shared
// ones too (the sanitizer build checks the frees).
TEST_F(PageRecordsTest, ReloadFreesEachReplacedPictureOnce)
{
    const char* pages = "<Story1 face=\"faces/blue\"/><Story2 face=\"faces/green\" done_face=\"faces/blue\"/>"
                        "<Story3 face=\"faces/green\" done_face=\"faces/blue\"/>";
    size_t before = mApp->mImageSet.size();
    Load(pages);
    size_t loaded = mApp->mImageSet.size();
    EXPECT_EQ(loaded - before, 4u); // two faces, one shared done picture, the clean copy
    EXPECT_EQ(mApp->mPages[2].mDoneImage, mApp->mPages[1].mDoneImage);
    Load(pages);
    EXPECT_EQ(mApp->mImageSet.size(), loaded);
    Load("<Story1 face=\"faces/blue\"/>");
    EXPECT_EQ(mApp->mImageSet.size(), loaded); // the records of pages 2 and 3 are kept as they were
}
