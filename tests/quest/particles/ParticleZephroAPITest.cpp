// The game's particle adapter over the engine's pictures and Graphics.
#include "ParticleTestSupport.h"

#include "base/Common.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "platform/user/input_inject.h"
#include "platform/system/win32.h"
#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystemEffect.h"
#include "quest/particles/ParticleZephroAPI.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Lumo;

namespace {

const uint32_t kGreen = 0xFF00FF00u, kRed = 0xFFFF0000u, kBlank = 0xFF000000u;

struct ShownBox {
    std::string text, caption;
    UINT flags;
};

class ZephroTest : public ::testing::Test {
protected:
    TempDir mDir;
    LumoAppBase mApp;
    ParticleZephroAPI mApi{&mApp};
    std::vector<ShownBox> mBoxes;
    MemoryImage mScreen;
    std::unique_ptr<Graphics> mGraphicsOwner; // made once the screen has its size
    Graphics& G() { return *mGraphicsOwner; }

    void SetUp() override
    {
        SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT flags) {
            mBoxes.push_back(ShownBox{text, caption, flags});
            return IDOK;
        });
        std::vector<uint32_t> blank(32 * 32, kBlank);
        mScreen.SetBits(blank.data(), 32, 32, true);
        mGraphicsOwner.reset(new Graphics(&mScreen));
    }
    void TearDown() override { SetMessageBoxAnswerer(nullptr); }

    // A PNG of the given pixels in the scratch folder; its full path.
    std::string WritePicture(const std::string& name, int w, int h, const std::vector<uint32_t>& pixels)
    {
        ImageLib::Image picture;
        picture.mWidth = w;
        picture.mHeight = h;
        picture.mBits = const_cast<uint32_t*>(pixels.data());
        std::string path = mDir.Join(name);
        EXPECT_TRUE(ImageLib::WritePNGImage(path, &picture));
        picture.mBits = nullptr;
        return path;
    }
    uint32_t Pixel(int x, int y) { return mScreen.GetBits()[y * 32 + x]; }
    // The pixel, each byte within 2 of the expected one (stretching rounds).
    bool Near(int x, int y, uint32_t expected)
    {
        uint32_t p = Pixel(x, y);
        for (int shift = 0; shift < 32; shift += 8) {
            int a = (p >> shift) & 0xFF, b = (expected >> shift) & 0xFF;
            if (a - b > 2 || b - a > 2)
                return false;
        }
        return true;
    }
};

// A destination that notes the fills and stretched pictures it receives.
struct DrawLog : public Lumo::Image {
    std::vector<std::string> calls;
    DrawLog() { mWidth = mHeight = 32; }
    void FillRect(const Rect& r, const Color& c, int mode) override
    {
        calls.push_back(FormatString("fill %d %d %d %d rgba %d %d %d %d mode %d", r.mX, r.mY, r.mWidth, r.mHeight,
                                     c.mRed, c.mGreen, c.mBlue, c.mAlpha, mode));
    }
    void StretchBlt(Lumo::Image* src, const Rect& d, const Rect& s, const Rect&, const Color& c, int mode,
                    bool fast) override
    {
        calls.push_back(FormatString("stretch %dx%d %d %d %d %d from %d %d %d %d rgba %d %d %d %d mode %d fast %d",
                                     src->mWidth, src->mHeight, d.mX, d.mY, d.mWidth, d.mHeight, s.mX, s.mY,
                                     s.mWidth, s.mHeight, c.mRed, c.mGreen, c.mBlue, c.mAlpha, mode, fast));
    }
};

} // namespace

