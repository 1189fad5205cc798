// Reading the resource manifest: records, defaults, groups and every error text.
#include "resource_test_support.h"

using namespace Lumo;
using ResTest::FontRecord;
using ResTest::ImageRecord;
using ResTest::SoundRecord;

namespace {

// The manifests below are written with ' for readability; the XML reader quotes with ".
std::string Q(std::string xml)
{
    // Every apostrophe is turned, so a manifest in these tests can't hold one as text. The
    // expected error texts do contain apostrophes and must not be passed through here.
    std::replace(xml.begin(), xml.end(), '\'', '"');
    return xml;
}

// One manager without an application serves each test. Parsing alone fills its records and groups,
// and the tests read those directly; no picture, sound or font is loaded.
class ManifestTest : public testing::Test {
protected:
    PakTest::WorkFolder mFolder;
    ResourceManager mRm{nullptr};

    // Returns the parser's verdict and leaves the error text in mRm. A second call in one test
    // would add to the records already there.
    bool Parse(const std::string& xml)
    {
        mFolder.Write("properties/resources.xml", Q(xml));
        return mRm.ParseResourcesFile("properties/resources.xml");
    }

    // Lists a group as "type:id" in the order the records were registered, with 0 for images, 1
    // for sounds and 2 for fonts. An unknown group gives an empty list, since the map lookup
    // creates it.
    std::vector<std::string> GroupIds(const std::string& group)
    {
        std::vector<std::string> ids;
        for (ResourceManager::BaseRes* res : mRm.mResGroupMap[group])
            ids.push_back(std::to_string(res->mType) + ":" + res->mId);
        return ids;
    }
};

TEST_F(ManifestTest, ImageAttributesReachTheRecord)
{
    // The default path ends in a backslash and the id prefix in a slash. Both endings are dropped,
    // so "hero.png" becomes path "images/hero.png" and id "IMAGE_hero". Several flags are written
    // without a value, which this reader accepts.
    ASSERT_TRUE(Parse("<ResourceManifest>\n"
                      "<Resources id='Common'>\n"
                      "<SetDefaults path='images\\' idprefix='IMAGE_/'/>\n"
                      "<Image path='hero.png'/>\n"
                      "<Image id='BG' path='bg' nopal='0' a4r4g4b4 a8r8g8b8 ddsurface minsubdivide noalpha\n"
                      "  alphaimage='bg_a' alphagrid='grid_a' alphacolor='ff0000' variant='big' rows='2' cols='3'/>\n"
                      "<Image id='PLAIN' path='plain' alphacolor='zz' nobits2d />\n"
                      "<Image id='PROG' path='!program'/>\n"
                      "</Resources>\n"
                      "</ResourceManifest>\n"))
        << mRm.GetErrorText();

    ResourceManager::ImageRes* hero = ImageRecord(mRm, "IMAGE_hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->mType, 0);
    // The path keeps the extension that the derived id loses.
    EXPECT_EQ(hero->mPath, "images/hero.png");
    EXPECT_EQ(hero->mResGroup, "Common");
    // With no flags given, an image is palettized and looks for its own alpha companion; nopal and
    // noalpha turn these off.
    EXPECT_TRUE(hero->mPalletize);
    EXPECT_TRUE(hero->mAutoFindAlpha);
    EXPECT_FALSE(hero->mA4R4G4B4 || hero->mA8R8G8B8 || hero->mDDSurface || hero->mPurgeBits ||
                 hero->mMinimizeSubdivisions || hero->mFromProgram);
    EXPECT_EQ(hero->mAlphaColor, 0xFFFFFFu);
    EXPECT_EQ(hero->mRows, 1);
    EXPECT_EQ(hero->mCols, 1);
    EXPECT_EQ(hero->mAnimInfo.mAnimType, ImageAnimation::ANIM_NONE);
    // The raw attributes are kept as written: no default folder is put before the path, and the
    // derived id is not added.
    EXPECT_EQ(hero->mXMLAttributes, (std::map<std::string, std::string>{{"path", "hero.png"}}));

    ResourceManager::ImageRes* bg = ImageRecord(mRm, "IMAGE_BG");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->mPath, "images/bg");
    EXPECT_FALSE(bg->mPalletize); // a flag counts by presence, whatever its value
    EXPECT_TRUE(bg->mA4R4G4B4 && bg->mA8R8G8B8 && bg->mDDSurface && bg->mMinimizeSubdivisions);
    EXPECT_FALSE(bg->mAutoFindAlpha);
    EXPECT_FALSE(bg->mPurgeBits);
    // The default folder applies to the alpha pictures too, not only to the main path.
    EXPECT_EQ(bg->mAlphaImage, "images/bg_a");
    EXPECT_EQ(bg->mAlphaGridImage, "images/grid_a");
    // The colour is read as hexadecimal without any prefix.
    EXPECT_EQ(bg->mAlphaColor, 0xFF0000u);
    EXPECT_EQ(bg->mVariant, "big");
    EXPECT_EQ(bg->mRows, 2);
    EXPECT_EQ(bg->mCols, 3);
    // All 14 attributes are kept, the flags without a value among them.
    EXPECT_EQ(bg->mXMLAttributes.size(), 14u);
    EXPECT_EQ(bg->mXMLAttributes["alphacolor"], "ff0000");

    ResourceManager::ImageRes* plain = ImageRecord(mRm, "IMAGE_PLAIN");
    ASSERT_NE(plain, nullptr);
    // "zz" is not a hexadecimal number, so the default white stays and the element is still
    // accepted.
    EXPECT_EQ(plain->mAlphaColor, 0xFFFFFFu);
    EXPECT_TRUE(plain->mPurgeBits); // no application: 3D is off

    ResourceManager::ImageRes* prog = ImageRecord(mRm, "IMAGE_PROG");
    ASSERT_NE(prog, nullptr);
    EXPECT_TRUE(prog->mFromProgram);
    // "!program" is a marker and not a file name, so the default folder is not put before it.
    EXPECT_EQ(prog->mPath, "!program");

    // The group was declared as "Common" and is found as "common", with its records in manifest
    // order.
    EXPECT_EQ(GroupIds("common"),
              (std::vector<std::string>{"0:IMAGE_hero", "0:IMAGE_BG", "0:IMAGE_PLAIN", "0:IMAGE_PROG"}));
}

TEST_F(ManifestTest, AnimationRecords)
{
    // Animation names are matched without regard to case, as "Loop" and "PINGPONG" show.
    ASSERT_TRUE(Parse("<ResourceManifest><Resources id='a'>"
                      "<Image id='LOOP' path='x' anim='Loop' cols='4' framedelay='5'/>"
                      "<Image id='PP' path='x' anim='PINGPONG' rows='3' enddelay='9' begindelay='7'/>"
                      "<Image id='MAP' path='x' anim='once' cols='2' framemap='1,0,,1' perframedelay='3,4'/>"
                      "<Image id='NONE' path='x' anim='none' cols='4' framedelay='5'/>"
                      "<Image id='NOANIM' path='x' cols='4' framedelay='5'/>"
                      "</Resources></ResourceManifest>"))
        << mRm.GetErrorText();

    const ImageAnimation& loop = ImageRecord(mRm, "LOOP")->mAnimInfo;
    EXPECT_EQ(loop.mAnimType, ImageAnimation::ANIM_LOOP);
    EXPECT_EQ(loop.mFrameDelay, 5);
    EXPECT_EQ(loop.mNumCels, 4);
    // Four cels of 5 each make 20.
    EXPECT_EQ(loop.mTotalTime, 20);

    const ImageAnimation& pp = ImageRecord(mRm, "PP")->mAnimInfo;
    EXPECT_EQ(pp.mAnimType, ImageAnimation::ANIM_PINGPONG);
    // Three cels run forward and then back, and neither end is shown twice in a row when the cycle
    // repeats: 0, 1, 2, 1 and then 0 again.
    EXPECT_EQ(pp.mFrameMap, (std::vector<int32_t>{0, 1, 2, 1}));
    // begindelay sets the first entry and enddelay the last, while the others keep the default of
    // 1. The total is 7 + 1 + 1 + 9 = 18.
    EXPECT_EQ(pp.mPerFrameDelay, (std::vector<int32_t>{7, 1, 1, 9}));
    EXPECT_EQ(pp.mTotalTime, 18);

    const ImageAnimation& map = ImageRecord(mRm, "MAP")->mAnimInfo;
    EXPECT_EQ(map.mAnimType, ImageAnimation::ANIM_ONCE);
    EXPECT_EQ(map.mFrameMap, (std::vector<int32_t>{1, 0, 0, 1})); // an empty item reads as 0
    // The frame map has four entries, and its length replaces the two columns as the number of
    // cels.
    EXPECT_EQ(map.mNumCels, 4);
    // Only two delays are given for four frames; the rest are filled up with the default delay of
    // 1.
    EXPECT_EQ(map.mPerFrameDelay, (std::vector<int32_t>{3, 4, 1, 1}));

    for (const char* id : {"NONE", "NOANIM"}) {
        const ImageAnimation& none = ImageRecord(mRm, id)->mAnimInfo;
        EXPECT_EQ(none.mAnimType, ImageAnimation::ANIM_NONE) << id;
        EXPECT_EQ(none.mFrameDelay, 1) << id; // read only with an animation
    }
}

TEST_F(ManifestTest, ReadIntVectorReadsLikeAtoi)
{
    // The 9 put in beforehand must vanish: the list is replaced and not added to. An empty text
    // still gives one item, 0.
    std::vector<int32_t> list{9};
    ResourceManager::ReadIntVector(list, "");
    EXPECT_EQ(list, std::vector<int32_t>{0});
    // Reading stops at the first character that is no digit, so " 12x" gives 12. An empty item
    // gives 0, and a number too large for 32 bits is held at the largest value, 2147483647.
    ResourceManager::ReadIntVector(list, " 12x, -3 ,,99999999999");
    EXPECT_EQ(list, (std::vector<int32_t>{12, -3, 0, 2147483647}));
}

// A grid of 0 rows or columns would make every cel size a division by zero.
TEST_F(ManifestTest, RowsAndColumnsBelowOneCountAsOne)
{
    // "abc" reads as 0 and so falls under the same rule as a written 0 or -4. A wrong grid does
    // not fail the manifest.
    ASSERT_TRUE(Parse("<ResourceManifest><Resources id='a'>"
                      "<Image id='Z' path='x' rows='0' cols='-4'/><Image id='T' path='x' rows='abc' cols='2'/>"
                      "<Image id='A' path='x' rows='0' cols='0' anim='loop'/>"
                      "</Resources></ResourceManifest>"));
    EXPECT_EQ(ImageRecord(mRm, "Z")->mRows, 1);
    EXPECT_EQ(ImageRecord(mRm, "Z")->mCols, 1);
    EXPECT_EQ(ImageRecord(mRm, "T")->mRows, 1);
    EXPECT_EQ(ImageRecord(mRm, "T")->mCols, 2);
    EXPECT_EQ(ImageRecord(mRm, "A")->mAnimInfo.mNumCels, 1);
}

TEST_F(ManifestTest, SoundsAndFonts)
{
    // "X" is used for a sound and for an image in the same group, and the default folder changes
    // halfway, so it must affect only the elements after it.
    ASSERT_TRUE(Parse("<ResourceManifest><Resources id='a'>"
                      "<SetDefaults path='snd/'/>"
                      "<Sound id='X' path='click' volume='0.25' pan='-300'/>"
                      "<Sound path='boom'/>"
                      "<Image id='X' path='x'/>"
                      "<SetDefaults path='fonts' idprefix='FONT_'/>"
                      "<Font id='SYS' path='!sys:Arial' size='12' bold shadow />"
                      "<Font id='SYS2' path='!sys:Arial' size='10' italic underline />"
                      "<Font id='REF' path='!ref:FONT_SYS'/>"
                      "<Font id='PIC' path='digits.txt' image='pics/digits.png' tags='a,b c'/>"
                      "<Font path='LumoSans12.txt'/>"
                      "</Resources></ResourceManifest>"))
        << mRm.GetErrorText();

    ResourceManager::SoundRes* click = SoundRecord(mRm, "X");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->mType, 1);
    EXPECT_EQ(click->mPath, "snd/click");
    EXPECT_DOUBLE_EQ(click->mVolume, 0.25);
    EXPECT_EQ(click->mPan, -300);
    // -1 marks a sound that has no id yet; parsing does not load it.
    EXPECT_EQ(click->mSoundId, -1);
    ResourceManager::SoundRes* boom = SoundRecord(mRm, "boom");
    ASSERT_NE(boom, nullptr);
    // A volume left out is stored as -1, which keeps it apart from a written 0.
    EXPECT_DOUBLE_EQ(boom->mVolume, -1.0);
    EXPECT_EQ(boom->mPan, 0);
    EXPECT_NE(ImageRecord(mRm, "X"), nullptr); // kinds have separate ids

