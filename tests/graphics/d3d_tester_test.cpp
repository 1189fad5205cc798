// The 3D capability test against the Direct3D stand-in: a clean device passes, each
// device defect gives the test's own failure text, the outcome is kept in the
// registry and reused, and the card lists decide about unknown cards. The checks
// double as a conformance test of the stand-in.
#include "graphics/D3DTester.h"

#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"
#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"
#include "platform/system/modules.h"
#include "platform/system/registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace Lumo;

namespace {

// Counts how often the display announces a finished test, which lets the last test tell a new
// outcome from a reused one.
class TestApp : public LumoAppBase {
public:
    int mTestsFinished = 0;
    void D3DTestFinished() override { mTestsFinished++; }
};

// Gives each test its own registry folder and its own current folder, so stored outcomes and card
// lists cannot leak between tests or into the user's settings. The helpers open the same key that
// the tester writes to, and RunTest does one complete run with a new tester.
class D3DTesterTest : public ::testing::Test {
public:
    TempDir mConfig;
    TempDir mWork;
    std::string mOldConfig;
    bool mHadConfig = false;
    std::string mOldCwd;
    TestApp mApp;

    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        mHadConfig = old != nullptr;
        mOldConfig = old ? old : "";
        setenv("XDG_CONFIG_HOME", mConfig.Path().c_str(), 1);
        char cwd[4096] = {};
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        mOldCwd = cwd;
        ASSERT_EQ(chdir(mWork.Path().c_str()), 0); // the card lists are read from the current folder
        // The name ends with a backslash, and the helpers below read
        // SOFTWARE\LumoTest\Graphics\Test3D, so that is where the tester's values have to land.
        mApp.mRegistryKey = "LumoTest\\Graphics\\";
        DDrawTestReset();
        D3DStandInReset();
    }
    void TearDown() override
    {
        DDrawTestReset();
        D3DStandInReset();
        ModuleTestReset();
        // The working folder is left before the fixture's members, the temporary folders among
        // them, are destroyed.
        EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
        if (mHadConfig)
            setenv("XDG_CONFIG_HOME", mOldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Creates the key when it does not exist, so the helpers also work before the first test run.
    // The caller has to close the returned key.
    HKEY OpenTestKey()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\LumoTest\\Graphics\\Test3D", 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Forgets any stored outcome.
    void ClearStored()
    {
        // Removing the version alone is enough: without it the tester does not accept the stored
        // outcome. The other values stay until the next run writes them again.
        HKEY key = OpenTestKey();
        RegDeleteValueA(key, "Version");
        RegCloseKey(key);
    }
    std::string StoredText(const char* name)
    {
        HKEY key = OpenTestKey();
        char text[4096] = {};
        // One byte less than the buffer is offered, so the text stays terminated even if the
        // stored value has no zero at its end.
        DWORD size = sizeof text - 1;
        LSTATUS status = RegQueryValueExA(key, name, nullptr, nullptr, (LPBYTE)text, &size);
        RegCloseKey(key);
        // A missing value gets a text of its own, because an empty failure reason is a valid
        // stored result and means a pass.
        return status == ERROR_SUCCESS ? std::string(text) : std::string("<missing>");
    }
    DWORD StoredDword(const char* name)
    {
        HKEY key = OpenTestKey();
        // Keeps this value when the query fails, so a missing number does not pass for a stored 0.
        DWORD value = 0xDEAD;
        DWORD size = sizeof value;
        RegQueryValueExA(key, name, nullptr, nullptr, (LPBYTE)&value, &size);
        RegCloseKey(key);
        return value;
    }
    void StoreDword(const char* name, DWORD value)
    {
        HKEY key = OpenTestKey();
        RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
        RegCloseKey(key);
    }
    void StoreText(const char* name, const std::string& text)
    {
        HKEY key = OpenTestKey();
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
        RegCloseKey(key);
    }

    // One whole test with the default memory needs.
    struct Outcome {
        std::string failure, warning;
        bool isNew;
    };
    // Uses a new tester each time, so the only thing one run can hand to the next is the registry.
    // The memory needs must be set before the test starts. After it, the tester may hold no
    // DirectDraw, device, surface or key, whether it passed, failed or reused an outcome.
    Outcome RunTest(uint32_t minMB = 6, uint32_t recMB = 14)
    {
        D3DTester tester;
        tester.SetMemoryRequirements(minMB, recMB);
        tester.TestD3D(nullptr, nullptr);
        EXPECT_EQ(tester.ddraw, nullptr);
        EXPECT_EQ(tester.device, nullptr);
        EXPECT_EQ(tester.renderSurface, nullptr);
        EXPECT_EQ(tester.registryKey, nullptr);
        return Outcome{tester.failureReason, tester.warning, tester.isNewResult};
    }
};

// Checks the small helpers by hand-worked values. The colour distance is the sum of the squared
// channel differences: 16 levels in each of three channels give 3 x 256 = 768.
TEST(D3DTesterHelpers, HighestBitAndColourDistance)
{
    EXPECT_EQ(HighestBitIndex(0xFF0000), 23);
    EXPECT_EQ(HighestBitIndex(0xF800), 15);
    EXPECT_EQ(HighestBitIndex(0x1F), 4);
    EXPECT_EQ(HighestBitIndex(0x80000000u), 31);
    EXPECT_EQ(HighestBitIndex(1), 0); // bit 0 is never reported
    EXPECT_EQ(HighestBitIndex(0), 0);
    EXPECT_EQ(ColorDistanceSquared(0xFF7F007F, 0x007F007F), 0); // alpha is not compared
    EXPECT_EQ(ColorDistanceSquared(0x000000, 0x101010), 3 * 256);
    EXPECT_EQ(ColorDistanceSquared(0xFF0000, 0x000000), 255 * 255);

    D3DTestImage image;
    image.Create(3, 2);
    EXPECT_EQ(image.width, 3);
    ASSERT_NE(image.pixels, nullptr);
    // An image without area holds no pixels, and creating it must also drop those of the 3 x 2
    // image before it.
    image.Create(0, 5);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
}

TEST_F(D3DTesterTest, CleanStandInPassesOnSixteenAndThirtyTwoBitDesktops)
{
    for (int bits : {32, 16}) {
        SCOPED_TRACE(bits);
        DDrawTestDesktop desk;
        desk.bitsPerPixel = bits;
        DDrawTestSetDesktop(desk);
        // Without this the second pass would find the first one's outcome and skip the device.
        ClearStored();
        Outcome o = RunTest();
        EXPECT_EQ(o.failure, "");
        EXPECT_EQ(o.warning, "");
        EXPECT_TRUE(o.isNew);
        // The count is not reset between the passes, so it grows from 1 to 2 and shows that both
        // really made a device.
        EXPECT_EQ(D3DStandInCallCount("CreateDevice"), bits == 32 ? 1 : 2);
        EXPECT_TRUE(gUse32BitTestTextures);
    }
    // The outcome is stored.
    EXPECT_EQ(StoredDword("Version"), 2u);
    EXPECT_EQ(StoredDword("MinVidMemory"), 6u);
    EXPECT_EQ(StoredDword("RecVidMemory"), 14u);
    EXPECT_EQ(StoredText("FailureReason"), "");
    EXPECT_EQ(StoredText("Warning"), "");
}

// Gives the device one kind of defect per case and expects the text of the check that notices it.
// Blending that does not work is a failure; shifted texels, clipping trouble and uneven results
// only warn and leave the failure empty.
TEST_F(D3DTesterTest, EachDeviceDefectGivesItsText)
{
    struct Case {
        DWORD defects;
        const char* failure;
        const char* warning;
    };
    // Two writes of 8 levels add up to 16, which gives 768, exactly the limit and still accepted.
    // A single error of 20 gives 3 x 20 x 20 = 1200 and fails in the first blend check.
    const Case cases[] = {
        {D3DDEFECT_NO_BLENDING, "Alpha blend Not Supported", ""},
        {D3DDEFECT_IGNORE_TEXTURE_ALPHA, "Alpha blend Not Supported", ""},
        {D3DDEFECT_ADDITIVE_AS_NORMAL, "Additive blend not supported.", ""},
        {D3DDEFECT_ALPHA_ADD_AS_ADD, "AlphaAdd blend not supported.", ""},
        {D3DDEFECT_IGNORE_DIFFUSE_ALPHA, "AlphaModulated blend not supported.", ""},
        {D3DDEFECT_TEXEL_SHIFT, "", "Clip problem detected."},
        {D3DDEFECT_NO_NEGATIVE_CLIP, "", "Clip problem detected."},
        {D3DDEFECT_UNEVEN, "", "AlphaModulated blend test not uniform."},
        // A card may be off by up to 16 levels per channel (3 x 16 x 16 = 768) in what
        // a test reads back; the additive test blends twice, so 8 per write passes
        // and 20 fails at once.
        {D3DDEFECT_DARKER_8, "", ""},
        {D3DDEFECT_DARKER_20, "Alpha blend Not Supported", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defects);
        ClearStored();
        D3DStandInSetDefects(c.defects);
        Outcome o = RunTest();
        EXPECT_EQ(o.failure, c.failure);
        EXPECT_EQ(o.warning, c.warning);
        EXPECT_TRUE(o.isNew);
        EXPECT_EQ(StoredText("FailureReason"), c.failure);
    }
}

// Each case arranges one obstacle and names the failure and the warning it must give. Losing only
// the 32-bit format is a warning, since the 16-bit one can serve. Losing both is a failure, and
// the warning set on the way remains beside it.
TEST_F(D3DTesterTest, FailingCallsAndMissingFormatsGiveTheirTexts)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* failure;
        const char* warning;
    };
    const Case cases[] = {
        {"device", [] { D3DStandInFail("CreateDevice", DDERR_INVALIDPIXELFORMAT, 1, -1); },
         "DXError - CreateDevice: DDERR_INVALIDPIXELFORMAT", ""},
        {"draw", [] { D3DStandInFail("DrawPrimitive", DDERR_INVALIDPARAMS, 1, -1); },
         "DXError - DrawPrimitive: DDERR_INVALIDPARAMS", ""},
        {"identity", [] { DDrawTestFail("GetDeviceIdentifier", DDERR_UNSUPPORTED, 1, -1); },
         "DXError - GetDeviceIdentifier: DDERR_UNSUPPORTED", ""},
        {"no 32-bit textures",
         [] {
             D3DStandInDevice d;
             d.offerA8R8G8B8 = false;
             D3DStandInSetDevice(d);
         },
         "", "A8R8G8B8 texture format not supported."},
        {"no alpha textures",
         [] {
             D3DStandInDevice d;
             d.offerA8R8G8B8 = false;
             d.offerA4R4G4B4 = false;
             D3DStandInSetDevice(d);
         },
         "A4R4G4B4 and A8R8G8B8 texture formats not supported.", "A8R8G8B8 texture format not supported."},
        {"no DirectDrawCreateEx", [] { ModuleTestLeaveOutExport("ddraw.dll", "DirectDrawCreateEx"); },
         "No DirectDrawCreateEx", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three sources of trouble are reset before the next one is arranged, and the stored
        // outcome is forgotten; otherwise a case would inherit the obstacle or the result of the
        // one before.
        DDrawTestReset();
        D3DStandInReset();
        ModuleTestReset();
        ClearStored();
        c.arrange();
        Outcome o = RunTest();
        EXPECT_EQ(o.failure, c.failure);
        EXPECT_EQ(o.warning, c.warning);
    }
    // 16-bit test textures still test every blend.
    ModuleTestReset();
    D3DStandInReset();
    D3DStandInDevice d;
    d.offerA8R8G8B8 = false;
    D3DStandInSetDevice(d);
    ClearStored();
    D3DStandInSetDefects(D3DDEFECT_IGNORE_TEXTURE_ALPHA);
    // The failure shows that the blend checks still work when the test textures have only 4 bits
    // per channel.
    EXPECT_EQ(RunTest().failure, "Alpha blend Not Supported");
    EXPECT_FALSE(gUse32BitTestTextures);
}

TEST_F(D3DTesterTest, VideoMemoryBelowTheNeedFailsAndLowMemoryLeavesNoWarning)
{
    DDrawTestDesktop desk;
    desk.videoMemory = 0; // only the desktop's bytes count
    DDrawTestSetDesktop(desk);
    // The need of 4096 MB is far above what the desktop's own bytes can account for. The test must
    // stop there, before a device is created.
    Outcome o = RunTest(4096, 8192);
    EXPECT_EQ(o.failure, "Not enough video memory.");
    EXPECT_EQ(D3DStandInCallCount("CreateDevice"), 0);
    // The low-memory warning is set before the stored outcome is compared and
    // cleared right after: it never reaches the outcome.
    ClearStored();
    o = RunTest(0, 8192);
    EXPECT_EQ(o.failure, "");
    EXPECT_EQ(o.warning, "");
}

TEST_F(D3DTesterTest, StoredPassIsReusedWithoutMakingADevice)
{
    ASSERT_EQ(RunTest().failure, "");
    // The reset sets the call count to 0, so a count of 0 after the second run proves that the
    // stored pass was used.
    D3DStandInReset();
    Outcome o = RunTest();
    EXPECT_EQ(o.failure, "");
    EXPECT_EQ(o.warning, "");
    EXPECT_FALSE(o.isNew);
    EXPECT_EQ(D3DStandInCallCount("CreateDevice"), 0);
    EXPECT_EQ(StoredDword("Version"), 2u); // written back unchanged
    EXPECT_EQ(StoredText("FailureReason"), "");
}

// Each case first stores a pass, then changes one condition the stored outcome depends on. The
// second run must do the whole test again, report the outcome as new and write it back with the
// current memory need.
TEST_F(D3DTesterTest, StoredOutcomeIsRedoneWhenItNoLongerApplies)
{
    struct Case {
        const char* name;
        std::function<void(D3DTesterTest&)> change;
        uint32_t minMB;
    };
    // Any one of these is enough: a stored failure is retried, and a pass made for 6 MB does not
    // answer a need of 7. The Warning value must exist even when it is empty, so deleting it also
    // voids the outcome.
    const Case cases[] = {
        {"stored failure", [](D3DTesterTest& t) { t.StoreText("FailureReason", "Alpha blend Not Supported"); }, 6},
        {"other test version", [](D3DTesterTest& t) { t.StoreDword("Version", 1); }, 6},
        {"more memory needed", [](D3DTesterTest&) {}, 7},
        {"other card", [](D3DTesterTest&) {
             DDrawTestAdapter a;
             a.guid = GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
             DDrawTestSetAdapter(a);
         }, 6},
        {"warning missing", [](D3DTesterTest& t) {
             HKEY key = t.OpenTestKey();
             RegDeleteValueA(key, "Warning");
             RegCloseKey(key);
         }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the usual adapter back, since one of the cases swaps it for a card with another
        // GUID.
        DDrawTestReset();
        ClearStored();
        ASSERT_EQ(RunTest().failure, "");
        // Clears the count of the first run, so that the 1 expected below belongs to the second.
        D3DStandInReset();
        c.change(*this);
        Outcome o = RunTest(c.minMB);
        EXPECT_EQ(o.failure, "");
        EXPECT_TRUE(o.isNew);
        EXPECT_EQ(D3DStandInCallCount("CreateDevice"), 1);
        EXPECT_EQ(StoredText("FailureReason"), "");
        EXPECT_EQ(StoredDword("MinVidMemory"), c.minMB);
    }
}

// Shows how a card is judged when its driver file is old. Without lists, a vendor word in the
// description accepts it. An accept list replaces that rule, and a reject list overrules the
// accept list. Being turned down is a warning and not a failure.
TEST_F(D3DTesterTest, CardListsAndTheBuiltInRule)
{
    // An old driver file: only the lists or a vendor word can accept the card.
    std::string driver = mWork.WriteFile("olddriver.drv", "x");
    struct utimbuf old = {915148800, 915148800}; // 1 January 1999
    ASSERT_EQ(utime(driver.c_str(), &old), 0);
    struct Case {
        const char* name;
        const char* description;
        const char* accepted; // vhw.dat, or null for none
        const char* rejected; // vhwb.dat, or null for none
        bool supported;
    };
    // List lines are trimmed and matched anywhere in the description, ignoring case: "GENERIC gra"
    // finds "Generic Graphics". The Radeon passes by its vendor word in the first row but not once
    // a list exists without it. In the last row "radeon" accepts it, but "radeon 70" in the reject
    // list wins.
    const Case cases[] = {
        {"vendor word", "ATI Radeon 7000", nullptr, nullptr, true},
        {"ati with its space", "ATI Rage", nullptr, nullptr, true},
        {"unknown old card", "Generic Graphics", nullptr, nullptr, false},
        {"listed, any case, trimmed", "Generic Graphics", "  other card\n\n\tGENERIC gra  \n", nullptr, true},
        {"not listed", "ATI Radeon 7000", "other card\n", nullptr, false},
        {"rejected wins", "ATI Radeon 7000", "radeon\n", "rage\nradeon 70\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists lie in the current folder, so those of the case before must be removed before
        // this one writes its own.
        unlink("vhw.dat");
        unlink("vhwb.dat");
        if (c.accepted)
            mWork.WriteFile("vhw.dat", c.accepted);
        if (c.rejected)
            mWork.WriteFile("vhwb.dat", c.rejected);
        DDrawTestAdapter adapter;
        adapter.description = c.description;
        adapter.driver = driver;
        DDrawTestSetAdapter(adapter);
        ClearStored();
        Outcome o = RunTest();
        EXPECT_EQ(o.failure, "");
        // A rejected card still runs the scenes and ends with a warning.
        EXPECT_EQ(D3DStandInCallCount("CreateDevice"), &c - cases + 1);
        EXPECT_EQ(o.warning, c.supported ? "" : std::string("Unsupported video card: ") + c.description);
    }
    // The list names follow the path rules of every data file (case ignored).
    unlink("vhw.dat");
    unlink("vhwb.dat");
    // Only the upper-case file exists now. The card has an old driver and no vendor word, so an
    // empty warning means that the list was found.
    mWork.WriteFile("VHW.DAT", "generic\n");
    DDrawTestAdapter listed;
    listed.description = "Generic Graphics";
    listed.driver = driver;
    DDrawTestSetAdapter(listed);
    ClearStored();
    EXPECT_EQ(RunTest().warning, "");
    unlink("VHW.DAT");

    // The stand-in's own driver is the running program: a recent file.
    DDrawTestReset();
    ClearStored();
    // The tester is used directly here because Outcome does not carry the driver year and the
    // description.
    D3DTester tester;
    tester.SetMemoryRequirements(6, 14);
    tester.TestD3D(nullptr, nullptr);
    EXPECT_EQ(tester.warning, "");
    EXPECT_GE(tester.driverYear, 2002);
    EXPECT_EQ(tester.description, "Lumo software rasteriser");
}

// A caller may hand in a DirectDraw object of its own. The tester must work with that one, create
// no other, and leave the reference count as it found it.
TEST_F(D3DTesterTest, DisplaysOwnDirectDrawIsUsedAndKept)
{
    void* made = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &made, IID_IDirectDraw7, nullptr), DD_OK);
    IDirectDraw7* dd = static_cast<IDirectDraw7*>(made);
    D3DTester tester;
    tester.SetMemoryRequirements(6, 14);
    tester.TestD3D(dd, nullptr);
    EXPECT_EQ(tester.failureReason, "");
    EXPECT_EQ(DDrawTestCallCount("DirectDrawCreateEx"), 1); // only ours
    // The count was 1 before the test, so AddRef returning 2 means nothing was kept. The two
    // releases below undo this AddRef and the creation.
    EXPECT_EQ(dd->AddRef(), 2u);                            // the tester gave its reference back
    dd->Release();
    dd->Release();
}

// While a demo plays, the test may neither touch the graphics system nor write an outcome to the
// registry.
TEST_F(D3DTesterTest, PlayingDemoCreatesNoTestObjects)
{
    mApp.mDemoPlaying = true;
    Outcome o = RunTest();
    mApp.mDemoPlaying = false;
    EXPECT_EQ(DDrawTestCallCount("DirectDrawCreateEx"), 0);
    EXPECT_EQ(D3DStandInCallCount("CreateDevice"), 0);
    EXPECT_EQ(StoredText("Version"), "<missing>");
    EXPECT_EQ(o.failure, "");
}

// Records a run on a defective device and plays it back on a good one. The replay must return the
// recorded failure, so that a demo takes the same course on another machine.
TEST_F(D3DTesterTest, RecordedOutcomeReplaysWithoutTesting)
{
    D3DStandInSetDefects(D3DDEFECT_NO_BLENDING);
    mApp.mDemoRecording = true;
    Outcome recorded = RunTest();
    mApp.mDemoRecording = false;
    EXPECT_EQ(recorded.failure, "Alpha blend Not Supported");
    EXPECT_TRUE(recorded.isNew);

    // A clean device now, but the demo answers with what the recording saw.
    D3DStandInReset();
    // Removes the stored outcome as well, so the answer can only come from the demo stream.
    ClearStored();
    // Goes back to the start of the recording and sets the demo's counters for reading from there.
    // An empty desync text at the end shows that the replay read in step with what was written.
    mApp.mDemoStream.RewindRead();
    mApp.mDemoPlaying = true;
    mApp.mDemoRecordUpdate = 0;
    mApp.mDemoHeaderPending = true;
    Outcome replayed = RunTest();
    mApp.mDemoPlaying = false;
    EXPECT_EQ(replayed.failure, "Alpha blend Not Supported");
    EXPECT_EQ(replayed.warning, "");
    EXPECT_TRUE(replayed.isNew);
    EXPECT_EQ(D3DStandInCallCount("CreateDevice"), 0);
    EXPECT_TRUE(mApp.mDemoDesyncText.empty()) << mApp.mDemoDesyncText;
}

// Goes through three displays in turn: one on a defective device, one on a clean device and one
// that finds the stored pass. The announcement count rises for the first two and stays the same
// for the third, because a reused outcome is not new.
TEST_F(D3DTesterTest, DisplayRunsTheTestOnceAndAFailingDeviceTurnsThreeDOff)
{
    mApp.mRun3DTest = true;
    D3DStandInSetDefects(D3DDEFECT_NO_BLENDING);
    DDInterface* display = new DDInterface(&mApp);
    mApp.mDDInterface = display;
    display->mIs3D = true;
    // Init still succeeds when the 3D test fails; the display only goes on without 3D.
    EXPECT_EQ(display->Init(nullptr, true), DDInterface::RESULT_OK);
    EXPECT_FALSE(display->mIs3D);
    ASSERT_NE(display->mD3DTester, nullptr);
    EXPECT_EQ(display->mD3DTester->failureReason, "Alpha blend Not Supported");
    EXPECT_EQ(mApp.mTestsFinished, 1);
    EXPECT_FALSE(mApp.Is3DSupported());
    EXPECT_FALSE(mApp.Is3DRecommended());
    // At most once per display.
    EXPECT_EQ(display->Init(nullptr, true), DDInterface::RESULT_OK);
    EXPECT_EQ(mApp.mTestsFinished, 1);
    EXPECT_EQ(D3DStandInCallCount("CreateDevice"), 1);

    // A clean device: supported and recommended; a reused outcome is not news.
    D3DStandInReset();
    ClearStored();
    // The test runs at most once per display, so a new display is needed for another run. The
    // stored outcome was cleared above to make it a real one.
    delete display;
    display = new DDInterface(&mApp);
    mApp.mDDInterface = display;
    EXPECT_EQ(display->Init(nullptr, true), DDInterface::RESULT_OK);
    EXPECT_TRUE(mApp.Is3DSupported());
    EXPECT_TRUE(mApp.Is3DRecommended());
    EXPECT_EQ(mApp.mTestsFinished, 2);
    // Nothing is cleared this time. The third display takes the stored pass, so 3D counts as
    // supported without another announcement.
    delete display;
    display = new DDInterface(&mApp);
    mApp.mDDInterface = display;
    EXPECT_EQ(display->Init(nullptr, true), DDInterface::RESULT_OK);
    EXPECT_TRUE(mApp.Is3DSupported());
    EXPECT_EQ(mApp.mTestsFinished, 2);
}

} // namespace