TEST_F(ZephroTest, ColourAndBlendMode)
{
    // Nothing happens before a drawer hands over its Graphics.
    mApi.SetColor(1, 1, 1, 1);
    mApi.SetBlendMode(1);
    mApi.FillRect(0, 0, 32, 32);
    EXPECT_EQ(Pixel(5, 5), kBlank);

    mApi.mGraphics = &G();
    struct Row {
        float r, g, b, a;
        Color expected;
    } rows[] = {
        {1, 0.5f, 0, 1, Color(255, 128, 0, 255)},
        {0.2f, 0.998f, 0.001f, 0.5f, Color(51, 254, 0, 128)},
        {1.2f, -0.1f, 0, 1, Color(306, -26, 0, 255)}, // not clamped
    };
    for (const Row& row : rows) {
        mApi.SetColor(row.r, row.g, row.b, row.a);
        EXPECT_EQ(G().GetColor(), row.expected) << row.r << " " << row.g;
    }
    const int modes[][2] = {{1, Graphics::DRAWMODE_ADDITIVE}, {0, Graphics::DRAWMODE_NORMAL},
                            {2, Graphics::DRAWMODE_NORMAL}, {-1, Graphics::DRAWMODE_NORMAL}};
    for (const auto& mode : modes) {
        mApi.SetBlendMode(mode[0]);
        EXPECT_EQ(G().GetDrawMode(), mode[1]) << mode[0];
    }
    mApi.SetColor(1, 0, 0, 1);
    mApi.FillRect(2, 3, 4, 5);
    EXPECT_EQ(Pixel(2, 3), kRed);
    EXPECT_EQ(Pixel(5, 7), kRed);
    EXPECT_EQ(Pixel(6, 7), kBlank);
}

TEST_F(ZephroTest, LoadingPictures)
{
    std::string path = WritePicture("spot.png", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    std::unique_ptr<ParticleSystemAPI::Image> image(mApi.LoadImage(path.c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_STREQ(image->GetFileName(), path.c_str());
    EXPECT_TRUE(mBoxes.empty());

    // A missing file: the box, then nothing.
    std::string missing = mDir.Join("gone.png");
    EXPECT_EQ(mApi.LoadImage(missing.c_str()), nullptr);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].text, missing);
    EXPECT_EQ(mBoxes[0].caption, "No such PS image");
    EXPECT_EQ(mBoxes[0].flags, (UINT)MB_OK);

    // A file the engine cannot read: an image without a picture.
    std::string bad = mDir.WriteFile("bad.png", "not a picture");
    std::unique_ptr<ParticleSystemAPI::Image> empty(mApi.LoadImage(bad.c_str()));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetWidth(), 0);
    EXPECT_EQ(empty->GetHeight(), 0);
    EXPECT_EQ(empty->GetFileName(), nullptr);
    EXPECT_EQ(empty->CopyBits(), nullptr);
    EXPECT_EQ(mBoxes.size(), 1u);

    // Without an application object nothing is loaded.
    ParticleZephroAPI detached(nullptr);
    EXPECT_EQ(detached.LoadImage(path.c_str()), nullptr);
}

TEST_F(ZephroTest, CopyBitsReadsTheFileAgain)
{
    const std::vector<uint32_t> pixels = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                          0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008};
    std::string path = WritePicture("mask.png", 4, 2, pixels);
    std::unique_ptr<ParticleSystemAPI::Image> image(mApi.LoadImage(path.c_str()));
    ASSERT_TRUE(image);
    std::unique_ptr<uint32_t[]> bits(image->CopyBits());
    ASSERT_TRUE(bits);
    EXPECT_EQ(std::vector<uint32_t>(bits.get(), bits.get() + 8), pixels);

    // The file shrank since: what it still has, zeros for the rest.
    WritePicture("mask.png", 3, 1, {0xFF0000AA, 0xFF0000BB, 0xFF0000CC});
    bits.reset(image->CopyBits());
    ASSERT_TRUE(bits);
    EXPECT_EQ(std::vector<uint32_t>(bits.get(), bits.get() + 8),
              (std::vector<uint32_t>{0xFF0000AA, 0xFF0000BB, 0xFF0000CC, 0, 0, 0, 0, 0}));

    // And gone: no pixels.
    std::remove(path.c_str());
    EXPECT_EQ(image->CopyBits(), nullptr);
}