    ResourceManager::FontRes* sys = FontRecord(mRm, "FONT_SYS");
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->mType, 2);
    EXPECT_TRUE(sys->mSysFont);
    // The "!sys:" mark is cut off, and the default folder "fonts" is not put before the name of a
    // system font.
    EXPECT_EQ(sys->mPath, "Arial");
    EXPECT_EQ(sys->mSize, 12);
    EXPECT_TRUE(sys->mBold && sys->mShadow);
    EXPECT_FALSE(sys->mItalic || sys->mUnderline);
    ResourceManager::FontRes* sys2 = FontRecord(mRm, "FONT_SYS2");
    EXPECT_TRUE(sys2->mItalic && sys2->mUnderline);
    EXPECT_FALSE(sys2->mBold || sys2->mShadow);

    ResourceManager::FontRes* ref = FontRecord(mRm, "FONT_REF");
    EXPECT_FALSE(ref->mSysFont);
    // A reference is kept whole, mark included. It is resolved when the font is loaded, so parsing
    // does not check that the named font exists.
    EXPECT_EQ(ref->mPath, "!ref:FONT_SYS");
    ResourceManager::FontRes* pic = FontRecord(mRm, "FONT_PIC");
    EXPECT_EQ(pic->mPath, "fonts/digits.txt");
    EXPECT_EQ(pic->mImagePath, "pics/digits.png"); // as written
    // Tags are stored unsplit at this stage; the font gets them separated only when it is loaded.
    EXPECT_EQ(pic->mTags, "a,b c");
    // With no id given, the file name without folder and extension is used, and the prefix goes
    // before it.
    ResourceManager::FontRes* desc = FontRecord(mRm, "FONT_LumoSans12");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->mPath, "fonts/LumoSans12.txt");
    EXPECT_EQ(desc->mFont, nullptr);
}

