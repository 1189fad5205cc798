// Loading groups of images, sounds and fonts, loose and packed; lookups and unloading.
#include "resource_test_support.h"

#include "base/Profiler.h"
#include "graphics/DDInterface.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/SysFont.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace Lumo;
using ResTest::FontRecord;
using ResTest::ImageRecord;
using ResTest::SoundRecord;

namespace {

// A non-empty LUMO_SOURCE_DIR wins. Otherwise the root is found from this file's own compiled-in
// path by dropping three parts: the file name, "resources" and "tests". Moving the file to another
// depth breaks that fallback.
std::string SourceRoot()
{
    const char* source = std::getenv("LUMO_SOURCE_DIR");
    if (source && *source)
        return source;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

// A file that can't be opened gives an empty string and no error, so a wrong source root shows up
// only later, as a font that fails to load.
std::string FileBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* in = fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        // The last read is usually shorter than the buffer, so n bytes are appended, not
        // sizeof(buf). The count also keeps zero bytes inside a PNG intact.
        while ((n = fread(buf, 1, sizeof(buf), in)) > 0)
            bytes.append(buf, n);
        fclose(in);
    }
    return bytes;
}

// The content of the small data tree, by name relative to the working folder.
std::map<std::string, std::string> DataTree()
{
    // The font descriptor and its picture are real files of the source tree. The other entries in
    // the tree are built in memory or written out as text here.
    std::string fonts = SourceRoot() + "/data/fonts/";
    return {
        {"properties/resources.xml",
         "<ResourceManifest>\n"
         "<Resources id=\"Common\">\n"
         "<SetDefaults path=\"gfx\" idprefix=\"IMAGE_\" />\n"
         "<Image path=\"red\" rows=\"2\" cols=\"2\" anim=\"loop\" framedelay=\"3\" nopal=\"\" />\n"
         "<Image id=\"MASKED\" path=\"red\" alphaimage=\"mask\" variant=\"m\" nopal=\"\" />\n"
         "<Image id=\"GRID\" path=\"red\" alphagrid=\"cel\" rows=\"2\" cols=\"2\" variant=\"g\" nopal=\"\" />\n"
         "<Image id=\"SIDE\" path=\"side\" nopal=\"\" />\n"
         "<Image id=\"PAL\" path=\"side\" variant=\"p\" a4r4g4b4=\"\" minsubdivide=\"\" />\n"
         "<Image id=\"PROG\" path=\"!program\" />\n"
         "<SetDefaults path=\"snd\" idprefix=\"SOUND_\" />\n"
         "<Sound path=\"beep\" volume=\"0\" pan=\"500\" />\n"
         "<SetDefaults path=\"fonts\" idprefix=\"FONT_\" />\n"
         "<Font id=\"SANS\" path=\"LumoSans12.txt\" tags=\"shadow\" />\n"
         "<Font id=\"SANS2\" path=\"!ref:FONT_SANS\" />\n"
         "<Font id=\"DIGITS\" path=\"digits.txt\" image=\"fonts/digits.png\" />\n"
         "</Resources>\n"
         "</ResourceManifest>\n"},
        // Opaque red, 4 x 4, with a side-file mask "_side" found by the image library.
        {"gfx/red.png", ResTest::SolidPng(4, 4, 0xFFFF0000)},
        {"gfx/mask.png", ResTest::PngBytes(4, 4, [](int x, int y) { return 0xFF000000u | uint32_t(x * 16 + y); })},
        {"gfx/cel.png", ResTest::PngBytes(2, 2, [](int x, int y) { return 0xFF000000u | uint32_t(x * 2 + y + 1); })},
        {"gfx/side.png", ResTest::SolidPng(3, 2, 0xFF00FF00)},
        {"gfx/_side.png", ResTest::SolidPng(3, 2, 0xFF000080)},
        {"snd/beep.wav", ResTest::WavBytes()},
        {"fonts/LumoSans12.txt", FileBytes(fonts + "LumoSans12.txt")},
        {"fonts/LumoSans12.png", FileBytes(fonts + "LumoSans12.png")},
        {"fonts/digits.txt", "4 10\n1 3\n2 3\n"},
        {"fonts/digits.png", ResTest::SolidPng(6, 10, 0xFFFFFFFF)},
    };
}