TEST_F(ZephroTest, DrawingPictures)
{
    // 8 x 4: a green left square and a red right square.
    std::vector<uint32_t> pixels(32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[y * 8 + x] = x < 4 ? kGreen : kRed;
    std::string path = WritePicture("strip.png", 8, 4, pixels);
    std::unique_ptr<ParticleSystemAPI::Image> image(mApi.LoadImage(path.c_str()));
    ASSERT_TRUE(image);

    G().SetFastStretch(true); // point sampling: whole colours at the edges

    // No Graphics yet, or an image of another adapter: nothing drawn.
    mApi.DrawImageRect(image.get(), {0, 0, 4, 4}, {0, 0, 4, 4});
    mApi.mGraphics = &G();
    ParticleTest::CountingAPI other;
    other.mPictures["x"] = ParticleTest::Picture{4, 4, {}};
    std::unique_ptr<ParticleSystemAPI::Image> foreign(other.LoadImage("x"));
    mApi.DrawImageRect(foreign.get(), {0, 0, 4, 4}, {0, 0, 4, 4});
    mApi.DrawImageRect(nullptr, {0, 0, 4, 4}, {0, 0, 4, 4});
    EXPECT_EQ(Pixel(0, 0), kBlank);

    // The source part stretched into the destination.
    mApi.DrawImageRect(image.get(), {2, 2, 8, 8}, {4, 0, 4, 4});
    EXPECT_TRUE(Near(2, 2, kRed));
    EXPECT_TRUE(Near(9, 9, kRed));
    EXPECT_EQ(Pixel(10, 9), kBlank);
    EXPECT_EQ(Pixel(1, 2), kBlank);

    // Angle 0, scale 1: the part unturned and unscaled, its centre on (x, y),
    // in the Graphics' coordinates.
    G().Translate(0, 10);
    mApi.DrawImageRotScaledRect(image.get(), 20, 10, 0, 1, {0, 0, 4, 4});
    EXPECT_TRUE(Near(18, 18, kGreen));
    EXPECT_TRUE(Near(21, 21, kGreen));
    EXPECT_EQ(Pixel(17, 18), kBlank);
    EXPECT_EQ(Pixel(22, 21), kBlank);
    EXPECT_EQ(Pixel(18, 22), kBlank);

    // The whole picture stretched, and turned half a turn at twice the size.
    mScreen.SetBits(std::vector<uint32_t>(32 * 32, kBlank).data(), 32, 32, true);
    G().Translate(0, -10);
    mApi.DrawImageStretched(image.get(), 0, 0, 16, 4);
    EXPECT_TRUE(Near(1, 3, kGreen));
    EXPECT_TRUE(Near(6, 3, kGreen));
    EXPECT_TRUE(Near(9, 0, kRed));
    EXPECT_TRUE(Near(15, 0, kRed));
    EXPECT_EQ(Pixel(16, 0), kBlank);
    mApi.DrawImageRotScaled(image.get(), 16, 20, 3.14159265f, 2);
    EXPECT_TRUE(Near(10, 20, kRed)); // the red half now on the left
    EXPECT_TRUE(Near(22, 20, kGreen));
    EXPECT_EQ(Pixel(16, 25), kBlank);
}

TEST_F(ZephroTest, DrawParticleSystemPutsTheGraphicsBack)
{
    DrawLog log;
    Graphics g(&log);
    g.Translate(10, 0);

    ParticleSystem system;
    ParticleEmitter* e = ParticleTest::AddStillEmitter(system, &mApi);
    e->mBlendType = 2;
    for (int c = 0; c < 3; ++c)
        e->mColor1[c] = e->mColor2[c] = e->mColor3[c] = 0.25f;
    system.SetPosition(8, 8);
    system.Update(1);

    g.SetColor(Color(1, 2, 3, 4));
    g.SetDrawMode(Graphics::DRAWMODE_NORMAL);
    mApi.DrawParticleSystem(&system, &g, true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fill 16 6 4 4 rgba 64 64 64 255 mode 0",
                                                    "fill 16 6 4 4 rgba 64 64 64 255 mode 1"}));
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(g.GetDrawMode(), Graphics::DRAWMODE_NORMAL);
    EXPECT_FALSE(g.GetTintImages());
    EXPECT_TRUE(g.mStateStack.empty());
    EXPECT_EQ(mApi.mGraphics, &g); // stays set afterwards

    // No Graphics: nothing drawn, nothing to put back.
    mApi.DrawParticleSystem(&system, nullptr, false);
    EXPECT_EQ(mApi.mGraphics, nullptr);
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(ZephroTest, EffectsOfTheGameShell)
{
    EXPECT_EQ(LoadParticleSystemEffect(mDir.Join("none.xml"), &mApi), nullptr);
    std::string spot = WritePicture("spot.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
    std::string path = mDir.WriteFile("glow.xml", R"(<E><ParticleEmitter>
  <GeneralSettings name="Glow" maxParticles="10" timeForGenerate="0.1" numGenerateParticle="1" minLifeTime="5" maxLifeTime="5"/>
  <VisualParams partType="1" startSize0="4" startSize1="4" endSize="4" spriteName=")" + spot + R"("
                blendType="0" color1R="1" color1A="1" color2R="1" color2A="1" color3R="1" color3A="1" dtColor="0.5" dtAlpha="0.5"/>
  <MovingAandDynamic posType="0"/><GravityAndPhisic/></ParticleEmitter></E>)");
    EXPECT_EQ(LoadParticleSystemEffect(path, nullptr), nullptr);
    std::unique_ptr<ParticleEffect> effect(LoadParticleSystemEffect(path, &mApi));
    ASSERT_TRUE(effect);
    effect->SetPosition(10, 12);
    effect->Update(1);
    effect->SetEmitting(false);
    effect->Update(50);
    DrawLog log;
    Graphics g(&log);
    g.SetFastStretch(true);
    effect->Draw(&g);
    // One square of 4 about (10, 12), the picture tinted red, never fast-stretched;
    // the Graphics' own switches are back afterwards.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"stretch 2x2 8 10 4 4 from 0 0 2 2 rgba 255 0 0 255 mode 0 fast 0"}));
    EXPECT_TRUE(g.mFastStretch);
    EXPECT_FALSE(g.mTintImages);
    // Every emitter first asks for the default sprite, missing here.
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].text, kDefaultParticleSprite);
}

