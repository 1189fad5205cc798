// makefont: renders a TrueType font into a glyph sheet (PNG, white with the coverage
// as alpha) and writes an image-font descriptor for it, with a face layer and a
// shadow layer that the tag SHADOW turns on. Characters: printable ASCII and the
// Windows-1251 letters.
//
// usage: makefont font.ttf out-folder name pixel-size point-size
#include "platform/system/codepage.h"
#include "tools/makesample/Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Turns character codes into rendered, placed glyphs, then builds both the sheet and the
// descriptor from that one list. The steps depend on their order: open and size the face, render
// and pack, paint the sheet, write the text. Glyph keeps its own copy of the pixels and metrics,
// because FreeType reuses the face's slot for the next character. Characters, rectangles, offsets
// and widths are matched by position alone, so they all follow the order of the glyph list. The
// face stays open to the end, since kerning and the family name are read from it late.
struct Glyph {
    unsigned char code;
    int x = 0, y = 0, w = 0, h = 0;
    // In whole pixels: left runs from the pen to the bitmap's left edge, top from the baseline up
    // to its first row, advance to the next character's pen.
    int left = 0, top = 0, advance = 0;
    // One byte a pixel, row after row, w bytes to a row without padding.
    std::vector<unsigned char> coverage;
};

// A character as a descriptor token that survives the reader and the tokenizer.
std::string CharToken(unsigned char c)
{
    // A single quote would end a single-quoted token early, so this character alone gets double
    // quotes.
    if (c == '\'')
        return "\"'\"";
    // The token holds two backslashes, the escaped form of one.
    if (c == '\\')
        return "'\\\\'";
    // The byte goes out unchanged, so letters above 127 stand in the descriptor as Windows-1251.
    return std::string("'") + static_cast<char>(c) + "'";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s font.ttf out-folder name pixel-size point-size\n", argv[0]);
        return 2;
    }
    std::string fontFile = argv[1], folder = argv[2], name = argv[3];
    int pixels = std::atoi(argv[4]), points = std::atoi(argv[5]);
    // atoi gives 0 for text that doesn't start with a number, so such arguments are refused here
    // as well.
    if (pixels < 4 || pixels > 200 || points < 1) {
        std::fprintf(stderr, "makefont: bad sizes\n");
        return 2;
    }

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "makefont: cannot open %s\n", fontFile.c_str());
        return 1;
    }
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    // FreeType's metrics are in 64ths of a pixel; adding 63 before the shift rounds up, so 1000
    // (15.6 pixels) becomes 16. The descender is negative below the baseline, hence the minus sign
    // on the next line.
    int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);

    std::vector<unsigned char> codes;
    for (int c = 32; c < 127; c++)
        codes.push_back(static_cast<unsigned char>(c));
    for (int c = 0xC0; c <= 0xFF; c++)
        codes.push_back(static_cast<unsigned char>(c));
    codes.push_back(0xA8); // Yo
    codes.push_back(0xB8); // yo

    // Render and pack the glyphs in rows of at most 256 pixels, one pixel apart.
    const int sheetWidth = 256;
    std::vector<Glyph> glyphs;
    int penX = 1, penY = 1, rowHeight = 0;
    for (unsigned char code : codes) {
        Glyph g;
        g.code = code;
        // A character the font lacks gets index 0, the font's missing-glyph shape, and is still
        // put on the sheet.
        FT_UInt index = FT_Get_Char_Index(face, Cp1251ToUnicode(code));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        // Adding 32, half a pixel, rounds to the nearest: 600 (9.4 pixels) becomes 9.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.w = static_cast<int>(slot->bitmap.width);
        g.h = static_cast<int>(slot->bitmap.rows);
        // Rows in FreeType's buffer lie pitch bytes apart, which can be more than the width, so
        // they are copied without the padding.
        for (int y = 0; y < g.h; y++)
            for (int x = 0; x < g.w; x++)
                g.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
        // The space has no pixels and takes no room on the sheet; it keeps the rectangle 0, 0, 0,
        // 0 but is still listed for its advance.
        if (g.w > 0 && g.h > 0) {
            // The extra 1 keeps the last column empty: at penX 240 a glyph 15 wide ends in column
            // 254 and fits, one 16 wide starts a new row.
            if (penX + g.w + 1 > sheetWidth) {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            g.x = penX;
            g.y = penY;
            penX += g.w + 1;
            rowHeight = std::max(rowHeight, g.h);
        }
        glyphs.push_back(g);
    }
    // Known only once the last row is packed; the 1 adds an empty line below it.
    int sheetHeight = penY + rowHeight + 1;

    Sample::Canvas sheet(sheetWidth, sheetHeight);
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.h; y++)
            for (int x = 0; x < g.w; x++) {
                const int a = g.coverage[static_cast<size_t>(y) * g.w + x];
                sheet.Set(g.x + x, g.y + y, Sample::RGB(a ? 255 : 0, a ? 255 : 0, a ? 255 : 0, a));
            }
    // The descriptor names the picture without its folder, so the two files can be moved together.
    std::string pngName = name + ".png";
    // zlib's default level, as the sheets have always been written.
    if (!sheet.WritePng(folder + "/" + pngName, -1)) {
        std::fprintf(stderr, "makefont: cannot write %s\n", pngName.c_str());
        return 1;
    }

    std::string chars, rects, offsets, widths;
    for (size_t i = 0; i < glyphs.size(); i++) {
        const Glyph& g = glyphs[i];
        // Eight entries to a line: entry 0 has no separator, entry 8 starts the second line.
        std::string sep = i == 0 ? "" : i % 8 == 0 ? ",\n  " : ", ";
        chars += sep + CharToken(g.code);
        rects += sep + "(" + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + std::to_string(g.w) + ", " +
                 std::to_string(g.h) + ")";
        // Turns the distance above the baseline into one down from the top of the line: with an
        // ascent of 16 and a top of 12 the glyph starts 4 pixels down.
        offsets += sep + "(" + std::to_string(g.left) + ", " + std::to_string(ascent - g.top) + ")";
        widths += sep + std::to_string(g.advance);
    }
    std::string pairs, values;
    int pairCount = 0;
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                // Up to 126 the code equals its Unicode value, so it can go to FreeType below
                // without Cp1251ToUnicode.
                if (a.code > 126 || b.code > 126 || a.code == ' ' || b.code == ' ')
                    continue;
                FT_Vector kern;
                FT_Get_Kerning(face, FT_Get_Char_Index(face, a.code), FT_Get_Char_Index(face, b.code),
                               FT_KERNING_DEFAULT, &kern);
                // Rounds to the nearest pixel alike for both signs, as the division cuts towards
                // zero: -40 gives -72 / 64 = -1, and 20 gives 52 / 64 = 0.
                int k = static_cast<int>((kern.x + (kern.x < 0 ? -32 : 32)) / 64);
                // Quotes and backslashes are left out because pairs are written between plain
                // quotes, without CharToken's escapes.
                if (k == 0 || a.code == '\'' || b.code == '\'' || a.code == '\\' || b.code == '\\')
                    continue;
                // Counts the pairs kept, not those tried, so skipped ones leave no stray
                // separators.
                std::string sep = pairCount == 0 ? "" : pairCount % 12 == 0 ? ",\n  " : ", ";
                pairs += sep + "'" + static_cast<char>(a.code) + static_cast<char>(b.code) + "'";
                values += sep + std::to_string(k);
                pairCount++;
            }
    }

    std::string family = face->family_name ? face->family_name : "?";
    std::string text;
    text += "# " + name + ": an image font made by tools/makefont from " + family + " at " +
            std::to_string(pixels) + " pixels.\n";
    text += "# Layers: Main (white glyphs, tinted by the text colour) and Shadow (with the tag SHADOW).\n\n";
    text += "SetDefaultPointSize " + std::to_string(points) + ";\n\n";
    text += "Define Chars (" + chars + ");\n\n";
    text += "Define Rects (" + rects + ");\n\n";
    text += "Define Offsets (" + offsets + ");\n\n";
    text += "Define Widths (" + widths + ");\n\n";
    text += "CreateLayer Main;\n";
    text += "LayerSetImage Main '" + pngName + "';\n";
    text += "LayerSetPointSize Main " + std::to_string(points) + ";\n";
    text += "LayerSetAscent Main " + std::to_string(ascent) + ";\n";
    text += "LayerSetHeight Main " + std::to_string(ascent + descent) + ";\n";
    text += "LayerSetImageMap Main Chars Rects;\n";
    text += "LayerSetCharOffsets Main Chars Offsets;\n";
    text += "LayerSetCharWidths Main Chars Widths;\n";
    if (!pairs.empty())
        text += "LayerSetKerningPairs Main\n (" + pairs + ")\n (" + values + ");\n";
    // Comes after Main's last setting because Shadow is made from Main; just what sets it apart
    // follows.
    text += "\nCreateLayerFrom Shadow Main;\n";
    text += "LayerRequireTags Shadow ('SHADOW');\n";
    text += "LayerSetBaseOrder Shadow -1;\n";
    text += "LayerSetOffset Shadow (1, 1);\n";
    text += "LayerSetColorMult Shadow (0, 0, 0, 0.6);\n";

    std::string descPath = folder + "/" + name + ".txt";
    FILE* out = std::fopen(descPath.c_str(), "wb");
    // The order matters: a null file never reaches fwrite, and fclose is checked because buffered
    // bytes may fail to reach the disk until then.
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "makefont: cannot write %s\n", descPath.c_str());
        return 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::printf("makefont: %zu glyphs, %dx%d sheet, %s\n", glyphs.size(), sheetWidth, sheetHeight, descPath.c_str());
    return 0;
}
