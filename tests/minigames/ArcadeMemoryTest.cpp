// Memory as the player moves through the arcade: a location that is left
// gives back what its pictures take, so that the game holds about as much in
// the arcade after five locations as before the first; a location opened
// again comes back with its pictures as the files have them. Recorded (and
// replayed) once, as the other arcade sessions are.
#include "ArcadeDemo.h"

#include "app/LumoAppBase.h"
#include "game/book/Page.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/ImageLib.h"
#include "graphics/TextureData.h"
#include "graphics/VideoStats.h"
#include "platform/host/sanitizers.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#if LUMO_ASAN
// The sanitizer's allocator takes the heap's place: its own count.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <memory>
#include <string>
#include <vector>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

constexpr int64_t kMiB = 1024 * 1024;
// What a location may keep once it is left: its scene's tables and the few
// pictures something drew on (the sudoku's field, the tracing's canvas), and
// what its game keeps until its next start (the flashlight's 800 x 600 work
// picture). The first location also makes what every later one shares (the
// heads-up panel's pictures, first drawn there).
constexpr int64_t kKeptPerLocation = 4 * kMiB;
constexpr int64_t kKeptByTheFirst = 6 * kMiB;

GameApp* Game()
{
    return static_cast<GameApp*>(gAppBase);
}

// The bytes the heap hands out now.
int64_t HeapInUse()
{
#if LUMO_ASAN
    return int64_t(__sanitizer_get_current_allocated_bytes());
#else
    return int64_t(mallinfo2().uordblks);
#endif
}

// The bytes every live picture holds: its pixels or palette, their derived
// forms, its surface and its textures.
int64_t PictureBytes()
{
    int64_t bytes = 0;
    for (MemoryImage* image : Game()->mImageSet) {
        const int64_t pixels = int64_t(image->mWidth) * image->mHeight;
        if (image->mBits)
            bytes += 4 * pixels;
        if (image->mColorIndices)
            bytes += pixels + 1024;
        if (image->mNativeAlphaData)
            bytes += image->mColorTable ? 1024 : 4 * pixels;
        if (image->mRLAlphaData)
            bytes += pixels;
        if (image->mRLAdditiveData)
            bytes += pixels;
        if (auto* surfaceImage = dynamic_cast<DDImage*>(image); surfaceImage && surfaceImage->mSurface)
            bytes += 4 * pixels;
        if (image->mTextureData)
            bytes += TextureDataBytes(*image->mTextureData);
    }
    return bytes;
}

struct Held {
    std::string where;
    int64_t pictures = 0;
    int64_t heap = 0;
};

// What the game holds, its textures aside: those of the pictures drawn
// lately come and go with the drawing (the next draw makes them again).
Held HeldNow(const std::string& where)
{
    if (Game()->mDDInterface && Game()->mDDInterface->mD3DInterface)
        Game()->mDDInterface->mD3DInterface->ReleaseIdleTextures(0);
    return Held{where, PictureBytes(), HeapInUse()};
}

// The current quest is up in its folder, no switch under way.
bool Settled(const QuestBase* quest)
{
    return quest && quest->mVisible && quest->IsReady() && quest->mSwitchInCountdown == 0.0 &&
           quest->mSwitchOutCountdown == 0.0 && Game()->mPage && !Game()->mPage->mVisible;
}

bool ArcadeShown()
{
    return Settled(Game()->mQuest) && Game()->mQuest->mFolder == "quests\\arcade\\";
}

bool LocationShown()
{
    return Settled(Game()->mQuest) && Game()->mQuest->mFolder.find("quests\\mg_") == 0;
}

// Whether every picture of the quest holds the pixels its file has.
std::string PicturesAsTheFiles(Quest* quest)
{
    if (!quest)
        return "no quest";
    for (int i = 0; i < quest->mBitmapCount; i++) {
        auto* picture = dynamic_cast<MemoryImage*>(quest->mBitmaps[i].mImage);
        if (!picture || !picture->CanReleasePixels())
            continue;
        if (picture->PixelsReleased())
            return picture->mPath + " is released while shown";
        std::unique_ptr<ImageLib::Image> file(ImageLib::GetImage(picture->mPath, true));
        if (!file || file->mWidth != picture->mWidth || file->mHeight != picture->mHeight)
            return picture->mPath + " cannot be read";
        const uint32_t* bits = picture->GetBits();
        for (size_t p = 0; p < picture->PixelCount(); p++)
            if (bits[p] != file->mBits[p])
                return picture->mPath + " differs from its file";
    }
    return "";
}

