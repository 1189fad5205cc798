// The sample book's manifest loaded by the real resource manager, from the loose
// sample folder and from main.pak alike: the 130 names in their groups, every cel
// grid whole, every font a working image font, every sound loaded; and both music
// loops played by the music stand-in.
#include "SampleSupport.h"

#include "../audio/MusicTestSupport.h"
#include "../resources/resource_test_support.h"

#include "audio/BassMusicInterface.h"
#include "graphics/ImageFont.h"
#include "base/PakInterface.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;
using namespace SampleTest;

namespace {

class SampleResourcesTest : public testing::Test {
protected:
    ResTest::FakeApp mApp;
    std::unique_ptr<ResourceManager> mRm;

    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(SampleDir() + "/properties/resources.xml")) << SampleDir();
        mApp.StartSound(mScratch.Path() + "/appdata/");
    }
    void TearDown() override
    {
        mRm.reset(); // the records release their sounds before the sound manager goes
        mApp.Purge();
        mApp.StopSound();
    }

    // Parses the manifest under `name` and loads both groups.
    void Load(const std::string& name)
    {
        mRm.reset(new ResourceManager(nullptr));
        ASSERT_TRUE(mRm->ParseResourcesFile(name)) << mRm->GetErrorText();
        ASSERT_TRUE(mRm->LoadResources("Common")) << mRm->GetErrorText();
        ASSERT_TRUE(mRm->LoadResources("Interface")) << mRm->GetErrorText();
        EXPECT_EQ(mApp.mFatalErrors, std::vector<std::string>{});
    }

    // What the loaded groups hold, in a form two loads can be compared by.
    std::string Describe()
    {
        std::string out;
        for (const auto& entry : mRm->mImageMap) {
            Image* image = static_cast<ResourceManager::ImageRes*>(entry.second)->mImage.GetImage();
            out += entry.first + ": " +
                   (image ? std::to_string(image->mWidth) + "x" + std::to_string(image->mHeight) + " " +
                                std::to_string(image->mRows) + "/" + std::to_string(image->mCols)
                          : std::string("none")) +
                   "\n";
        }
        for (const auto& entry : mRm->mSoundMap)
            out += entry.first + ": sound " +
                   (static_cast<ResourceManager::SoundRes*>(entry.second)->mSoundId >= 0 ? "loaded" : "none") + "\n";
        for (const auto& entry : mRm->mFontMap) {
            Font* font = static_cast<ResourceManager::FontRes*>(entry.second)->mFont;
            out += entry.first + ": font " +
                   (font ? std::to_string(font->GetHeight()) + " " + std::to_string(font->StringWidth("Player 1"))
                         : std::string("none")) +
                   "\n";
        }
        return out;
    }

    PakTest::WorkFolder mScratch;
};

TEST_F(SampleResourcesTest, BothGroupsLoadLooseAndPackedAlike)
{
    std::string loose;
    {
        ScopedWorkingFolder inSample(SampleDir());
        Load("properties/resources.xml");
        if (HasFatalFailure())
            return;
        loose = Describe();

        // Exactly the 130 names, each of its kind, each in its group.
        size_t fonts = 0, images = 0, sounds = 0;
        for (const std::string& name : ResourceNames()) {
            ResourceManager::BaseRes* res = nullptr;
            if (name.rfind("FONT_", 0) == 0) {
                fonts++;
                res = ResTest::FontRecord(*mRm, name);
            } else if (name.rfind("IMAGE_", 0) == 0) {
                images++;
                res = ResTest::ImageRecord(*mRm, name);
            } else if (name.rfind("SOUND_", 0) == 0) {
                sounds++;
                res = ResTest::SoundRecord(*mRm, name);
            }
            ASSERT_NE(res, nullptr) << name;
            EXPECT_EQ(res->mResGroup, InCommonGroup(name) ? "Common" : "Interface") << name;
        }
        EXPECT_EQ(fonts, 12u);
        EXPECT_EQ(images, 101u);
        EXPECT_EQ(sounds, 17u);
        EXPECT_EQ(mRm->mFontMap.size() + mRm->mImageMap.size() + mRm->mSoundMap.size(), ResourceNames().size());

        // Every picture is whole cels; every font draws text; every sound has an id.
        for (const auto& entry : mRm->mImageMap) {
            Image* image = mRm->GetImageOrThrow(entry.first).GetImage();
            ASSERT_NE(image, nullptr) << entry.first;
            EXPECT_EQ(image->mWidth % image->mCols, 0) << entry.first;
            EXPECT_EQ(image->mHeight % image->mRows, 0) << entry.first;
        }
        for (const auto& entry : mRm->mFontMap) {
            auto* font = dynamic_cast<ImageFont*>(mRm->GetFontOrThrow(entry.first));
            ASSERT_NE(font, nullptr) << entry.first;
            EXPECT_GT(font->GetHeight(), 8) << entry.first;
            EXPECT_GT(font->StringWidth("Player"), font->StringWidth("P")) << entry.first;
        }
        for (const auto& entry : mRm->mSoundMap)
            EXPECT_GE(mRm->GetSoundOrThrow(entry.first), 0) << entry.first;

        // The profile button is the fixed file the game reloads, in 8 cels side by side.
        EXPECT_EQ(ResTest::ImageRecord(*mRm, "IMAGE_BUT_PROFILE")->mPath, "images/interface/btn_profile");
        EXPECT_EQ(mRm->GetImageOrThrow("IMAGE_BUT_PROFILE").GetImage()->mCols, 8);
        mRm.reset();
        mApp.Purge();
    }

    // The same from main.pak in a folder without loose files, with the
    // separators the game writes.
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(SamplePak())) << SamplePak();
    PakTest::PublishPak publish(&pak);
    Load("properties\\resources.xml");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Describe(), loose);
}

class SampleMusicTest : public MusicTest::MusicBackEndTest<BassMusicInterface> {
protected:
    std::unique_ptr<BassMusicInterface> MakeMusic() override
    {
        return std::make_unique<BassMusicInterface>(reinterpret_cast<HWND>(uintptr_t(0x1000)));
    }
};

TEST_F(SampleMusicTest, BothLoopsPlay)
{
    ScopedWorkingFolder inSample(SampleDir());
    const char* songs[] = {"music/menu.ogg", "music/comix.ogg"};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(songs[i]);
        ASSERT_TRUE(mMusic->LoadMusic(i + 1, songs[i]));
        mMusic->PlayMusic(i + 1, 0, false);
        mMusic->Update();
        // A second of music is heard, well above silence.
        EXPECT_GT(MusicTest::Peak(Render(44100)), 2000);
        mMusic->StopMusic(i + 1);
    }
}

} // namespace
