// The explorer (Explorer.h) from the book's menu in the two states a player
// meets it in: a first start, and a returning player with two players. Each
// walk must reach what a player reaches there within a few presses, with no
// crash, no sanitizer report, no message box and no frame that differs from
// a full redraw on the way. LUMO_EXPLORER_PRESSES asks for a longer walk and
// LUMO_EXPLORER_SEED for another order (docs/testing.md).
#include "Explorer.h"

#include <gtest/gtest.h>

namespace {

void ExpectReached(const Explore::Result& result, const std::vector<std::string>& areas)
{
    for (const std::string& failure : result.failures)
        ADD_FAILURE() << failure;
    for (const std::string& area : areas)
        EXPECT_TRUE(result.areas.count(area)) << "the walk did not reach the " << area;
}

TEST(Explorer, FromAFirstStart)
{
    Explore::Options options;
    options.start = Explore::Start::kFirstStart;
    const Explore::Result result = Explore::Explore(Explore::FromEnvironment(options));
    ExpectReached(result, {"name panel", "book menu", "players panel", "options panel", "extras panel",
                           "quit question", "story page"});
}

TEST(Explorer, FromAReturningPlayerWithTwoPlayers)
{
    Explore::Options options;
    options.start = Explore::Start::kReturningPlayers;
    const Explore::Result result = Explore::Explore(Explore::FromEnvironment(options));
    ExpectReached(result, {"book menu", "players panel", "name panel", "options panel", "extras panel",
                           "quit question", "greenhouse", "arcade", "pause panel"});
}

} // namespace