TEST_F(ManifestTest, GroupsContinueAndDefaultsCarryOver)
{
    // The third block has no SetDefaults, so it takes over what the second left behind: prefix
    // "Q_", without its closing backslash. The second block set only a prefix, so folder "a" from
    // the first still holds there.
    ASSERT_TRUE(Parse("<?xml version='1.0'?>\n<ResourceManifest>\n"
                      "<Resources id='Common'><SetDefaults path='a' idprefix='P_'/><Image path='one.png'/>"
                      "</Resources>\n"
                      "<Resources id='Other'><SetDefaults idprefix='Q_\\'/><Image path='two.png'/></Resources>\n"
                      "<Resources id='common'><Sound path='three'/></Resources>\n"
                      "</ResourceManifest>"))
        << mRm.GetErrorText();
    // "Common" and "common" are one group, so the later block adds its sound behind the first
    // block's image.
    EXPECT_EQ(GroupIds("COMMON"), (std::vector<std::string>{"0:P_one", "1:Q_three"}));
    EXPECT_EQ(GroupIds("Other"), (std::vector<std::string>{"0:Q_two"}));
    EXPECT_EQ(ImageRecord(mRm, "Q_two")->mPath, "a/two.png"); // the path stays
    // The record keeps the spelling of its own block, although the group it joined was first
    // declared as "Common". Code that compares mResGroup exactly will tell the two apart.
    EXPECT_EQ(SoundRecord(mRm, "Q_three")->mResGroup, "common");
}

