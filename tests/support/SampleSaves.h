// A player's files for the sample book as the game writes them, for tests
// that start the game as a returning player.
#pragma once

#include <string>
#include <vector>

namespace LumoTest {

// The sample book's pages as the sample lists them: the title, the contents,
// the comic, the greenhouse, the end and the arcade.
constexpr int kSamplePages = 6;
constexpr int kSampleComic = 2, kSampleGreenhouse = 3, kSampleTheEnd = 4;

// The save of a player of the sample book: every page open, the comic read,
// the greenhouse entered, and done or not (with the end page after it, clicked
// on to the arcade: Play then opens the arcade, else the greenhouse); the
// page's saves as given; the say bubble's click icon still to be shown
// mouseHints times.
std::string SampleSave(bool greenhouseDone, const std::vector<std::string>& saves = {}, int mouseHints = 0);

// The bytes of a players.lst listing the names in order, the last player
// (the one a start opens as) being last.
std::string PlayersListOf(const std::string& last, const std::vector<std::string>& names);

} // namespace LumoTest