// Each test gets its own work folder, a fake application with a running sound manager, and a
// resource manager. Records hold sounds and shared images that belong to the application, so the
// manager has to go before the sound manager does.
class LoadingTest : public testing::Test {
protected:
    PakTest::WorkFolder mFolder;
    ResTest::FakeApp mApp;
    // Held by pointer so that a test can destroy the manager halfway, releasing what its records
    // hold, and then start over with an empty one.
    std::unique_ptr<ResourceManager> mRm{new ResourceManager(nullptr)};

    void SetUp() override { mApp.StartSound(mFolder.Path() + "/appdata/"); }
    void TearDown() override
    {
        mRm.reset(); // the records release their sounds before the sound manager goes
        mApp.StopSound();
    }

    void WriteTree(const std::map<std::string, std::string>& tree)
    {
        for (const auto& file : tree)
            mFolder.Write(file.first, file.second);
    }

    // Wraps the given groups in the root tag and parses them, which only registers records. The
    // ASSERT leaves this helper and not the calling test, so after a parse failure the test body
    // still runs on.
    void WriteManifest(const std::string& body)
    {
        mFolder.Write("properties/resources.xml", "<ResourceManifest>\n" + body + "</ResourceManifest>\n");
        ASSERT_TRUE(mRm->ParseResourcesFile("properties/resources.xml")) << mRm->GetErrorText();
    }

    static uint32_t Pixel(Image* image, int x, int y)
    {
        // Bits are stored row by row: in a picture 4 wide, pixel (3, 2) is entry 2 * 4 + 3 = 11.
        // The cast is unchecked and there is no bounds check, so the caller must pass a loaded
        // MemoryImage and a position inside it.
        return static_cast<MemoryImage*>(image)->GetBits()[y * image->mWidth + x];
    }

    // What a loaded group holds, in a form two loads can be compared by.
    std::string Describe()
    {
        std::string out;
        for (const auto& entry : mRm->mImageMap) {
            auto* res = static_cast<ResourceManager::ImageRes*>(entry.second);
            Image* image = res->mImage.GetImage();
            out += entry.first + ":";
            // A record without a picture is still listed, as the "!program" one is, so a record
            // that loads in one run and not in the other changes the text.
            if (!image) {
                out += "none\n";
                continue;
            }
            auto* memory = static_cast<MemoryImage*>(image);
            // An image without animation is written as -1, which keeps it apart from an animation
            // whose total time is 0.
            out += std::to_string(image->mWidth) + "x" + std::to_string(image->mHeight) + " " +
                   std::to_string(image->mRows) + "/" + std::to_string(image->mCols) + " flags " +
                   std::to_string(memory->mTextureFlags) + " pal " + std::to_string(memory->IsPalettized()) + " anim " +
                   std::to_string(image->mAnim ? image->mAnim->mTotalTime : -1);
            // Pixels are listed for unpalettized images only. A palettized one is compared by its
            // size, grid, flags and animation.
            if (!memory->IsPalettized())
                for (int y = 0; y < image->mHeight; ++y)
                    for (int x = 0; x < image->mWidth; ++x)
                        out += " " + std::to_string(Pixel(image, x, y));
            out += "\n";
        }
        // The sound id itself goes into the text, so two loads compare equal only if the sound
        // manager hands out the same ids both times.
        for (const auto& entry : mRm->mSoundMap)
            out += entry.first + ": sound " + std::to_string(static_cast<ResourceManager::SoundRes*>(entry.second)->mSoundId) + "\n";
        for (const auto& entry : mRm->mFontMap) {
            Font* font = static_cast<ResourceManager::FontRes*>(entry.second)->mFont;
            // The height and the width of one sample text stand in for the whole font; the sample
            // mixes digits, a space and letters.
            out += entry.first + ": font " + (font ? std::to_string(font->GetHeight()) + " " +
                                                         std::to_string(font->StringWidth("12 Ab"))
                                                   : std::string("none")) +
                   "\n";
        }
        return out;
    }
};

