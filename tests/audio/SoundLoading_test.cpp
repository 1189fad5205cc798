// Loading sounds by name: the search order, the cached WAV files in the app-data folder, and
// damaged files.
#include "SoundManagerFixture.h"
#include "audio/SoundDecoders.h"
#include "platform/sound/music_fmod.h"
#include "base/PakFile.h"
#include "resources/PakWriter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

using namespace SoundTest;
namespace fs = std::filesystem;

namespace {

class SoundLoadingTest : public SoundManagerTest {
protected:
    std::string CachePath(const std::string& name) { return mScratch.Path() + "/appdata/cached/" + name + ".wav"; }

    static void CopyFixture(const std::string& fixture, const std::string& to)
    {
        WriteFile(to, ReadFile(TestDataPath(fixture)));
    }

    // Gives a file a last-write time (seconds since 1970).
    static void SetFileTime(const std::string& path, time_t seconds)
    {
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    static Bytes OggPcm(const std::string& fixture)
    {
        Bytes ogg = ReadFile(TestDataPath(fixture));
        Lumo::DecodedSound s;
        EXPECT_TRUE(Lumo::DecodeOggMemory(ogg.data(), ogg.size(), s));
        return s.mPcm;
    }
};

TEST_F(SoundLoadingTest, PlainWavLoadsAndIsNotCached)
{
    std::vector<int16_t> samples = {1, -2, 300, -400};
    WriteFile("sounds/beep.wav", SimpleWav(1, 11025, 16, Samples16(samples)));
    ASSERT_TRUE(mManager->LoadSound(0, "sounds/beep"));
    EXPECT_EQ(IdPcm(0), Samples16(samples));
    EXPECT_EQ(IdFormat(0).nSamplesPerSec, 11025u);
    EXPECT_FALSE(fs::exists(CachePath("sounds/beep")));
    // The folder of the cached file is made all the same.
    EXPECT_TRUE(fs::is_directory(mScratch.Path() + "/appdata/cached/sounds"));
}

TEST_F(SoundLoadingTest, BackslashNamesAndAnyCaseFindTheFile)
{
    WriteFile("Sounds/Beep.wav", SimpleWav(1, 22050, 16, Bytes(8, 1)));
    EXPECT_TRUE(mManager->LoadSound(0, "sounds\\beep"));
}

TEST_F(SoundLoadingTest, OggIsDecodedOnceThenReadFromTheCache)
{
    CopyFixture("audio/sine440_mono22050.ogg", "sounds/door.ogg");
    SetFileTime("sounds/door.ogg", 1500000000);
    ASSERT_TRUE(mManager->LoadSound(0, "sounds/door"));
    Bytes pcm = OggPcm("audio/sine440_mono22050.ogg");
    EXPECT_EQ(IdPcm(0), pcm);

    // The cached file: the decoded PCM, masked, after its format and its source.
    Bytes cached = ReadFile(CachePath("sounds/door"));
    ASSERT_EQ(cached.size(), 71 + std::string("sounds/door.ogg").size() + pcm.size());
    Lumo::WavInfo info;
    ASSERT_TRUE(Lumo::ParseWav(cached.data(), cached.size(), info));
    EXPECT_EQ(info.mSamplesPerSec, 22050u);
    EXPECT_EQ(info.mChannels, 1);
    EXPECT_EQ(info.mMask, Lumo::DSoundManager::kCacheMask);
    ASSERT_EQ(info.mDependencies.size(), 1u);
    EXPECT_EQ(info.mDependencies[0].mPath, "sounds/door.ogg");
    EXPECT_EQ(cached[info.mDataOffset + 100], uint8_t(pcm[100] ^ Lumo::DSoundManager::kCacheMask));
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(mScratch.Path() + "/appdata/cached/sounds"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    // The second load reads the cached file: with the source's content changed but its time
    // kept, the cached sound is what comes back.
    CopyFixture("audio/sine_stereo44100.ogg", "sounds/door.ogg");
    SetFileTime("sounds/door.ogg", 1500000000);
    ASSERT_TRUE(mManager->LoadSound(1, "sounds/door"));
    EXPECT_EQ(IdPcm(1), pcm);
    EXPECT_EQ(IdFormat(1).nSamplesPerSec, 22050u);

    // A source that is gone makes the cached file stale too, and nothing is left to decode.
    fs::rename("sounds/door.ogg", "door.keep");
    EXPECT_FALSE(mManager->LoadSound(2, "sounds/door"));
    fs::rename("door.keep", "sounds/door.ogg");

    // A new time makes the cache stale: decoded again and the cache rewritten.
    SetFileTime("sounds/door.ogg", 1600000000);
    ASSERT_TRUE(mManager->LoadSound(3, "sounds/door"));
    EXPECT_EQ(IdFormat(3).nChannels, 2);
    EXPECT_EQ(IdPcm(3), OggPcm("audio/sine_stereo44100.ogg"));
    CopyFixture("audio/sine440_mono22050.ogg", "sounds/door.ogg");
    SetFileTime("sounds/door.ogg", 1600000000);
    ASSERT_TRUE(mManager->LoadSound(4, "sounds/door"));
    EXPECT_EQ(IdFormat(4).nChannels, 2);
}

TEST_F(SoundLoadingTest, AuIsDecodedAndCached)
{
    WriteFile("sounds/bell.au", Au(1, 8000, 1, {0xFF, 0xF0, 0x81, 0x01}));
    SetFileTime("sounds/bell.au", 1500000000);
    ASSERT_TRUE(mManager->LoadSound(0, "sounds/bell"));
    std::vector<int16_t> want = {0, 120, 30592, -30592};
    EXPECT_EQ(IdPcm(0), Samples16(want));
    Bytes cached = ReadFile(CachePath("sounds/bell"));
    Lumo::WavInfo info;
    ASSERT_TRUE(Lumo::ParseWav(cached.data(), cached.size(), info));
    EXPECT_EQ(info.mSamplesPerSec, 8000u);
    ASSERT_EQ(info.mDependencies.size(), 1u);
    EXPECT_EQ(info.mDependencies[0].mPath, "sounds/bell.au");
    // Read back from the cache: a replaced source with the same time is not looked at.
    WriteFile("sounds/bell.au", Au(1, 8000, 1, {0x7F, 0x7F, 0x7F, 0x7F}));
    SetFileTime("sounds/bell.au", 1500000000);
    ASSERT_TRUE(mManager->LoadSound(1, "sounds/bell"));
    EXPECT_EQ(IdPcm(1), Samples16(want));
}

TEST_F(SoundLoadingTest, SearchOrderPrefersWavThenOggThenAu)
{
    CopyFixture("audio/sine440_mono22050.ogg", "s/x.ogg");
    WriteFile("s/x.au", Au(2, 8000, 2, {1, 2, 3, 4}));
    ASSERT_TRUE(mManager->LoadSound(0, "s/x"));
    EXPECT_EQ(IdFormat(0).nSamplesPerSec, 22050u);   // the Ogg file
    WriteFile("s/y.wav", SimpleWav(2, 48000, 8, Bytes(8, 1)));
    CopyFixture("audio/sine440_mono22050.ogg", "s/y.ogg");
    ASSERT_TRUE(mManager->LoadSound(1, "s/y"));
    EXPECT_EQ(IdFormat(1).nSamplesPerSec, 48000u);    // the WAV file
    // A damaged candidate gives way to the next one.
    WriteFile("s/z.wav", Bytes{'R', 'I', 'F', 'F', 1, 2});
    WriteFile("s/z.ogg", Bytes(500, 0x4F));
    WriteFile("s/z.au", Au(2, 8000, 1, {1, 2, 3, 4}));
    ASSERT_TRUE(mManager->LoadSound(2, "s/z"));
    EXPECT_EQ(IdFormat(2).nSamplesPerSec, 8000u);
    EXPECT_EQ(IdFormat(2).wBitsPerSample, 8);
}

TEST_F(SoundLoadingTest, DamagedFilesAreRefusedAndLeaveTheIdFree)
{
    Bytes wav = SimpleWav(1, 22050, 16, Bytes(100, 1));
    struct Case {
        const char* what;
        const char* file;
        Bytes bytes;
    } cases[] = {
        {"truncated WAV", "d.wav", Bytes(wav.begin(), wav.begin() + 60)},
        {"WAV rate DirectSound refuses", "d.wav", SimpleWav(1, 0, 16, Bytes(100, 1))},
        {"WAV with a tiny data chunk", "d.wav", SimpleWav(1, 22050, 16, Bytes(2, 1))},
        {"AU with encoding 3", "d.au", Au(3, 8000, 1, {1, 2, 3, 4})},
        {"AU with a huge size", "d.au", Au(1, 8000, 1, {1, 2, 3, 4}, 0x7FFFFFFF)},
        {"not an Ogg stream", "d.ogg", Bytes(4096, 0x00)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("d.wav");
        fs::remove("d.au");
        fs::remove("d.ogg");
        WriteFile(c.file, c.bytes);
        EXPECT_FALSE(mManager->LoadSound(7, "d"));
        EXPECT_EQ(mManager->GetSoundInstance(7), nullptr);
        EXPECT_EQ(mManager->GetNumSounds(), 0);
    }
}

TEST_F(SoundLoadingTest, ADamagedCacheIsDecodedAgainAndReplaced)
{
    CopyFixture("audio/sine440_mono22050.ogg", "sounds/door.ogg");
    ASSERT_TRUE(mManager->LoadSound(0, "sounds/door"));
    Bytes good = ReadFile(CachePath("sounds/door"));
    WriteFile(CachePath("sounds/door"), Bytes(good.begin(), good.begin() + good.size() / 2));
    ASSERT_TRUE(mManager->LoadSound(1, "sounds/door"));
    EXPECT_EQ(IdPcm(1), OggPcm("audio/sine440_mono22050.ogg"));
    EXPECT_EQ(ReadFile(CachePath("sounds/door")), good);
}

TEST_F(SoundLoadingTest, NamesThatAreNotRelativeOrLeaveTheFolderAreNotCached)
{
    CopyFixture("audio/sine440_mono22050.ogg", "ab.ogg");
    ASSERT_TRUE(mManager->LoadSound(0, "ab"));
    EXPECT_FALSE(fs::exists(CachePath("ab")));

    std::string absolute = mScratch.Path() + "/abs/door";
    CopyFixture("audio/sine440_mono22050.ogg", absolute + ".ogg");
    ASSERT_TRUE(mManager->LoadSound(1, absolute));
    EXPECT_FALSE(fs::exists(mScratch.Path() + "/appdata/cached" + absolute + ".wav"));

    // ".." would put the cached file outside the cache folder: the sound loads, nothing is written.
    fs::create_directories("work");
    CopyFixture("audio/sine440_mono22050.ogg", "outside.ogg");
    fs::current_path("work");
    ASSERT_TRUE(mManager->LoadSound(2, "../outside"));
    fs::current_path(mScratch.Path());
    EXPECT_EQ(IdPcm(2), OggPcm("audio/sine440_mono22050.ogg"));
    EXPECT_FALSE(fs::exists(mScratch.Path() + "/appdata/outside.wav"));
    EXPECT_FALSE(fs::exists(mScratch.Path() + "/appdata/cached/../outside.wav"));
    int files = 0;
    if (fs::exists(mScratch.Path() + "/appdata")) {
        for (const auto& e : fs::recursive_directory_iterator(mScratch.Path() + "/appdata"))
            files += e.is_regular_file();
    }
    EXPECT_EQ(files, 0);
}

TEST_F(SoundLoadingTest, ACacheThatCannotBeWrittenLeavesTheSoundLoaded)
{
    WriteFile("appdata/cached", Bytes{1});   // a file where the folder should be
    CopyFixture("audio/sine440_mono22050.ogg", "sounds/door.ogg");
    ASSERT_TRUE(mManager->LoadSound(0, "sounds/door"));
    EXPECT_EQ(IdPcm(0), OggPcm("audio/sine440_mono22050.ogg"));
    EXPECT_FALSE(mManager->WriteWavCache(0, "appdata/cached/sounds/door.wav", "sounds/door.ogg"));
}

} // namespace

namespace {

// A pack holding one file, published as the process's pack interface while the object lives.
class PublishedPack {
public:
    PublishedPack(const std::string& packName, const std::string& entry, const Bytes& data, FILETIME time)
    {
        Lumo::PakWriterEntry e;
        e.mName = entry;
        e.mData.assign(data.begin(), data.end());
        e.mFileTime = time;
        std::string bytes;
        std::string error;
        EXPECT_TRUE(Lumo::BuildPak({e}, bytes, &error)) << error;
        WriteFile(packName, Bytes(bytes.begin(), bytes.end()));
        EXPECT_TRUE(mPak.AddPakFile(packName));
        mOld = gPakInterfaceP;
        gPakInterfaceP = &mPak;
    }
    ~PublishedPack() { gPakInterfaceP = mOld; }

private:
    Lumo::PakInterface mPak;
    Lumo::PakInterface* mOld;
};

TEST_F(SoundLoadingTest, ASoundInThePackGoesStaleWithItsEntry)
{
    Bytes mono = ReadFile(TestDataPath("audio/sine440_mono22050.ogg"));
    Bytes stereo = ReadFile(TestDataPath("audio/sine_stereo44100.ogg"));
    {
        PublishedPack pack("one.pak", "sounds\\pk.ogg", mono, FILETIME{1000, 7});
        ASSERT_TRUE(mManager->LoadSound(0, "sounds/pk"));
        EXPECT_EQ(IdFormat(0).nChannels, 1);
    }
    Bytes cached = ReadFile(CachePath("sounds/pk"));
    Lumo::WavInfo info;
    ASSERT_TRUE(Lumo::ParseWav(cached.data(), cached.size(), info));
    ASSERT_EQ(info.mDependencies.size(), 1u);
    EXPECT_EQ(info.mDependencies[0].mTime.dwLowDateTime, 1000u);
    EXPECT_EQ(info.mDependencies[0].mTime.dwHighDateTime, 7u);
    {
        // Same entry time: the cached sound serves, whatever the entry holds now.
        PublishedPack pack("two.pak", "sounds\\pk.ogg", stereo, FILETIME{1000, 7});
        ASSERT_TRUE(mManager->LoadSound(1, "sounds/pk"));
        EXPECT_EQ(IdFormat(1).nChannels, 1);
    }
    {
        // A new pack with a changed entry: decoded again.
        PublishedPack pack("three.pak", "sounds\\pk.ogg", stereo, FILETIME{2000, 7});
        ASSERT_TRUE(mManager->LoadSound(2, "sounds/pk"));
        EXPECT_EQ(IdFormat(2).nChannels, 2);
        EXPECT_EQ(IdPcm(2), OggPcm("audio/sine_stereo44100.ogg"));
    }
}

TEST_F(SoundLoadingTest, WavAndAuInThePackLoad)
{
    std::vector<int16_t> samples = {5, 6, 7, 8};
    {
        PublishedPack pack("w.pak", "sounds\\w.wav", SimpleWav(1, 22050, 16, Samples16(samples)), FILETIME{1, 0});
        ASSERT_TRUE(mManager->LoadSound(0, "sounds/w"));
        EXPECT_EQ(IdPcm(0), Samples16(samples));
    }
    {
        PublishedPack pack("a.pak", "sounds\\a.au", Au(2, 8000, 1, {0, 1, 2, 3}), FILETIME{1, 0});
        ASSERT_TRUE(mManager->LoadSound(1, "sounds/a"));
        EXPECT_EQ(IdPcm(1), (Bytes{0x80, 0x81, 0x82, 0x83}));
    }
}

} // namespace

namespace {

TEST_F(SoundLoadingTest, Mp3SoundsOnlyWithFMod)
{
    CopyFixture("audio/sine440_mono22050.mp3", "sounds/m.mp3");
    EXPECT_FALSE(mManager->LoadSound(0, "sounds/m"));   // without FMOD ".mp3" is not looked for

    mManager.reset();
    mManager = std::make_unique<Lumo::DSoundManager>(Window(), true);
    FModSetup setup = FModDebugSetup();
    EXPECT_EQ(setup.window, static_cast<void*>(Window()));
    EXPECT_EQ(setup.bufferMs, 200);
    EXPECT_EQ(setup.mixRate, 44100);
    EXPECT_EQ(setup.maxChannels, 64);
    EXPECT_EQ(setup.flags, 2u);
    EXPECT_TRUE(setup.initialized);
    ASSERT_TRUE(mManager->LoadSound(0, "sounds/m"));
    EXPECT_EQ(IdFormat(0).nSamplesPerSec, 22050u);
    EXPECT_EQ(IdFormat(0).nChannels, 1);
    Bytes pcm = IdPcm(0);
    EXPECT_GT(pcm.size(), 5000u * 2);
    // Decoded once, then cached like the other compressed kinds.
    Bytes cached = ReadFile(CachePath("sounds/m"));
    Lumo::WavInfo info;
    ASSERT_TRUE(Lumo::ParseWav(cached.data(), cached.size(), info));
    ASSERT_EQ(info.mDependencies.size(), 1u);
    EXPECT_EQ(info.mDependencies[0].mPath, "sounds/m.mp3");
    EXPECT_EQ(info.mDataSize, pcm.size());
    mManager.reset();
    EXPECT_FALSE(FModDebugSetup().initialized);
}

TEST_F(SoundLoadingTest, WithoutTheFModLibraryTheRestStillWorks)
{
    ModuleTestLeaveOut("fmod.dll");
    mManager = std::make_unique<Lumo::DSoundManager>(Window(), true);
    ASSERT_TRUE(mManager->Initialized());
    CopyFixture("audio/sine440_mono22050.mp3", "sounds/m.mp3");
    EXPECT_FALSE(mManager->LoadSound(0, "sounds/m"));
    WriteWav("sounds/w");
    EXPECT_TRUE(mManager->LoadSound(1, "sounds/w"));
}

// A caller's bound on what a load decodes: a longer sound is refused from its
// header (an Ogg stream's announced length, a WAV file's size) before it is
// decoded or read, and the load says how long it was; within the bound it
// loads and says what it decoded. The same file under no bound loads.
TEST_F(SoundLoadingTest, ALoadWithinABoundRefusesALongerSoundFromItsHeader)
{
    CopyFixture("audio/silence_mono22050_6min.ogg", "sounds/quiet.ogg");
    WriteFile("sounds/beep.wav", SimpleWav(1, 11025, 16, Bytes(4000, 1)));
    Lumo::SoundLimit tight;
    tight.bytes = 1000000;
    EXPECT_EQ(mManager->FindOrLoadSoundWithin("sounds/quiet", &tight), -1);
    EXPECT_EQ(tight.refusedBytes, 15876000u);
    EXPECT_EQ(tight.decodedBytes, 0u);
    EXPECT_EQ(tight.room, Lumo::kMaxSoundBytes);
    tight = Lumo::SoundLimit();
    tight.bytes = 1000;
    EXPECT_EQ(mManager->FindOrLoadSoundWithin("sounds/beep", &tight), -1);
    EXPECT_EQ(tight.refusedBytes, 4000u);
    EXPECT_EQ(mManager->GetNumSounds(), 0);
    EXPECT_FALSE(fs::exists(CachePath("sounds/quiet")));

    Lumo::SoundLimit room;
    room.bytes = 16000000;
    const int id = mManager->FindOrLoadSoundWithin("sounds/quiet", &room);
    EXPECT_GE(id, 0);
    EXPECT_EQ(room.refusedBytes, 0u);
    EXPECT_EQ(room.decodedBytes, 15876000u);
    EXPECT_GE(mManager->FindOrLoadSound("sounds/beep"), 0);
    EXPECT_EQ(mManager->GetNumSounds(), 2);
}

} // namespace