// The player: in the arcade, clicks the next sign; in a location, once it
// stood a while, BackSpace; back in the arcade, notes what the game holds.
struct Tour {
    std::vector<std::string> signs; // after the first, which the session clicks
    size_t next = 0;
    bool inLocation = true;
    int32_t since = -1;
    std::vector<Held> held; // the arcade on arrival, then after each location
    std::string revisit;    // the pictures of the location opened again
    QuestBase* first = nullptr; // breakout's quest, the first time
    QuestBase* again = nullptr; // and when opened again
};

TEST(ArcadeMemoryTest, ALocationLeftGivesItsPicturesBackAndHasThemAgainWhenOpenedAgain)
{
    auto tour = std::make_shared<Tour>();
    tour->signs = {"compare", "firefly", "flashlight", "sudoku", "breakout"};
    ArcadeSession session;
    session.mGame = "breakout";
    const int32_t from = ArcadeSession::kLocationUp, to = from + 8 * 400;
    session.mScript.At(ArcadeSession::kArcadeUp - 1, [tour](HWND) {
        if (ArcadeShown())
            tour->held.push_back(HeldNow("the arcade"));
    });
    for (int32_t at = from; at < to; at++)
        session.mScript.At(at, [tour, at](HWND window) {
            if (!(tour->inLocation ? LocationShown() : ArcadeShown())) {
                tour->since = -1;
                return;
            }
            if (tour->since < 0)
                tour->since = at;
            if (at - tour->since < 30)
                return;
            tour->since = -1;
            if (tour->inLocation) {
                if (tour->next == 0)
                    tour->first = Game()->mQuest;
                if (tour->next == tour->signs.size()) {
                    tour->again = Game()->mQuest;
                    tour->revisit = PicturesAsTheFiles(dynamic_cast<Quest*>(Game()->mQuest));
                }
                InjectKey(window, SDLK_BACKSPACE, true);
                InjectKey(window, SDLK_BACKSPACE, false);
                tour->inLocation = false;
                return;
            }
            if (tour->held.size() == tour->next + 1)
                tour->held.push_back(HeldNow("after " + (tour->next ? tour->signs[tour->next - 1] : "breakout")));
            if (tour->next < tour->signs.size()) {
                int x = 0, y = 0;
                ASSERT_TRUE(SignCentre(tour->signs[tour->next++], x, y));
                ClickAt(window, x, y);
                tour->inLocation = true;
            }
        });
    session.mEndUpdate = to + 20;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "breakout");

    // The arcade, then each location left, breakout twice.
    ASSERT_EQ(tour->held.size(), tour->signs.size() + 2)
        << "the tour did not visit every location; the last: " << (tour->held.empty() ? "none" : tour->held.back().where);
    const Held& arcade = tour->held.front();
    std::string kept;
    for (size_t i = 1; i < tour->held.size(); i++) {
        const Held& now = tour->held[i];
        const Held& before = tour->held[i - 1];
        kept += " " + now.where + ": " + std::to_string((now.heap - before.heap) / 1024) + " KiB;";
        EXPECT_LE(now.heap - before.heap, i == 1 ? kKeptByTheFirst : kKeptPerLocation) << now.where;
    }
    // The pictures come back to the arcade's own, but for the few drawn on.
    EXPECT_LE(tour->held.back().pictures - arcade.pictures, kKeptPerLocation);
    // Opened again, breakout is the quest left, its pictures as the files have them.
    EXPECT_NE(tour->first, nullptr);
    EXPECT_EQ(tour->again, tour->first);
    EXPECT_EQ(tour->revisit, "");
    // What each location kept, for the record.
    std::printf("kept in the heap once left:%s\n", kept.c_str());
}

} // namespace