// Loads the data tree from loose files, checks every kind of record and keeps the Describe text.
// It then packs the same tree, removes nearly all loose files, loads again with a new manager and
// expects the same text.
TEST_F(LoadingTest, GroupLoadsFromLooseFilesAndFromAPackAlike)
{
    WriteTree(DataTree());
    ASSERT_TRUE(mRm->ParseResourcesFile("properties/resources.xml")) << mRm->GetErrorText();
    // The manifest spells the group "Common"; asking for "common" finds it because group names are
    // matched without regard to case.
    ASSERT_TRUE(mRm->LoadResources("common")) << mRm->GetErrorText();
    std::string loose = Describe();
    EXPECT_EQ(mApp.mFatalErrors, std::vector<std::string>{});

    // Image records: grid, animation, texture flags, alpha companions.
    Image* red = mRm->GetImageOrThrow("IMAGE_red").GetImage();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->mRows, 2);
    EXPECT_EQ(red->mCols, 2);
    ASSERT_NE(red->mAnim, nullptr);
    EXPECT_EQ(red->mAnim->mAnimType, ImageAnimation::ANIM_LOOP);
    // The grid is 2 by 2, yet the time is 6 and not 12: the animation does not run over rows times
    // columns.
    EXPECT_EQ(red->mAnim->mTotalTime, 6); // 2 cels of 3
    EXPECT_EQ(Pixel(red, 1, 1), 0xFFFF0000u);

    Image* masked = mRm->GetImageOrThrow("IMAGE_MASKED").GetImage();
    ASSERT_NE(masked, red); // another variant is another image
    // mask.png stores x * 16 + y in the blue byte, so (3, 2) gives 3 * 16 + 2 = 50 = 0x32. The
    // colour still comes from red.png.
    EXPECT_EQ(Pixel(masked, 3, 2), 0x32FF0000u); // alpha from the mask's blue byte
    EXPECT_EQ(Pixel(masked, 0, 0), 0x00FF0000u);

    Image* grid = mRm->GetImageOrThrow("IMAGE_GRID").GetImage();
    // The 4 by 4 picture in a 2 by 2 grid has cels of 2 by 2, the size of cel.png, whose blue byte
    // is x * 2 + y + 1. Pixel (0, 0) therefore gets 1 and pixel (1, 0) gets 2 + 0 + 1 = 3.
    EXPECT_EQ(Pixel(grid, 0, 0) >> 24, 1u);
    EXPECT_EQ(Pixel(grid, 1, 0) >> 24, 3u);
    EXPECT_EQ(Pixel(grid, 3, 3) >> 24, 4u); // every cel takes the same mask
    // Pixel (2, 1) lies in the right-hand cel at local position (0, 1), so its alpha is 0 * 2 + 1
    // + 1 = 2.
    EXPECT_EQ(Pixel(grid, 2, 1) >> 24, 2u);

    Image* side = mRm->GetImageOrThrow("IMAGE_SIDE").GetImage();
    EXPECT_EQ(Pixel(side, 0, 0), 0x8000FF00u); // "_side" found by the image library

    auto* pal = static_cast<MemoryImage*>(mRm->GetImageOrThrow("IMAGE_PAL").GetImage());
    // IMAGE_PAL and IMAGE_SIDE name the same file. The variant makes them separate images, so one
    // can be palettized while the other, marked nopal, keeps its full colours.
    EXPECT_TRUE(pal->IsPalettized());
    // The record sets a4r4g4b4 and minsubdivide, and the flags must hold two bits and no others.
    EXPECT_EQ(pal->mTextureFlags, 4 | 1);
    EXPECT_FALSE(static_cast<MemoryImage*>(side)->IsPalettized());

    // The sound holds a free id with its base volume and pan.
    int beep = mRm->GetSoundOrThrow("SOUND_beep");
    EXPECT_GE(beep, 0);
    EXPECT_EQ(mApp.mSounds->GetNumSounds(), 1);
    // The manager must not offer the id again while the record holds it.
    EXPECT_EQ(mApp.mSounds->GetFreeSoundId() == beep, false);

    // Fonts: a descriptor font with its tag, a copy by reference, a picture font.
    auto* sans = dynamic_cast<ImageFont*>(mRm->GetFontOrThrow("FONT_SANS"));
    ASSERT_NE(sans, nullptr);
    // The manifest says "shadow"; tags reach the font in upper case.
    EXPECT_EQ(sans->mTagVector, std::vector<std::string>{"SHADOW"});
    Font* sans2 = mRm->GetFontOrThrow("FONT_SANS2");
    // A "!ref:" font is an object of its own that measures like the one it names, not a second
    // pointer to it.
    EXPECT_NE(sans2, sans);
    EXPECT_EQ(sans2->StringWidth("Hello"), sans->StringWidth("Hello"));
    Font* digits = mRm->GetFontOrThrow("FONT_DIGITS");
    // digits.txt gives both digits a width of 3 and starts with 4, the width of a space: 3 + 3 + 4
    // = 10.
    EXPECT_EQ(digits->StringWidth("12 "), 10);
    EXPECT_NE(FontRecord(*mRm, "FONT_DIGITS")->mImage, nullptr);

    // The "!program" image is never loaded.
    EXPECT_THROW(mRm->GetImageOrThrow("IMAGE_PROG"), ResourceManagerException);
    // The group was loaded as "common", so finding "COMMON" shows that the set of loaded groups
    // ignores case as well.
    EXPECT_TRUE(mRm->mLoadedGroups.count("COMMON"));

    // The same tree from a pack, with no loose files left.
    std::vector<PakWriterEntry> entries;
    for (const auto& file : DataTree()) {
        std::string name = file.first;
        // Pack entries are named with backslashes, while the manifest keeps its forward slashes,
        // so the second load also shows that both spellings reach the same entry.
        std::replace(name.begin(), name.end(), '/', '\\');
        entries.push_back(PakTest::Entry(name, file.second));
    }
    // The records must let go of their images before the purge, which drops those nobody holds.
    // Otherwise the second load could be served from images still shared in memory and would prove
    // nothing about the pack.
    mRm.reset();
    mApp.Purge();
    // The pack is written next to the work folder, under the folder's own name, so it stays clear
    // of the loose files removed below. Lying outside the folder, it has to be deleted by hand at
    // the end.
    std::string pakPath = mFolder.Write("../" + std::filesystem::path(mFolder.Path()).filename().string() + ".pak",
                                        PakTest::PakBytes(entries));
    // A picture font's metrics file is read from disk only: it stays loose.
    for (const char* name : {"gfx", "snd", "properties", "appdata", "fonts/LumoSans12.txt", "fonts/LumoSans12.png",
                             "fonts/digits.png"})
        std::filesystem::remove_all(mFolder.Path() + "/" + name);
    // The folder given to the sound manager was among those just removed, and Describe compares
    // sound ids, so the second load begins with a fresh sound manager.
    mApp.StopSound();
    mApp.StartSound(mFolder.Path() + "/appdata/");
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(pakPath));
    // Declared after pak and so destroyed before it: the published pointer never outlives the pack
    // it points to.
    PakTest::PublishPak publish(&pak);
    mRm.reset(new ResourceManager(nullptr));
    ASSERT_TRUE(mRm->ParseResourcesFile("properties\\resources.xml")) << mRm->GetErrorText();
    ASSERT_TRUE(mRm->LoadResources("Common")) << mRm->GetErrorText();
    EXPECT_EQ(Describe(), loose);
    // Done here and not left to TearDown, which runs only after pak and publish have gone out of
    // scope. TearDown's own reset then finds an empty pointer and does nothing.
    mRm.reset();
    std::filesystem::remove(pakPath);
}