// What a system paints lies inside the box DrawnBounds gives, for squares
// and pictures, unturned and turned, small, large and of a negative size;
// a picture turned by 45 degrees reaches its half diagonal, within the
// box's margin of it.
TEST_F(ZephroTest, EverythingASystemPaintsLiesInItsDrawnBounds)
{
    mApi.mReportMissing = [](const std::string&) {}; // the default sprite is not here
    const std::string white = WritePicture("white.png", 16, 16, std::vector<uint32_t>(16 * 16, 0xFFFFFFFFu));
    std::vector<uint32_t> blank(128 * 128, kBlank);
    struct Case {
        int partType;
        float size, angle;
        bool tight; // the painted part reaches within 4 pixels of every side
    } cases[] = {
        {0, 9, 0, false},     {0, 10, 0, false},     {1, 9, 0, false},    {1, 24, 0, false},
        {1, 24, 0.3f, false}, {1, 24, 0.7854f, true}, {1, 7, 0.7854f, true}, {1, 31, 2.0f, false},
        {1, -12, 0.5f, false}, {1, -12, 0, false},
    };
    int painted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.partType << " " << c.size << " " << c.angle);
        mScreen.SetBits(blank.data(), 128, 128, true);
        mGraphicsOwner.reset(new Graphics(&mScreen));
        ParticleSystem system;
        auto* emitter = new ParticleEmitter(&mApi, &system.mPosition);
        system.mEmitters.push_back(emitter);
        emitter->SetSprite(&mApi, white);
        emitter->mPartType = c.partType;
        emitter->mBlendType = 0;
        emitter->mPosType = 0;
        auto* p = new Particle;
        p->mAlive = true;
        p->mEmitter = emitter;
        p->mX = 0.4f;
        p->mY = -0.3f;
        p->mSize = c.size;
        p->mAngle = c.angle;
        std::fill(p->mColor, p->mColor + 4, 1.0f);
        emitter->mFirst = emitter->mLast = p;
        emitter->mLiveCount = 1;
        system.SetPosition(64, 60);
        mApi.DrawParticleSystem(&system, &G(), false);

        double box[4];
        ASSERT_TRUE(system.DrawnBounds(64, 60, box));
        int left = 128, top = 128, right = -1, bottom = -1;
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 128; x++)
                if (mScreen.GetBits()[y * 128 + x] != kBlank) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
        if (right < 0)
            continue; // nothing painted
        painted++;
        EXPECT_GE(left, box[0]);
        EXPECT_GE(top, box[1]);
        EXPECT_LE(right, box[2]);
        EXPECT_LE(bottom, box[3]);
        if (c.tight) {
            EXPECT_LE(left - box[0], 4);
            EXPECT_LE(box[2] - right, 4);
        }
    }
    EXPECT_GE(painted, 8);
    // Without a live particle nothing is painted.
    ParticleSystem empty;
    empty.mEmitters.push_back(new ParticleEmitter(&mApi, &empty.mPosition));
    double box[4];
    EXPECT_FALSE(empty.DrawnBounds(0, 0, box));
}
