#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Tests never need a display or a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Where the tests find their data, the sources and the built programs.
    setenv("LUMO_TEST_DATA", LUMO_TEST_DATA_DEFAULT, 0);
    setenv("LUMO_SOURCE_DIR", LUMO_SOURCE_DIR_DEFAULT, 0);
    setenv("LUMO_BINARY_DIR", LUMO_BINARY_DIR_DEFAULT, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