// Of three pictures the middle one, b.png, is missing: the first stays loaded, the third is never
// tried, and the group is not marked as loaded.
TEST_F(LoadingTest, FirstFailureEndsTheGroupAndCarriesThePath)
{
    mFolder.Write("a.png", ResTest::SolidPng(2, 2, 0xFF123456));
    mFolder.Write("c.png", ResTest::SolidPng(2, 2, 0xFF123456));
    WriteManifest("<Resources id=\"g\"><Image path=\"a\" /><Image path=\"b\" /><Image path=\"c\" /></Resources>\n");
    EXPECT_FALSE(mRm->LoadResources("g"));
    EXPECT_EQ(mRm->GetErrorText(), "Failed to load image: b");
    EXPECT_NE(ImageRecord(*mRm, "a")->mImage.GetImage(), nullptr);
    EXPECT_EQ(ImageRecord(*mRm, "b")->mImage.GetImage(), nullptr);
    EXPECT_EQ(ImageRecord(*mRm, "c")->mImage.GetImage(), nullptr);
    EXPECT_FALSE(mRm->mLoadedGroups.count("g"));

    // With the picture in place, a second load picks up where the group stopped.
    mFolder.Write("b.png", ResTest::SolidPng(2, 2, 0xFF123456));
    // Cleared so that the list below shows the second load alone. "a" is absent from it because
    // its record already holds an image.
    mApp.mRequests.clear();
    EXPECT_TRUE(mRm->LoadResources("G")) << mRm->GetErrorText();
    EXPECT_EQ(mApp.mRequests, (std::vector<std::string>{"b", "c"}));
}