// A default path written with its trailing '/' inside the quotes keeps an open
// SetDefaults tag open; an empty one means no prefix, not the root.
TEST_F(ManifestTest, DefaultPathsEndingInASlashOrEmpty)
{
    ASSERT_TRUE(Parse("<ResourceManifest>\n"
                      "<Resources id='G'><SetDefaults path='gfx/'></SetDefaults><Image id='A' path='a.png'/>"
                      "<SetDefaults path=''/><Image id='B' path='images/b.png'/></Resources>\n"
                      "</ResourceManifest>"))
        << mRm.GetErrorText();
    EXPECT_EQ(ImageRecord(mRm, "A")->mPath, "gfx/a.png");
    // Without the empty path in between, this would be "gfx/images/b.png".
    EXPECT_EQ(ImageRecord(mRm, "B")->mPath, "images/b.png");
}

TEST_F(ManifestTest, ErrorTextsCarryLineAndFile)
{
    // The closing part of every message below. It is compared as it stands, so its apostrophes are
    // real ones.
    const std::string f = " in File 'm.xml'";
    struct Case {
        std::string xml;
        std::string error;
    } cases[] = {
        {"<Other/>", "Expecting ResourceManifest tag on Line 1" + f},
        {"<?xml version='1.0'?>\n", "Expecting ResourceManifest tag on Line 2" + f},
        {"<ResourceManifest>\n<Bad/>", "Invalid Section 'Bad' on Line 2" + f},
        // Text is known once the next tag begins.
        {"<ResourceManifest>\nhello\n<Resources id='a'/>", "Element Not Expected 'hello' on Line 3" + f},
        {"<ResourceManifest>\n\n<Resources/>", "No id specified. on Line 3" + f},
        {"<ResourceManifest>\n<Resources id=''>", "No id specified. on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\n<Image path='x'><Sound path='y'/></Image>",
         "Unexpected element found. on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\n<Image id='x'/>", "No path specified. on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\n<Sound path=''/>", "No path specified. on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\n<Image path='x'/>\n<Image path='dir/x.png'/>",
         "Resource already defined. on Line 3" + f},
        {"<ResourceManifest><Resources id='a'>\n<Image path='x' anim='spin'/>", "Invalid animation type. on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\n<Font path='!sys:Arial'/>", "SysFont needs point size on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\n<Font path='!sys:Arial' size='0'/>",
         "SysFont needs point size on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\n<Thing/>", "Invalid Section 'Thing' on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\ntext\n<Image path='x'/>", "Element Not Expected 'text' on Line 3" + f},
        // A manifest cut short is not taken for a whole one.
        {"<ResourceManifest><Resources id='a'>\n<Image path='x'/>", "Unexpected End of File on Line 2" + f},
        {"<ResourceManifest><Resources id='a'>\n<Image path='x'>", "Unexpected End of File on Line 2" + f},
        {"<ResourceManifest>\n<Resources id='a'></Resources>\n", "Unexpected End of File on Line 3" + f},
        {"<ResourceManifest><Resources id='a'>\n</Wrong>",
         "End 'Wrong' Doesn't Match Start 'Resources' on Line 2" + f},
    };
    for (const Case& c : cases) {
        // A manager keeps its first error and its records, so each case needs a new one. Shared
        // between cases, it would repeat the first message every time.
        ResourceManager rm(nullptr);
        mFolder.Write("m.xml", Q(c.xml));
        EXPECT_FALSE(rm.ParseResourcesFile("m.xml"));
        EXPECT_EQ(rm.GetErrorText(), c.error) << c.xml;
        EXPECT_TRUE(rm.HadError());
        // The parser must be gone after a failure too, not only after a complete reading.
        EXPECT_EQ(rm.mXMLParser, nullptr);
    }
}

