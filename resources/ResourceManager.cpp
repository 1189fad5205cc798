// Reading the resource manifest into records and groups.
#include "resources/ResourceManager.h"

#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "platform/system/text_rules.h"
#include "resources/XMLParser.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

namespace Lumo {

namespace {

// Bounds that keep an animation record's arithmetic and memory sane on absurd data.
constexpr int kMaxAnimCels = 4096;
// Caps the delays through ClampDelay, which sets no lower bound.
constexpr int kMaxAnimDelay = 100000; // update steps
constexpr size_t kMaxIntListItems = 8192;

// atoi without its overflow: leading blanks, a sign, digits; saturates at the int range.
int ReadInt(const char* text)
{
    // The range from tab to carriage return also covers newline, vertical tab and form feed.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Held at one past INT_MAX so that the next digit cannot overflow and a negated value can
        // still reach INT_MIN: "-9999999999" gives -2147483648 and "9999999999" gives 2147483647.
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    value = negative ? -value : value;
    return int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

// "%x": blanks, an optional "0x", hexadecimal digits; false when there are none.
bool ReadHex(const std::string& text, uint32_t* out)
{
    size_t i = 0;
    while (i < text.size() && isspace((unsigned char)text[i]))
        ++i;
    // The prefix is skipped only when a hexadecimal digit follows it. A bare "0x" therefore reads
    // its '0' as the number and gives 0 instead of failing.
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        isxdigit((unsigned char)text[i + 2]))
        i += 2;
    if (i >= text.size() || !isxdigit((unsigned char)text[i]))
        return false;
    uint32_t value = 0;
    for (; i < text.size() && isxdigit((unsigned char)text[i]); ++i) {
        int c = (unsigned char)text[i];
        int digit = isdigit(c) ? c - '0' : tolower(c) - 'a' + 10;
        // Digits beyond eight push the highest ones out: "123456789" gives 0x23456789.
        value = (value << 4) | uint32_t(digit);
    }
    *out = value;
    return true;
}

// Tells whether the attribute is there, whatever its value; flags such as nopal are on even when
// written with an empty value.
bool Has(const XMLElement* element, const char* name)
{
    return element->mAttributes.count(name) != 0;
}

// The attribute's value, or "" when absent.
std::string Attr(const XMLElement* element, const char* name)
{
    auto it = element->mAttributes.find(name);
    return it == element->mAttributes.end() ? std::string() : it->second;
}

// Removes one separator at most: "images//" becomes "images/".
std::string WithoutTrailingSlash(const std::string& path)
{
    if (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        return path.substr(0, path.size() - 1);
    return path;
}

int ClampDelay(int delay)
{
    return std::min(delay, kMaxAnimDelay);
}

} // namespace

// Names that differ only in case are equivalent in this order, so a map using it keeps one entry
// for both.
bool ResGroupLess::operator()(const std::string& a, const std::string& b) const
{
    return CompareIgnoringCase(a, b) < 0;
}

ResourceManager::ResourceManager(LumoAppBase* app) : mApp(app) {}

// The manager may be built without an application; the global one then stands in.
LumoAppBase* ResourceManager::App() const
{
    return mApp ? mApp : gAppBase;
}

// Keeps the first failure only, so callers further up may report again without hiding the cause.
// The line and file are added while a parser is attached. The result is false so that parse
// methods can return it directly.
bool ResourceManager::Fail(const std::string& text)
{
    if (!mHasFailed) {
        mHasFailed = true;
        mError = text;
        if (mXMLParser) {
            int line = mXMLParser->GetCurrentLineNum();
            if (line > 0)
                mError += " on Line " + std::to_string(line);
            if (!mXMLParser->GetFileName().empty())
                mError += " in File '" + mXMLParser->GetFileName() + "'";
        }
    }
    return false;
}

// Each comma starts another item and an item without digits reads as 0: "3,,5" gives 3, 0, 5, and
// an empty text gives a single 0. Items past the limit are ignored.
void ResourceManager::ReadIntVector(std::vector<int32_t>& list, const std::string& text)
{
    list.clear();
    size_t pos = 0;
    for (;;) {
        if (list.size() >= kMaxIntListItems)
            return;
        list.push_back(ReadInt(text.c_str() + pos));
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            return;
        pos = comma + 1;
    }
}

// Fills in what images, sounds and fonts share, then registers the record in its map and in the
// current group's list. On false the record is in neither, so the caller must delete it; on true
// both hold the pointer. The current group has to be set before this is called.
bool ResourceManager::ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map)
{
    mHadAlreadyDefinedError = false;
    std::string path = Attr(element, "path");
    if (path.empty())
        return Fail("No path specified.");

    res->mXMLAttributes = element->mAttributes;
    res->mFromProgram = false;
    // Paths that start with '!' are not files below the default folder, so they are kept as
    // written.
    if (path[0] == '!') {
        res->mPath = path;
        res->mFromProgram = path == "!program";
    } else {
        res->mPath = mDefaultPath + path;
    }

    std::string id;
    if (Has(element, "id"))
        id = mDefaultIdPrefix + Attr(element, "id");
    else
        id = mDefaultIdPrefix + GetFileName(res->mPath, true);

    res->mResGroup = mCurResGroup;
    res->mId = id;

    // The map goes first because it is what detects a duplicate id; a refused record then never
    // reaches the group list. The flag lets a duplicate be told apart from other failures.
    if (!map.insert(ResMap::value_type(id, res)).second) {
        mHadAlreadyDefinedError = true;
        return Fail("Resource already defined.");
    }
    mCurResGroupList->push_back(res);
    return true;
}

bool ResourceManager::ParseImageResource(XMLElement* element)
{
    ImageRes* res = new ImageRes();
    // Once this succeeds the map holds the record, so the later failure over an animation type
    // returns without deleting it.
    if (!ParseCommonResource(element, res, mImageMap)) {
        delete res;
        return false;
    }

    res->mPalletize = !Has(element, "nopal");
    res->mA4R4G4B4 = Has(element, "a4r4g4b4");
    res->mA8R8G8B8 = Has(element, "a8r8g8b8");
    res->mDDSurface = Has(element, "ddsurface");
    bool is3D = mApp && mApp->Is3DEnabled();
    // The plain nobits flag wins over the other two; otherwise the 3D state picks which one
    // counts. Without an application of its own the manager takes the 2D one.
    if (Has(element, "nobits"))
        res->mPurgeBits = true;
    else if (is3D)
        res->mPurgeBits = Has(element, "nobits3d");
    else
        res->mPurgeBits = Has(element, "nobits2d");
    res->mMinimizeSubdivisions = Has(element, "minsubdivide");
    res->mAutoFindAlpha = !Has(element, "noalpha");

    if (Has(element, "alphaimage"))
        res->mAlphaImage = mDefaultPath + Attr(element, "alphaimage");

    // This colour stays when the attribute is missing or has no hexadecimal digits.
    res->mAlphaColor = 0xFFFFFF;
    if (Has(element, "alphacolor")) {
        uint32_t color;
        if (ReadHex(Attr(element, "alphacolor"), &color))
            res->mAlphaColor = color;
    }

    if (Has(element, "variant"))
        res->mVariant = Attr(element, "variant");
    if (Has(element, "alphagrid"))
        res->mAlphaGridImage = mDefaultPath + Attr(element, "alphagrid");

    // The cel size divides by these: a grid has at least one row and one column.
    if (Has(element, "rows"))
        res->mRows = std::max(1, ReadInt(Attr(element, "rows").c_str()));
    if (Has(element, "cols"))
        res->mCols = std::max(1, ReadInt(Attr(element, "cols").c_str()));

    int animType = ImageAnimation::ANIM_NONE;
    if (Has(element, "anim")) {
        std::string anim = Attr(element, "anim");
        if (SameIgnoringCase(anim, "none"))
            animType = ImageAnimation::ANIM_NONE;
        else if (SameIgnoringCase(anim, "once"))
            animType = ImageAnimation::ANIM_ONCE;
        else if (SameIgnoringCase(anim, "pingpong"))
            animType = ImageAnimation::ANIM_PINGPONG;
        else if (SameIgnoringCase(anim, "loop"))
            animType = ImageAnimation::ANIM_LOOP;
        else
            return Fail("Invalid animation type.");
    }
    res->mAnimInfo.mAnimType = animType;

    // Delays and frame map are read only for an animated image; with type "none" those attributes
    // have no effect.
    if (animType != ImageAnimation::ANIM_NONE) {
        int beginDelay = 0;
        int endDelay = 0;
        if (Has(element, "framedelay"))
            res->mAnimInfo.mFrameDelay = ClampDelay(ReadInt(Attr(element, "framedelay").c_str()));
        if (Has(element, "begindelay"))
            beginDelay = ClampDelay(ReadInt(Attr(element, "begindelay").c_str()));
        if (Has(element, "enddelay"))
            endDelay = ClampDelay(ReadInt(Attr(element, "enddelay").c_str()));
        if (Has(element, "perframedelay")) {
            ReadIntVector(res->mAnimInfo.mPerFrameDelay, Attr(element, "perframedelay"));
            for (int32_t& delay : res->mAnimInfo.mPerFrameDelay)
                delay = ClampDelay(delay);
        }
        if (Has(element, "framemap"))
            ReadIntVector(res->mAnimInfo.mFrameMap, Attr(element, "framemap"));
        // The longer side of the grid gives the cel count: 1 row by 8 columns makes 8 cels. Rows
        // and columns come straight from the manifest, hence the upper bound.
        int cels = std::min(std::max(res->mRows, res->mCols), kMaxAnimCels);
        res->mAnimInfo.Compute(cels, beginDelay, endDelay);
    }
    return true;
}

bool ResourceManager::ParseSoundResource(XMLElement* element)
{
    SoundRes* res = new SoundRes();
    if (!ParseCommonResource(element, res, mSoundMap)) {
        delete res;
        return false;
    }
    if (Has(element, "volume")) {
        double volume;
        // Text that does not start with a number leaves the record's initial volume in place.
        if (sscanf(Attr(element, "volume").c_str(), "%lf", &volume) == 1)
            res->mVolume = volume;
    }
    if (Has(element, "pan"))
        res->mPan = ReadInt(Attr(element, "pan").c_str());
    return true;
}

bool ResourceManager::ParseFontResource(XMLElement* element)
{
    FontRes* res = new FontRes();
    if (!ParseCommonResource(element, res, mFontMap)) {
        delete res;
        return false;
    }
    if (Has(element, "image"))
        res->mImagePath = Attr(element, "image");
    if (Has(element, "tags"))
        res->mTags = Attr(element, "tags");

    // The prefix is still there to test because '!' paths get no default folder: "!sys:Serif"
    // leaves "Serif" as the path. The map key was fixed before this and does not change.
    if (res->mPath.compare(0, 5, "!sys:") == 0) {
        res->mSysFont = true;
        res->mPath = res->mPath.substr(5);
        if (!Has(element, "size"))
            return Fail("SysFont needs point size");
        res->mSize = ReadInt(Attr(element, "size").c_str());
        // Text without digits reads as 0, so this refuses it along with zero and negative sizes.
        if (res->mSize < 1)
            return Fail("SysFont needs point size");
        res->mBold = Has(element, "bold");
        res->mItalic = Has(element, "italic");
        res->mShadow = Has(element, "shadow");
        res->mUnderline = Has(element, "underline");
    } else {
        res->mSysFont = false;
    }
    return true;
}

// The new defaults apply to the resources that follow, in later groups too, since a new group does
// not reset them. With path "images" or "images/" a resource path "logo" becomes "images/logo".
// The id prefix is joined with no separator, so "IMG_" and "LOGO" give "IMG_LOGO".
bool ResourceManager::ParseSetDefaults(XMLElement* element)
{
    if (Has(element, "path")) {
        // An empty value means no prefix, not the root of the disk.
        const std::string path = WithoutTrailingSlash(Attr(element, "path"));
        mDefaultPath = path.empty() ? "" : path + "/";
    }
    if (Has(element, "idprefix"))
        mDefaultIdPrefix = WithoutTrailingSlash(Attr(element, "idprefix"));
    return true;
}

// A document that ends while a group or the manifest is open was cut short: its
// later resources would be missing without a word.
bool ResourceManager::EndedEarly()
{
    // A parser that failed has its own message, which the manifest loop reports later; reporting
    // here first would hide it, as only the first text is kept.
    if (!mXMLParser->HasFailed())
        Fail("Unexpected End of File");
    return false;
}

// Reads the elements of one group up to the group's end element. The first bad element stops the
// whole parse.
bool ResourceManager::ParseResources()
{
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element))
            return EndedEarly();
        if (element.mType == XMLElement::TYPE_START) {
            bool ok;
            if (element.mValue == "Image")
                ok = ParseImageResource(&element);
            else if (element.mValue == "Sound")
                ok = ParseSoundResource(&element);
            else if (element.mValue == "Font")
                ok = ParseFontResource(&element);
            else if (element.mValue == "SetDefaults")
                ok = ParseSetDefaults(&element);
            else
                return Fail("Invalid Section '" + element.mValue + "'");
            if (!ok)
                return false;
            XMLElement end;
            // A resource carries everything in its attributes, so the very next element must be
            // its end. Taking it here also means that an end seen by the outer loop closes the
            // group.
            if (!mXMLParser->NextElement(&end))
                return EndedEarly();
            if (end.mType != XMLElement::TYPE_END)
                return Fail("Unexpected element found.");
        } else if (element.mType == XMLElement::TYPE_TEXT) {
            return Fail("Element Not Expected '" + element.mValue + "'");
        } else if (element.mType == XMLElement::TYPE_END) {
            return true;
        }
    }
}