// Every group holds a single resource that fails in its own way, so each error text can be tied to
// one cause.
TEST_F(LoadingTest, DamagedFilesFailCleanly)
{
    std::string png = ResTest::SolidPng(4, 4, 0xFF00FF00);
    mFolder.Write("ok.png", png);
    mFolder.Write("cut.png", png.substr(0, png.size() / 2));
    // The PNG signature is whole but no chunk follows it, so a check of the first bytes alone
    // would take this for a picture.
    mFolder.Write("junk.png", "\x89PNG\r\n\x1a\nthis is not a picture");
    mFolder.Write("small.png", ResTest::SolidPng(2, 2, 0xFFFFFFFF));
    std::string wav = ResTest::WavBytes();
    // Thirty bytes is less than the 44 byte header of a plain PCM WAV file, so the cut falls
    // before any samples.
    mFolder.Write("bad.wav", wav.substr(0, 30));
    // The metrics claim a character 9 pixels wide, and the picture used with them is only 2 wide.
    mFolder.Write("metrics.txt", "4 10\n1 9\n");
    // Some records carry an id because an id left out is taken from the path, and a second image
    // "ok" or font "metrics" would be a duplicate. In the grid case 3 rows cut the 4 by 4 picture
    // into cels 4 wide, which a 2 by 2 mask can't fit.
    WriteManifest("<Resources id=\"cut\"><Image path=\"cut\" /></Resources>\n"
                  "<Resources id=\"junk\"><Image path=\"junk\" /></Resources>\n"
                  "<Resources id=\"alpha\"><Image path=\"ok\" alphaimage=\"small\" /></Resources>\n"
                  "<Resources id=\"alphamissing\"><Image id=\"A2\" path=\"ok\" alphaimage=\"none\" /></Resources>\n"
                  "<Resources id=\"grid\"><Image id=\"G\" path=\"ok\" alphagrid=\"small\" rows=\"3\" "
                  "variant=\"3\" /></Resources>\n"
                  "<Resources id=\"sound\"><Sound path=\"bad\" /></Resources>\n"
                  "<Resources id=\"nosound\"><Sound path=\"none\" /></Resources>\n"
                  "<Resources id=\"font\"><Font path=\"none.txt\" /></Resources>\n"
                  "<Resources id=\"picfont\"><Font path=\"metrics.txt\" image=\"small.png\" /></Resources>\n"
                  "<Resources id=\"picmissing\"><Font id=\"P2\" path=\"metrics.txt\" image=\"gone.png\" /></Resources>\n"
                  "<Resources id=\"ref\"><Font id=\"R\" path=\"!ref:NOPE\" /></Resources>\n");
    struct Case {
        const char* group;
        const char* error;
    } cases[] = {
        {"cut", "Failed to load image: cut"},
        {"junk", "Failed to load image: junk"},
        {"alpha", "AlphaImage size mismatch between ok and small"},
        {"alphamissing", "Failed to load image: none"},
        {"grid", "GridAlphaImage size mismatch between ok and small"},
        {"sound", "Failed to load sound: bad"},
        {"nosound", "Failed to load sound: none"},
        {"font", "Failed to load font: none.txt"},
        {"picfont", "Failed to load font: metrics.txt"},
        {"picmissing", "Failed to load image: gone.png"},
        {"ref", "Ref font not found: NOPE"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(mRm->LoadResources(c.group)) << c.group;
        // The manager keeps its first error, so this holds for the later cases only because
        // LoadResources clears the old error before it starts.
        EXPECT_EQ(mRm->GetErrorText(), c.error);
    }
    // Nothing is left half loaded: no image held, no sound id taken, no font or picture kept.
    for (const auto& entry : mRm->mImageMap)
        EXPECT_EQ(static_cast<ResourceManager::ImageRes*>(entry.second)->mImage.GetImage(), nullptr) << entry.first;
    // "ok" and "small" did load before their sizes were compared. The purge can drop them only if
    // the failed records kept no hold on them.
    mApp.Purge();
    EXPECT_TRUE(mApp.mSharedImages.empty());
    EXPECT_EQ(SoundRecord(*mRm, "bad")->mSoundId, -1);
    EXPECT_EQ(mApp.mSounds->GetNumSounds(), 0);
    EXPECT_EQ(mApp.mSounds->GetFreeSoundCount(), 256);
    for (const auto& entry : mRm->mFontMap) {
        auto* res = static_cast<ResourceManager::FontRes*>(entry.second);
        EXPECT_EQ(res->mFont, nullptr) << entry.first;
        // In the "picfont" case the picture itself is readable, so the record has to give it up
        // when the font built on it fails.
        EXPECT_EQ(res->mImage, nullptr) << entry.first;
    }
    EXPECT_TRUE(mRm->mLoadedGroups.empty());
}

// "ddsurface" asks the display for a surface picture; without a display there is none to ask.
TEST_F(LoadingTest, DisplaySurfaceIsAskedForWhileADisplayExists)
{
    // The two pictures differ in alpha only, 0xFF against 0x80, and that alone decides which of
    // them may become a surface.
    mFolder.Write("opaque.png", ResTest::SolidPng(2, 2, 0xFF336699));
    mFolder.Write("soft.png", ResTest::SolidPng(2, 2, 0x80336699));
    WriteManifest("<Resources id=\"g\"><Image id=\"O\" path=\"opaque\" ddsurface=\"1\" />"
                  "<Image id=\"S\" path=\"soft\" ddsurface=\"1\" />"
                  "<Image id=\"O2\" path=\"opaque\" /></Resources>\n");
    // Looks the record up on each call, so the same ids can be asked again after the group was
    // unloaded and loaded anew.
    auto surfaceImage = [&](const char* id) { return ImageRecord(*mRm, id)->mImage.GetDDImage(); };

    // With no display the "ddsurface" wish is passed over and is not an error: the group loads
    // with ordinary images.
    ASSERT_TRUE(mRm->LoadResources("g")) << mRm->GetErrorText();
    ASSERT_NE(surfaceImage("O"), nullptr);
    EXPECT_FALSE(surfaceImage("O")->mWantDDSurface);
    EXPECT_EQ(surfaceImage("O")->mSurface, nullptr);
    // An empty name unloads every group. The list of shared images must then be empty, or the load
    // with a display would get the plain images made without one.
    mRm->DeleteResources("");
    mApp.Purge();
    ASSERT_TRUE(mApp.mSharedImages.empty());

    DDrawTestReset();
    mApp.mDDInterface = new DDInterface(&mApp);
    ASSERT_EQ(mApp.mDDInterface->Init(nullptr, true), DDInterface::RESULT_OK);
    ASSERT_TRUE(mRm->LoadResources("g")) << mRm->GetErrorText();
    DDImage* opaque = surfaceImage("O");
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(opaque->mWantDDSurface);
    EXPECT_NE(opaque->mSurface, nullptr); // the purge made it a surface picture
    DDImage* soft = surfaceImage("S");
    EXPECT_FALSE(soft->mWantDDSurface); // partial alpha never becomes a surface
    EXPECT_EQ(soft->mSurface, nullptr);
    // A later record of the same picture finds the surface: palettizing waits for it.
    EXPECT_EQ(surfaceImage("O2"), opaque);
    EXPECT_TRUE(opaque->mWantPalettize);
    EXPECT_NE(opaque->mSurface, nullptr);
    // Records and images are let go while the application still has its display interface.
    mRm.reset();
    mApp.Purge();
}

// Two groups name one picture, as "a" and as "A", and must share a single load. The rest follows
// how that shared image and a sound behave while the groups are unloaded one at a time.
TEST_F(LoadingTest, SharedImagesAndUnloading)
{
    mFolder.Write("a.png", ResTest::SolidPng(2, 2, 0xFF123456));
    WriteManifest("<Resources id=\"Common\"><Image id=\"ONE\" path=\"a\" cols=\"2\" />"
                  "<Sound id=\"S\" path=\"s\" volume=\"0\" /></Resources>\n"
                  "<Resources id=\"Other\"><Image id=\"TWO\" path=\"A\" rows=\"2\" /></Resources>\n");
    // The sound file is written after the manifest was parsed, which works because parsing does
    // not open the files it names.
    mFolder.Write("s.wav", ResTest::WavBytes());
    ASSERT_TRUE(mRm->LoadResources("Common")) << mRm->GetErrorText();
    ASSERT_TRUE(mRm->LoadResources("Other")) << mRm->GetErrorText();
    EXPECT_EQ(mApp.mLoads, 1);
    Image* one = ImageRecord(*mRm, "ONE")->mImage.GetImage();
    EXPECT_EQ(one, ImageRecord(*mRm, "TWO")->mImage.GetImage());
    // Steps after the shared fetch run for every record: the last one sets the grid.
    EXPECT_EQ(one->mRows, 2);
    // "ONE" asked for 2 columns, but "TWO" loads later and leaves cols out, so the default of 1
    // replaces it on the shared image.
    EXPECT_EQ(one->mCols, 1);

    // A second load of a loaded group loads nothing.
    mApp.mRequests.clear();
    EXPECT_TRUE(mRm->LoadResources("Common"));
    EXPECT_TRUE(mApp.mRequests.empty());

    // Unloading compares the records' group exactly; the loaded-group list does not.
    mRm->DeleteResources("common");
    EXPECT_NE(ImageRecord(*mRm, "ONE")->mImage.GetImage(), nullptr);
    EXPECT_FALSE(mRm->mLoadedGroups.count("Common"));
    // The lookup throws for a sound that isn't loaded, so it also shows that the call with the
    // other spelling left the sound alone. The id is kept for comparison after the reload.
    int sound = mRm->GetSoundOrThrow("S");
    mRm->DeleteResources("Common");
    EXPECT_EQ(ImageRecord(*mRm, "ONE")->mImage.GetImage(), nullptr);
    EXPECT_EQ(SoundRecord(*mRm, "S")->mSoundId, -1);
    EXPECT_EQ(mApp.mSounds->GetNumSounds(), 0);
    EXPECT_FALSE(mRm->mLoadedGroups.count("Common"));
    mApp.Purge();
    EXPECT_EQ(mApp.mSharedImages.size(), 1u); // still held by the other group
    EXPECT_EQ(ImageRecord(*mRm, "TWO")->mImage.GetImage(), one);

    // Loaded again after unloading.
    EXPECT_TRUE(mRm->LoadResources("Common"));
    // Unloading gave the id back, and the reload gets the same one.
    EXPECT_EQ(mRm->GetSoundOrThrow("S"), sound);
    mRm->DeleteResources("");
    mApp.Purge();
    EXPECT_TRUE(mApp.mSharedImages.empty());
    EXPECT_EQ(mRm->mLoadedGroups.size(), 2u); // only names given are taken off the list

    // A group the manifest never names loads nothing and counts as loaded.
    EXPECT_TRUE(mRm->LoadResources("Nowhere"));
    EXPECT_TRUE(mRm->mLoadedGroups.count("nowhere"));
}

TEST_F(LoadingTest, LookupsThrowWithTheFirstError)
{
    WriteManifest("<Resources id=\"g\"><Font id=\"F\" path=\"!sys:DejaVu Sans\" size=\"12\" bold=\"\" shadow=\"\" />"
                  "<Image id=\"I\" path=\"i\" /><Sound id=\"S\" path=\"s\" /></Resources>\n");
    // Parsing registered the font but did not load it. The plain lookup answers null and leaves no
    // error, unlike the OrThrow forms below.
    EXPECT_EQ(mRm->GetFont("F"), nullptr);
    EXPECT_FALSE(mRm->HadError());
    struct Case {
        std::function<void()> lookup;
        const char* text;
    } cases[] = {
        {[this] { mRm->GetFontOrThrow("F"); }, "Font resource not found: F"},
        {[this] { mRm->GetImageOrThrow("I"); }, "Image resource not found: I"},
        {[this] { mRm->GetSoundOrThrow("S"); }, "Sound resource not found: S"},
        {[this] { mRm->GetImageOrThrow("nothing"); }, "Image resource not found: nothing"},
    };
    for (const Case& c : cases) {
        // Starting a group clears the stored error; this one has no resources, so nothing is
        // loaded. Without it every case after the first would report the first case's text.
        mRm->StartLoadResources("none");
        try {
            c.lookup();
            ADD_FAILURE() << c.text;
        } catch (const ResourceManagerException& e) {
            EXPECT_EQ(e.mWhat, c.text);
            // The message is in mWhat alone. what() returns the base class text, so a handler that
            // prints what() shows nothing of use.
            EXPECT_STREQ(e.what(), std::exception().what());
        }
        EXPECT_EQ(mRm->GetErrorText(), c.text);
    }
    // Without a reset, a throw carries the earlier error.
    try {
        mRm->GetSoundOrThrow("other");
        ADD_FAILURE();
    } catch (const ResourceManagerException& e) {
        EXPECT_EQ(e.mWhat, "Image resource not found: nothing");
    }
    // A failed manager loads nothing until reset.
    EXPECT_FALSE(mRm->LoadNextResource());

    // The font loads, then the missing image ends the group.
    EXPECT_FALSE(mRm->LoadResources("g"));
    EXPECT_EQ(mRm->GetErrorText(), "Failed to load image: i");
    // The font comes before the missing image in the group, so it was loaded and stays usable
    // although the group failed.
    auto* sys = dynamic_cast<SysFont*>(mRm->GetFont("F"));
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->mDrawShadow);
    // The manifest asks for bold, yet the font does not report it as simulated.
    EXPECT_FALSE(sys->mSimulateBold);
    // Only a lower bound, since the exact height depends on the font installed on the system.
    EXPECT_GT(sys->GetHeight(), 10);
}