TEST_F(ManifestTest, MissingFileStandsAlone)
{
    EXPECT_FALSE(mRm.ParseResourcesFile("properties\\nothing.xml"));
    // The name appears just as it was passed, backslash included, and no line is added because
    // nothing was read.
    EXPECT_EQ(mRm.GetErrorText(), "Resource file not found: properties\\nothing.xml");
}

TEST_F(ManifestTest, FirstErrorIsKeptAndRecordsStayRegistered)
{
    EXPECT_FALSE(Parse("<ResourceManifest><Resources id='a'>\n"
                       "<Image id='A' path='x' anim='bad'/>\n"
                       "<Image id='A' path='y'/>\n"
                       "</Resources></ResourceManifest>"));
    EXPECT_EQ(mRm.GetErrorText(), "Invalid animation type. on Line 2 in File 'properties/resources.xml'");
    // The record whose element failed after it was registered stays; the reading stopped.
    ASSERT_NE(ImageRecord(mRm, "A"), nullptr);
    EXPECT_EQ(ImageRecord(mRm, "A")->mPath, "x");
    // A failure after the first one leaves the stored text alone.
    mRm.Fail("later");
    EXPECT_EQ(mRm.GetErrorText(), "Invalid animation type. on Line 2 in File 'properties/resources.xml'");
}

