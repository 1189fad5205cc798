// The text of a message box as a screen can show it: SDL sizes a box to its
// longest line and its number of lines, and places it in the middle of the
// screen, so a long line or many lines would put the text, the caption or the
// buttons off the screen.
#pragma once

#include <string>

// The UTF-8 text with every line of more than `columns` characters wrapped
// (at the last space within the room, else cut there), and,
// when more than `lines` lines result, the first lines kept and a last line
// that says how many more there were ("... and 12 more lines"). Line feeds
// separate the lines; a carriage return before one is dropped. At least 10
// columns and 2 lines are kept whatever is asked.
std::string FitBoxText(const std::string& text, int columns, int lines);