// "g" and "G" are one group of four records. Three steps are counted, because the "!program" image
// is passed over without a step of its own.
TEST_F(LoadingTest, StepwiseLoadingCountsResources)
{
    mFolder.Write("a.png", ResTest::SolidPng(1, 1, 0xFF000000));
    mFolder.Write("s.wav", ResTest::WavBytes());
    WriteManifest("<Resources id=\"g\"><Image path=\"a\" /><Image id=\"P\" path=\"!program\" /><Sound path=\"s\" />"
                  "</Resources>\n"
                  "<Resources id=\"G\"><Image id=\"B\" path=\"a\" variant=\"v\" /></Resources>\n");
    StartProfiling();
    mRm->StartLoadResources("g");
    int steps = 0;
    // LoadNextResource returns false both at the end of the group and after a failure, so HadError
    // has to be asked afterwards to tell the two apart.
    while (mRm->LoadNextResource())
        ++steps;
    std::string report = GetProfileReport();
    StopProfiling();
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(mRm->HadError());
    EXPECT_NE(report.find("ResourceManager:GetImage"), std::string::npos);
    EXPECT_NE(report.find("ResourceManager:LoadSound"), std::string::npos);
    EXPECT_NE(mRm->GetSoundOrThrow("s"), -1);
    // "B" stands in the second block, so its image shows that loading went on past the end of the
    // first.
    EXPECT_NE(ImageRecord(*mRm, "B")->mImage.GetImage(), nullptr);
}

TEST_F(LoadingTest, LongTagTextsAreSplitWhole)
{
    std::string fonts = SourceRoot() + "/data/fonts/";
    mFolder.Write("f/LumoSans12.txt", FileBytes(fonts + "LumoSans12.txt"));
    mFolder.Write("f/LumoSans12.png", FileBytes(fonts + "LumoSans12.png"));
    // The 1500 leading blanks push the real tags far into the text, where a reader with a short
    // fixed buffer would lose them.
    std::string tags(1500, ' ');
    tags += "shadow\tmain\r\nLAST,";
    WriteManifest("<Resources id=\"g\"><Font id=\"F\" path=\"f/LumoSans12.txt\" tags=\"" + tags +
                  "\" /></Resources>\n");
    ASSERT_TRUE(mRm->LoadResources("g")) << mRm->GetErrorText();
    auto* font = dynamic_cast<ImageFont*>(mRm->GetFont("F"));
    ASSERT_NE(font, nullptr);
    // Blanks, tab, line end and comma all separate tags. The leading blanks and the closing comma
    // add no empty tags.
    EXPECT_EQ(font->mTagVector, (std::vector<std::string>{"SHADOW", "MAIN", "LAST"}));
}

} // namespace