TEST_F(ManifestTest, DuplicateKeepsTheFirst)
{
    // The sound "X" is no clash, because ids are separate for each kind. Only the second image "X"
    // is, and it fails the whole parse.
    EXPECT_FALSE(Parse("<ResourceManifest><Resources id='a'>\n"
                       "<Image id='X' path='first'/><Sound id='X' path='s'/>\n"
                       "<Image id='X' path='second'/>\n"
                       "</Resources></ResourceManifest>"));
    EXPECT_TRUE(mRm.mHadAlreadyDefinedError);
    EXPECT_EQ(ImageRecord(mRm, "X")->mPath, "first");
    // The rejected image is not added to the group either, so the group never lists an id twice
    // for one kind.
    EXPECT_EQ(GroupIds("a"), (std::vector<std::string>{"0:X", "1:X"}));
}

TEST_F(ManifestTest, WrongRootStillRegistersGroups)
{
    // The wrong root is recorded as an error, but the sections inside it are still read. Callers
    // must go by the return value, since the presence of records proves nothing.
    EXPECT_FALSE(Parse("<Manifest><Resources id='g'><Image path='x'/></Resources></Manifest>"));
    EXPECT_EQ(mRm.GetErrorText(), "Expecting ResourceManifest tag on Line 1 in File 'properties/resources.xml'");
    EXPECT_NE(ImageRecord(mRm, "x"), nullptr);
}

TEST_F(ManifestTest, PackedManifestReadsLikeLoose)
{
    std::string xml = "<ResourceManifest><Resources id='a'><Image id='I' path='p' rows='2'/></Resources>"
                      "</ResourceManifest>";
    // Only the pack is written, with no loose manifest beside it, so a successful parse can only
    // come from the pack.
    mFolder.Write("x.pak", PakTest::PakBytes({PakTest::Entry("properties\\resources.xml", Q(xml))}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("x.pak"));
    // Declared after pak so that it is destroyed first, while the pack it points to still exists.
    PakTest::PublishPak publish(&pak);
    ASSERT_TRUE(mRm.ParseResourcesFile("properties\\resources.xml")) << mRm.GetErrorText();
    EXPECT_EQ(ImageRecord(mRm, "I")->mRows, 2);
}

} // namespace
