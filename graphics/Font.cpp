/*
 * Supplies default text behaviour: both character widths lead to StringWidth, which gives 0 until
 * overridden, and drawing does nothing.
 */
#include "graphics/Font.h"

namespace Lumo {

int Font::StringWidth(const std::string&)
{
    return 0;
}

int Font::CharWidth(char ch)
{
    return StringWidth(std::string(1, ch));
}

int Font::CharWidthKern(char ch, char)
{
    return CharWidth(ch);
}

void Font::DrawString(Graphics*, int, int, const std::string&, const Color&, const Rect&) {}

} // namespace Lumo
