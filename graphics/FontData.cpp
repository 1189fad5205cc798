/*
 * Builds a font's layers and character map from a descriptor or from a plain metrics file. Load
 * lets the base class read the descriptor, which calls HandleCommand for each command; that finds
 * the word in kCommands, checks the number of elements, converts them with the Get helpers and
 * stores the results in the font or in a layer. A layer has to be created before commands can name
 * it, and it needs its image before its image map. Failures are reported through Error, whose
 * false result stops the reading when HandleCommand passes it on.
 */
#include "graphics/FontData.h"

#include "base/Common.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "platform/system/files.h"

#include <algorithm>
#include <cstdio>

namespace Lumo {

namespace {

enum Command {
    CMD_DEFINE,
    CMD_CREATE_HORZ_SPAN_RECT_LIST,
    CMD_SET_DEFAULT_POINT_SIZE,
    CMD_SET_CHAR_MAP,
    CMD_CREATE_LAYER,
    CMD_CREATE_LAYER_FROM,
    CMD_LAYER_REQUIRE_TAGS,
    CMD_LAYER_EXCLUDE_TAGS,
    CMD_LAYER_POINT_RANGE,
    CMD_LAYER_SET_POINT_SIZE,
    CMD_LAYER_SET_HEIGHT,
    CMD_LAYER_SET_IMAGE,
    CMD_LAYER_SET_DRAW_MODE,
    CMD_LAYER_SET_COLOR_MULT,
    CMD_LAYER_SET_COLOR_ADD,
    CMD_LAYER_SET_ASCENT,
    CMD_LAYER_SET_ASCENT_PADDING,
    CMD_LAYER_SET_LINE_SPACING_OFFSET,
    CMD_LAYER_SET_OFFSET,
    CMD_LAYER_SET_CHAR_WIDTHS,
    CMD_LAYER_SET_SPACING,
    CMD_LAYER_SET_IMAGE_MAP,
    CMD_LAYER_SET_CHAR_OFFSETS,
    CMD_LAYER_SET_KERNING_PAIRS,
    CMD_LAYER_SET_BASE_ORDER,
    CMD_LAYER_SET_CHAR_ORDERS,
    NUM_COMMANDS
};

// Command values index this table, so a new command must take the same place in both lists.
// HandleCommand compares the words without regard to case and wants exactly this number of
// elements: "LayerSetAscent Main 12" has three.
const struct {
    const char* word;
    size_t elements; // the command word included
} kCommands[NUM_COMMANDS] = {
    {"Define", 3},
    {"CreateHorzSpanRectList", 4},
    {"SetDefaultPointSize", 2},
    {"SetCharMap", 3},
    {"CreateLayer", 2},
    {"CreateLayerFrom", 3},
    {"LayerRequireTags", 3},
    {"LayerExcludeTags", 3},
    {"LayerPointRange", 4},
    {"LayerSetPointSize", 3},
    {"LayerSetHeight", 3},
    {"LayerSetImage", 3},
    {"LayerSetDrawMode", 3},
    {"LayerSetColorMult", 3},
    {"LayerSetColorAdd", 3},
    {"LayerSetAscent", 3},
    {"LayerSetAscentPadding", 3},
    {"LayerSetLineSpacingOffset", 3},
    {"LayerSetOffset", 3},
    {"LayerSetCharWidths", 4},
    {"LayerSetSpacing", 3},
    {"LayerSetImageMap", 4},
    {"LayerSetCharOffsets", 4},
    {"LayerSetKerningPairs", 4},
    {"LayerSetBaseOrder", 3},
    {"LayerSetCharOrders", 4},
};

const char* const kBadParam = "Invalid Paramater Type";

// The element must be a token; on a list the cast would be invalid, so callers test mIsList first
// or know the kind already.
const std::string& TokenText(const DataElement* element)
{
    return static_cast<const SingleDataElement*>(element)->mString;
}

// A colour channel given as a fraction: x 255, truncated, kept within int range.
int ChannelFromFraction(double value)
{
    // For example, 0.5 gives 127.5 and so 127.
    double scaled = value * 255.0;
    // The comparison is negated so that NaN, which fails every ordering test, also ends here.
    // Converting NaN or a value beyond int range to int would be undefined.
    if (!(scaled > -1e9))
        return -1000000000;
    if (scaled > 1e9)
        return 1000000000;
    return static_cast<int>(scaled);
}

// char may be signed, so a byte such as 0xE9 used directly could become a negative table index.
unsigned char CharIndex(const std::string& text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

} // namespace

FontData::FontData()
{
    // Characters stand for themselves until SetCharMap or the case fallback of a metrics file
    // changes them.
    for (int i = 0; i < 256; i++)
        mCharMap[i] = static_cast<uint8_t>(i);
}

FontData::~FontData()
{
    for (auto& entry : mDefineMap)
        delete entry.second;
    // The base destructor runs next and deletes whatever the map still holds, so the freed
    // pointers must not stay in it.
    mDefineMap.clear();
}

void FontData::AddRef()
{
    mRefCount++;
}

// Drops one reference and deletes the object when none is left. It must therefore live on the
// heap, and a caller without a further reference must not touch it afterwards.
void FontData::Release()
{
    if (--mRefCount <= 0)
        delete this;
}

// A true result says that reading was attempted; whether the descriptor ran to its end is recorded
// in mInitialized.
bool FontData::Load(LumoAppBase* app, const std::string& path)
{
    if (mInitialized)
        return false;
    mApp = app;
    mCurrentLine.clear();
    // The header and mSourceFile must be set before reading starts: Error puts the header before
    // its text, and LayerSetImage resolves file names against the directory of mSourceFile.
    mFontErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourceFile = path;
    mInitialized = LoadDescriptor(path);
    return true;
}

// Reads the width of the space and the ascent, then pairs of a character and its width. "6 12 A 8
// B 7" gives a space of 6, an ascent of 12, A at x 0 with width 8 and B at x 8 with width 7. The
// space needs its own number because %1s skips blanks and can never return one.
bool FontData::LoadFromMetricsFile(Image* image, const std::string& path)
{
    if (mInitialized || !image)
        return false;
    FontLayer* layer = AddLayer("", nullptr);
    layer->mImage.AssignUnshared(image);
    layer->mDefaultHeight = image->mHeight;
    layer->mAscent = image->mHeight;

    FILE* file = crt_fopen(path.c_str(), "r"); // text mode, with the path rules of every data file
    if (!file)
        return false;
    mSourceFile = path;
    int spaceWidth = 0, ascent = 0;
    bool ok = std::fscanf(file, "%d%d", &spaceWidth, &ascent) == 2 && spaceWidth >= 0;
    if (ok) {
        layer->mCharData[static_cast<unsigned char>(' ')].mWidth = spaceWidth;
        layer->mAscent = ascent;
    }
    // Glyphs lie side by side in the image; a width that is negative or runs past
    // the image's right edge makes the file unusable.
    int64_t x = 0;
    while (ok) {
        // %1s stores one character and a terminating zero, hence two bytes.
        char ch[2] = {0, 0};
        int width = 0;
        int got = std::fscanf(file, "%1s%d", ch, &width);
        // No further character means the regular end of the file, while a character without a
        // number is an error.
        if (got < 1)
            break;
        // x is 64-bit, so the sum cannot overflow before it is compared with the image width.
        if (got < 2 || width < 0 || x + width > image->mWidth) {
            ok = false;
            break;
        }
        FontGlyph& glyph = layer->mCharData[static_cast<unsigned char>(ch[0])];
        glyph.mImageRect = Rect(static_cast<int>(x), 0, width, image->mHeight);
        glyph.mWidth = width;
        x += width;
    }
    std::fclose(file);
    if (!ok)
        return false;

    // A letter of width 0 counts as missing and borrows the glyph of its other case: with only "A"
    // in the file, "a" is mapped to "A". The two loops cannot map a pair onto each other, since
    // each needs one case missing and the other present.
    for (int c = 'A'; c <= 'Z'; c++) {
        int lower = c - 'A' + 'a';
        if (layer->mCharData[c].mWidth == 0 && layer->mCharData[lower].mWidth != 0)
            mCharMap[c] = static_cast<uint8_t>(lower);
    }
    for (int c = 'a'; c <= 'z'; c++) {
        int upper = c - 'a' + 'A';
        if (layer->mCharData[c].mWidth == 0 && layer->mCharData[upper].mWidth != 0)
            mCharMap[c] = static_cast<uint8_t>(upper);
    }
    mInitialized = true;
    return true;
}

bool FontData::Error(const std::string& text)
{
    std::string message = mFontErrorHeader + text;
    if (!mCurrentLine.empty())
        message += " on Line " + FormatString("%d:\r\n\r\n", mCurrentLineNum) + mCurrentLine;
    if (mApp)
        mApp->ShowFatalError(message);
    return false;
}

// mFontLayerMap holds pointers into mFontLayerList, so that container must not move its elements
// when it grows. The returned layer is the new one even if the name was taken; lookups by name
// then still find the earlier layer.
FontLayer* FontData::AddLayer(const std::string& name, const FontLayer* source)
{
    if (source)
        mFontLayerList.push_back(*source);
    else
        mFontLayerList.push_back(FontLayer(this));
    FontLayer* layer = &mFontLayerList.back();
    layer->mFontData = this;
    mFontLayerMap.insert({StringToUpper(name), layer}); // an existing name keeps its layer
    return layer;
}

bool FontData::GetLayer(const DataElement* element, FontLayer** out)
{
    *out = nullptr;
    if (!element->mIsList) {
        auto it = mFontLayerMap.find(StringToUpper(TokenText(element)));
        if (it != mFontLayerMap.end()) {
            *out = it->second;
            return true;
        }
        Error("Undefined Layer");
    }
    return Error(kBadParam);
}

// The token is converted as written, without looking it up among the defines. A list leaves the
// target at 0, not at its former value.
bool FontData::GetInt(const DataElement* element, int* out)
{
    *out = 0;
    if (element->mIsList || !StringToInt(TokenText(element), out))
        return Error(kBadParam);
    return true;
}

// Takes either a list of at least four fractions or one packed integer. The list (1, 0.5, 0, 1)
// passes 255, 127, 0 and 255 to Color in that order.
bool FontData::GetColor(const DataElement* element, Color* out)
{
    if (element->mIsList) {
        std::vector<double> values;
        if (!DataToDoubleVector(element, &values) || values.size() < 4)
            return Error(kBadParam);
        *out = Color(ChannelFromFraction(values[0]), ChannelFromFraction(values[1]), ChannelFromFraction(values[2]),
                     ChannelFromFraction(values[3]));
        return true;
    }
    int packed;
    if (!StringToInt(TokenText(element), &packed))
        return Error(kBadParam);
    *out = Color(static_cast<uint32_t>(packed));
    return true;
}

bool FontData::GetStrings(const DataElement* element, std::vector<std::string>* out)
{
    if (!DataToStringVector(element, out))
        return Error(kBadParam);
    return true;
}

bool FontData::GetInts(const DataElement* element, std::vector<int>* out)
{
    if (!DataToIntVector(element, out))
        return Error(kBadParam);
    return true;
}

// Reads a list of number lists. An entry that does not convert or has the wrong length is marked
// in valid instead of ending the loop, so positions still match the caller's characters: with
// count 2, ((1, 2), (3)) gives true and false.
bool FontData::GetIntTuples(const DataElement* element, int count, std::vector<std::vector<int>>* out,
                            std::vector<bool>* valid)
{
    ListDataElement list;
    if (!DataToList(element, &list))
        return Error(kBadParam);
    out->clear();
    valid->clear();
    for (const DataElement* e : list.mElementVector) {
        std::vector<int> numbers;
        bool ok = DataToIntVector(e, &numbers) && static_cast<int>(numbers.size()) == count;
        out->push_back(numbers);
        valid->push_back(ok);
    }
    return true;
}

// Character entries must be strings of charLength characters; the caller has applied
// the good pairs. A wrong entry wins over a length mismatch.
bool FontData::CheckPairs(const std::vector<std::string>& chars, size_t valueCount, size_t charLength, bool badValue)
{
    bool bad = badValue;
    for (const std::string& c : chars)
        bad = bad || c.size() != charLength;
    if (bad)
        return Error(kBadParam);
    if (chars.size() != valueCount)
        return Error("List Size Mismatch");
    return true;
}

// ParseDescriptorLine has made sure that p[0] is a token. Once the element count matches the
// table, the cases can index p without further size checks. Commands for the whole font are
// finished in the first switch; the others need the layer named by p[1]. What a command has stored
// before it fails is not undone.
bool FontData::HandleCommand(const ListDataElement& params)
{
    const std::vector<DataElement*>& p = params.mElementVector;
    std::string word = StringToUpper(TokenText(p[0]));
    int cmd = 0;
    while (cmd < NUM_COMMANDS && StringToUpper(kCommands[cmd].word) != word)
        cmd++;
    if (cmd == NUM_COMMANDS)
        return Error("Unknown Command");
    if (p.size() != kCommands[cmd].elements)
        return Error("Invalid Number of Parameters");

    switch (cmd) {
    case CMD_DEFINE: {
        // Conversions treat a token that starts like a number or a string as a literal before
        // looking for a define, so such a name could not be used inside a list.
        if (p[1]->mIsList || IsLiteralToken(TokenText(p[1])))
            return Error(kBadParam);
        std::string name = StringToUpper(TokenText(p[1]));
        auto old = mDefineMap.find(name);
        if (old != mDefineMap.end()) {
            delete old->second;
            mDefineMap.erase(old);
        }
        DataElement* value;
        if (p[2]->mIsList) {
            ListDataElement* list = new ListDataElement();
            // Names inside the list are resolved now, so redefining one of them later does not
            // change this value.
            if (!GetValues(static_cast<const ListDataElement*>(p[2]), list)) {
                delete list;
                return false;
            }
            value = list;
        } else {
            // A known name is replaced by a copy of its value. Another token is stored as written,
            // quotes included, and DataToString removes them on use.
            const DataElement* def = FindDefine(TokenText(p[2]));
            value = def ? def->Duplicate() : p[2]->Duplicate();
        }
        mDefineMap[name] = value;
        return true;
    }
    // Cuts a horizontal strip into rectangles laid side by side. The strip (10, 0, 0, 12) with
    // widths (5, 7) gives (10, 0, 5, 12) and (15, 0, 7, 12); the third number is not used, since
    // widths come from the second list.
    case CMD_CREATE_HORZ_SPAN_RECT_LIST: {
        std::vector<int> rect, widths;
        // GetInts has already reported its own failure, so a message is added here only for a name
        // that is a list.
        if (p[1]->mIsList || !GetInts(p[2], &rect) || !GetInts(p[3], &widths))
            return p[1]->mIsList ? Error(kBadParam) : false;
        if (rect.size() != 4)
            return Error(kBadParam);
        ListDataElement* list = new ListDataElement();
        uint32_t x = static_cast<uint32_t>(rect[0]); // wraps like the sums it stands for
        for (int width : widths) {
            ListDataElement* r = new ListDataElement();
            r->mElementVector.push_back(new SingleDataElement(FormatString("%d", static_cast<int>(x))));
            r->mElementVector.push_back(new SingleDataElement(FormatString("%d", rect[1])));
            r->mElementVector.push_back(new SingleDataElement(FormatString("%d", width)));
            r->mElementVector.push_back(new SingleDataElement(FormatString("%d", rect[3])));
            list->mElementVector.push_back(r);
            x += static_cast<uint32_t>(width);
        }
        std::string name = StringToUpper(TokenText(p[1]));
        // The old value goes only after rect and widths have been copied, as they may have come
        // from it. For a new name, operator[] inserts a null pointer, and deleting that does
        // nothing.
        delete mDefineMap[name];
        mDefineMap[name] = list;
        return true;
    }
    case CMD_SET_DEFAULT_POINT_SIZE:
        return GetInt(p[1], &mDefaultPointSize);
    case CMD_SET_CHAR_MAP: {
        std::vector<std::string> from, to;
        if (!GetStrings(p[1], &from) || !GetStrings(p[2], &to))
            return false;
        bool badValue = false;
        // Good pairs take effect even if a later one is wrong. The shorter length bounds the loop,
        // and CheckPairs reports the mismatch afterwards.
        for (size_t i = 0; i < std::min(from.size(), to.size()); i++) {
            if (from[i].size() != 1 || to[i].size() != 1)
                badValue = true;
            else
                mCharMap[CharIndex(from[i], 0)] = CharIndex(to[i], 0);
        }
        return CheckPairs(from, to.size(), 1, badValue);
    }
    case CMD_CREATE_LAYER:
    case CMD_CREATE_LAYER_FROM: {
        if (p[1]->mIsList)
            return Error(kBadParam);
        FontLayer* source = nullptr;
        if (cmd == CMD_CREATE_LAYER_FROM && !GetLayer(p[2], &source))
            return false;
        std::string name = TokenText(p[1]);
        // This has to be asked before AddLayer, which enters the name itself.
        bool taken = mFontLayerMap.count(StringToUpper(name)) != 0;
        AddLayer(name, source);
        if (taken)
            Error("Layer Already Exists");
        return true;
    }
    default:
        break;
    }

    // Every other command names a layer first.
    FontLayer* layer;
    if (!GetLayer(p[1], &layer))
        return false;
    switch (cmd) {
    case CMD_LAYER_REQUIRE_TAGS:
    case CMD_LAYER_EXCLUDE_TAGS: {
        std::vector<std::string> tags;
        if (!GetStrings(p[2], &tags))
            return false;
        // Tags are added to those from earlier commands, not put in their place.
        auto& target = cmd == CMD_LAYER_REQUIRE_TAGS ? layer->mRequiredTags : layer->mExcludedTags;
        for (const std::string& tag : tags)
            target.push_back(StringToUpper(tag));
        return true;
    }
    case CMD_LAYER_POINT_RANGE:
        return GetInt(p[2], &layer->mMinPointSize) && GetInt(p[3], &layer->mMaxPointSize);
    case CMD_LAYER_SET_POINT_SIZE:
        return GetInt(p[2], &layer->mPointSize);
    case CMD_LAYER_SET_HEIGHT:
        return GetInt(p[2], &layer->mHeight);
    case CMD_LAYER_SET_IMAGE: {
        std::string file;
        if (!DataToString(p[2], &file))
            return Error(kBadParam);
        std::string path = ResolveRelativePath(file, GetFileDir(mSourceFile));
        bool isNew = false;
        SharedImageHandle image;
        // Without an application the handle stays empty and the command fails just below.
        if (mApp)
            image = mApp->GetSharedImage(path, "", &isNew);
        if (!image.GetImage())
            return Error("Failed to Load Image");
        // Only the request that loaded the picture converts it; later ones share the picture
        // already processed.
        if (isNew)
            if (MemoryImage* memory = dynamic_cast<MemoryImage*>(image.GetImage()))
                memory->Palettize();
        layer->mImage = image;
        return true;
    }
    case CMD_LAYER_SET_DRAW_MODE:
        return GetInt(p[2], &layer->mDrawMode);
    case CMD_LAYER_SET_COLOR_MULT:
        return GetColor(p[2], &layer->mColorMult);
    case CMD_LAYER_SET_COLOR_ADD:
        return GetColor(p[2], &layer->mColorAdd);
    case CMD_LAYER_SET_ASCENT:
        return GetInt(p[2], &layer->mAscent);
    case CMD_LAYER_SET_ASCENT_PADDING:
        return GetInt(p[2], &layer->mAscentPadding);
    case CMD_LAYER_SET_LINE_SPACING_OFFSET:
        return GetInt(p[2], &layer->mLineSpacingOffset);
    case CMD_LAYER_SET_OFFSET: {
        std::vector<int> offset;
        if (!GetInts(p[2], &offset))
            return false;
        if (offset.size() != 2)
            return Error(kBadParam);
        layer->mOffsetX = offset[0];
        layer->mOffsetY = offset[1];
        return true;
    }
    case CMD_LAYER_SET_SPACING:
        return GetInt(p[2], &layer->mSpacing);
    case CMD_LAYER_SET_BASE_ORDER:
        return GetInt(p[2], &layer->mBaseOrder);
    case CMD_LAYER_SET_CHAR_WIDTHS:
    case CMD_LAYER_SET_CHAR_ORDERS: {
        std::vector<std::string> chars;
        std::vector<int> values;
        if (!GetStrings(p[2], &chars) || !GetInts(p[3], &values))
            return false;
        for (size_t i = 0; i < std::min(chars.size(), values.size()); i++) {
            // Wrong entries are passed over here and make CheckPairs fail below, after the good
            // ones have been stored.
            if (chars[i].size() != 1)
                continue;
            FontGlyph& glyph = layer->mCharData[CharIndex(chars[i], 0)];
            (cmd == CMD_LAYER_SET_CHAR_WIDTHS ? glyph.mWidth : glyph.mOrder) = values[i];
        }
        return CheckPairs(chars, values.size(), 1, false);
    }
    case CMD_LAYER_SET_KERNING_PAIRS: {
        std::vector<std::string> pairs;
        std::vector<int> values;
        if (!GetStrings(p[2], &pairs) || !GetInts(p[3], &values))
            return false;
        // The offset is stored with the first character and indexed by the second, so "AV" with -2
        // sets entry V of A. Only the low byte is kept and read as signed: -2 stays -2, but 200
        // becomes -56.
        for (size_t i = 0; i < std::min(pairs.size(), values.size()); i++) {
            if (pairs[i].size() != 2)
                continue;
            layer->mCharData[CharIndex(pairs[i], 0)].mKerningOffsets[CharIndex(pairs[i], 1)] =
                static_cast<int8_t>(static_cast<uint8_t>(values[i] & 0xFF));
        }
        return CheckPairs(pairs, values.size(), 2, false);
    }
    case CMD_LAYER_SET_CHAR_OFFSETS: {
        std::vector<std::string> chars;
        std::vector<std::vector<int>> offsets;
        std::vector<bool> valid;
        if (!GetStrings(p[2], &chars) || !GetIntTuples(p[3], 2, &offsets, &valid))
            return false;
        bool badValue = false;
        for (size_t i = 0; i < std::min(chars.size(), offsets.size()); i++) {
            if (!valid[i])
                badValue = true;
            // Both halves must be good before offsets[i] is indexed, because an invalid entry may
            // hold fewer than two numbers.
            if (chars[i].size() != 1 || !valid[i])
                continue;
            layer->mCharData[CharIndex(chars[i], 0)].mOffset = Point(offsets[i][0], offsets[i][1]);
        }
        return CheckPairs(chars, offsets.size(), 1, badValue);
    }
    case CMD_LAYER_SET_IMAGE_MAP: {
        std::vector<std::string> chars;
        std::vector<std::vector<int>> rects;
        std::vector<bool> valid;
        if (!GetStrings(p[2], &chars) || !GetIntTuples(p[3], 4, &rects, &valid))
            return false;
        // Unlike in the other pair commands, unequal lengths are refused before anything is
        // stored.
        if (chars.size() != rects.size())
            return CheckPairs(chars, rects.size(), 1, false);
        // The rectangles are checked against the image's size, so LayerSetImage has to come before
        // this command.
        Image* image = layer->mImage.GetImage();
        if (!image)
            return Error("Layer image not set");
        bool badValue = false;
        for (size_t i = 0; i < chars.size(); i++) {
            if (!valid[i]) {
                badValue = true;
                continue;
            }
            // A rectangle may touch the edge: in an image 100 wide, x 90 with width 10 fits and
            // width 11 does not. The sums are 64-bit because x plus width may exceed int.
            const std::vector<int>& r = rects[i];
            // A negative size is as unusable as a rectangle outside the image.
            if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || int64_t(r[0]) + r[2] > image->mWidth ||
                int64_t(r[1]) + r[3] > image->mHeight)
                return Error("Image rectangle out of bounds");
            if (chars[i].size() != 1)
                continue;
            layer->mCharData[CharIndex(chars[i], 0)].mImageRect = Rect(r[0], r[1], r[2], r[3]);
        }
        if (!CheckPairs(chars, rects.size(), 1, badValue))
            return false;
        // The default height is the largest glyph height plus vertical offset, so height 12 with
        // offset 3 counts as 15. Offsets set by a later LayerSetCharOffsets are not included.
        // Starting from 0 keeps the result from being negative, and it is capped at the int
        // maximum.
        int64_t tallest = 0;
        for (const FontGlyph& glyph : layer->mCharData)
            tallest = std::max(tallest, int64_t(glyph.mImageRect.mHeight) + glyph.mOffset.y);
        layer->mDefaultHeight = static_cast<int>(std::min<int64_t>(tallest, INT32_MAX));
        return true;
    }
    default:
        return Error("Unknown Command");
    }
}

} // namespace Lumo
