// The sample's sparkle effect loads with its sprites and draws.
#include "game/SampleSupport.h"

#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/user/input_inject.h"
#include "platform/system/win32.h"
#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystem.h"
#include "quest/particles/ParticleZephroAPI.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;

// Loads the sparkle effect from the built sample's folder through the real adapter, checks its two
// emitters, then steps it fifty times and draws it into a 64 by 64 memory picture. The final check
// counts changed pixels instead of comparing exact ones, so it holds wherever the particles land.
// Message boxes are answered and counted throughout, because the adapter reports a missing picture
// that way.
TEST(ParticleSampleTest, SparkleLoadsItsSpritesAndDraws)
{
    // The game reads the book from its own folder, where the built sample lies.
    SampleTest::ScopedWorkingFolder inSample(SampleTest::SampleDir());
    struct Answerer {
        int boxes = 0;
        Answerer()
        {
            // The lambda keeps a pointer to this object, so the destructor must unhook it before
            // the counter goes away.
            SetMessageBoxAnswerer([this](const std::string&, const std::string&, UINT) { return ++boxes, IDOK; });
        }
        ~Answerer() { SetMessageBoxAnswerer(nullptr); }
    } answerer;

    LumoAppBase app;
    ParticleZephroAPI api(&app);
    // Declared after the adapter, so the system is destroyed while the adapter still exists.
    std::unique_ptr<ParticleSystem> system(LoadParticleSystem("particles\\sparkle.xml", &api));
    ASSERT_TRUE(system);
    ASSERT_EQ(system->GetEmitterCount(), 2u);
    const ParticleEmitter& glints = *system->mEmitters[0];
    const ParticleEmitter& dust = *system->mEmitters[1];
    ASSERT_NE(glints.mSprite, nullptr);
    EXPECT_EQ(glints.mSprite->GetWidth(), 128);
    EXPECT_EQ(glints.mSprite->GetHeight(), 32);
    EXPECT_EQ(glints.mNumAnimFrame, 4);
    EXPECT_EQ(glints.mPartType, 2);
    ASSERT_NE(dust.mSprite, nullptr);
    EXPECT_EQ(dust.mSprite->GetWidth(), 32);
    EXPECT_EQ(dust.mPartType, 1);
    EXPECT_EQ(answerer.boxes, 0);

    MemoryImage screen;
    std::vector<uint32_t> black(64 * 64, 0xFF000000u);
    screen.SetBits(black.data(), 64, 64, true);
    Graphics g(&screen);
    system->SetPosition(32, 32);
    // A fixed seed makes values taken from rand() repeat from run to run.
    srand(3);
    for (int i = 0; i < 50; ++i)
        system->Update(1);
    EXPECT_TRUE(system->IsAlive());
    api.DrawParticleSystem(system.get(), &g, false);
    int lit = 0;
    for (int i = 0; i < 64 * 64; ++i)
        lit += screen.GetBits()[i] != 0xFF000000u;
    EXPECT_GT(lit, 20);
}