// Reads the groups below the root, whose start element the caller has already taken. It also
// deletes the parser, on failure as well as success, so it must run once for each parser attached.
bool ResourceManager::ParseResourceManifest()
{
    XMLElement element;
    bool rootClosed = false;
    while (!mXMLParser->HasFailed() && mXMLParser->NextElement(&element)) {
        if (element.mType == XMLElement::TYPE_END) {
            // The groups' own end elements are consumed in ParseResources, so one that arrives
            // here belongs to the root.
            rootClosed = true;
        } else if (element.mType == XMLElement::TYPE_START) {
            if (element.mValue != "Resources") {
                Fail("Invalid Section '" + element.mValue + "'");
                break;
            }
            mCurResGroup = Attr(&element, "id");
            // A group id met again goes on filling the list it already has.
            mCurResGroupList = &mResGroupMap[mCurResGroup];
            if (mCurResGroup.empty()) {
                Fail("No id specified.");
                break;
            }
            if (!ParseResources())
                break;
        } else if (element.mType == XMLElement::TYPE_TEXT) {
            Fail("Element Not Expected '" + element.mValue + "'");
            break;
        }
    }

    // Has no effect on the text if a failure was already recorded.
    if (mXMLParser->HasFailed())
        Fail(mXMLParser->GetErrorText());
    else if (!rootClosed)
        EndedEarly();
    // Deleted only after the last report, because Fail asks the parser for its line and file name.
    delete mXMLParser;
    mXMLParser = nullptr;
    return !mHasFailed;
}

bool ResourceManager::ParseResourcesFile(const std::string& fileName)
{
    // A parser that could not open its file has no line or name to report.
    XMLParser* parser = new XMLParser();
    if (!parser->OpenFile(fileName))
        Fail("Resource file not found: " + fileName);
    mXMLParser = parser;

    XMLElement element;
    if (!mXMLParser->HasFailed()) {
        // Skips whatever comes before the first start element, which has to be the root.
        for (;;) {
            if (!mXMLParser->NextElement(&element)) {
                if (mXMLParser->HasFailed())
                    Fail(mXMLParser->GetErrorText());
                else
                    Fail("Expecting ResourceManifest tag");
                break;
            }
            if (element.mType == XMLElement::TYPE_START) {
                if (element.mValue != "ResourceManifest")
                    Fail("Expecting ResourceManifest tag");
                break;
            }
        }
    }
    // Runs even after a failure above: it frees the parser, and the recorded failure makes it
    // return false.
    return ParseResourceManifest();
}

} // namespace Lumo
