// The configuration pass over config.xml and the texts pass over local.xml.
// The plain keys are the lists of GameConfig.h; here the families that fill
// the game object's tables (titles, slots, desk items, the desk camera path)
// and the keys that set its own fields.
#include "game/GameApp.h"

#include "app/Common.h"
#include "game/config/ConfigKeys.h"
#include "graphics/DDImage.h"
#include "platform/user/win32_user.h"
#include "resources/XMLParser.h"

namespace Lumo {

namespace {

// Numbering in the files starts at 3, so a title's table entry is its number minus 3: Title3 fills
// entry 0 and Title130, the last one accepted, fills entry 127.
constexpr int kFirstTitle = 3;
constexpr int kLastTitle = kFirstTitle + kTitleCapacity - 1;
constexpr int kDesktopTimeCount = 5;

int IntAttribute(const XMLElement& element, const char* name)
{
    // Starts at 0, so an attribute from which StringToInt stores nothing reads as 0.
    int32_t value = 0;
    StringToInt(AttributeText(element, name), &value);
    return value;
}

double DoubleAttribute(const XMLElement& element, const char* name)
{
    double value = 0.0;
    StringToDouble(AttributeText(element, name), &value);
    return value;
}

// Text keys outside the lists: the game object's own fields.
void ReadGameText(GameApp& app, const std::string& path, const std::string& text)
{
    if (path == "Common/debug_mode") {
        // Only the exact text "true" turns the mode on; any other text turns it off and takes the
        // debug keys with it. Turning it on leaves mDebugKeys as it was.
        app.mDebugMode = text == "true";
        if (!app.mDebugMode)
            app.mDebugKeys = false;
    } else if (path == "Common/save_switches") {
        app.mSaveSwitches = text == "true";
    } else if (path == "Common/Local") {
        app.mLocalName = text;
    } else if (path == "Desktop/ItemsCount") {
        int32_t count = 0;
        StringToInt(text, &count);
        app.mDesktopItemCount = count;
    } else if (path == "Desktop/DSpeed") {
        StringToDouble(text, &app.mDesktopSpeed);
    } else {
        // DT0 to DT4 map straight to entries 0 to 4; a negative result means the key belongs to no
        // family here and is dropped.
        int n = FamilyNumber(path, "Desktop/DT", 0, kDesktopTimeCount - 1);
        if (n >= 0)
            StringToDouble(text, &app.mDesktopTimes[n]);
    }
}

void ReadTitle(GameApp& app, const XMLElement& element, int number)
{
    // The caller's range of 3 to 130 is what keeps this index inside mTitles. The count doubles as
    // the next expected index: if Title5 follows Title3, index 2 meets count 1 and the message
    // appears, yet the record still goes to entry 2.
    int index = number - kFirstTitle;
    if (index != app.mTitleCount)
        MessageBoxA(nullptr, "Please keep titles in order", FormatString("Error on title: %d", number).c_str(), MB_OK);
    // Titles out of order still count, but the count never passes the table.
    if (app.mTitleCount < kTitleCapacity)
        app.mTitleCount++;
    TitleRecord& title = app.mTitles[index];
    // Pages count from 1 in the file and from 0 in the record: page 1 is stored as 0, and a value
    // of 0 becomes -1.
    title.mPage = IntAttribute(element, "page") - 1;
    title.mX = IntAttribute(element, "x");
    title.mY = IntAttribute(element, "y");
    title.mW = IntAttribute(element, "w");
    // Two separate attributes whose names differ only in the case of the last letter.
    title.mIl = IntAttribute(element, "il");
    title.mIL = IntAttribute(element, "IL");
}

// The quadratic a t^2 + b t + c through p1, p2 and p3 at t = 1, 2 and 3.
void Quadratic(double p1, double p2, double p3, double* a, double* b, double* c)
{
    *a = (p1 + p3 - 2 * p2) / 2;
    *b = (8 * p2 - 5 * p1 - 3 * p3) / 2;
    *c = 3 * p1 - 3 * p2 + p3;
}

// One camera path for every desk record.
void ReadDesktopPath(GameApp& app, const XMLElement& element)
{
    static const char* const xNames[3] = {"x1", "x2", "x3"};
    static const char* const yNames[3] = {"y1", "y2", "y3"};
    double x[3], y[3];
    for (int i = 0; i < 3; i++) {
        // Scaled before the fit, so the coefficients and the end point share one unit; z1 and z2
        // below are taken unscaled.
        x[i] = DoubleAttribute(element, xNames[i]) / 5.0;
        y[i] = DoubleAttribute(element, yNames[i]) / 5.0;
    }
    DesktopPath path;
    // With x1, x2, x3 of 50, 100, 200 the scaled points are 10, 20, 40, giving a = 5, b = -5, c =
    // 10; at t = 3 that is 45 - 15 + 10 = 40, the end point kept in mEndX.
    Quadratic(x[0], x[1], x[2], &path.mAX, &path.mBX, &path.mCX);
    Quadratic(y[0], y[1], y[2], &path.mAY, &path.mBY, &path.mCY);
    path.mZ1 = DoubleAttribute(element, "z1");
    path.mZ2 = DoubleAttribute(element, "z2");
    path.mEndX = x[2];
    path.mEndY = y[2];
    // LoadConfig clears this flag in every record before the pass, so without a TriPointU element
    // the paths stay invalid. A second such element overwrites them all.
    path.mValid = true;
    for (DesktopPath& record : app.mDesktopPaths)
        record = path;
}

// Start tags outside the lists: the families of numbered elements and the path.
bool ReadGameStartTag(GameApp& app, const XMLElement& element)
{
    const std::string& section = element.mSection;
    const std::string& name = element.mValue;
    int n;
    // The section is tested first, so n is assigned only for a matching section, and each branch
    // uses the number its own test has just found.
    if (section == "Pages" && (n = FamilyNumber(name, "Title", kFirstTitle, kLastTitle)) >= 0) {
        ReadTitle(app, element, n);
    } else if (section == "Gameplay" && (n = FamilyNumber(name, "i_slot", 1, kSlotCapacity)) >= 0) {
        // Slots count from 1 in the file: i_slot1 fills entry 0, i_slot128 entry 127.
        app.mInvSlots[n - 1] = Point(IntAttribute(element, "x"), IntAttribute(element, "y"));
    } else if (section == "Gameplay" && (n = FamilyNumber(name, "h_slot", 1, kSlotCapacity)) >= 0) {
        app.mHintSlots[n - 1] = Point(IntAttribute(element, "x"), IntAttribute(element, "y"));
    } else if (section == "Desktop" && (n = FamilyNumber(name, "Item", 1, kDesktopItemCapacity)) >= 0) {
        DesktopItem& item = app.mDesktopItems[n - 1];
        // The game owns the desk pictures: one given again replaces the old.
        delete item.mImage;
        item.mImage = app.GetImage(AttributeText(element, "image"), true);
        item.mX = IntAttribute(element, "x");
        item.mY = IntAttribute(element, "y");
    } else if (section == "Desktop" && name == "TriPointU") {
        ReadDesktopPath(app, element);
    } else {
        // Tells ExtractXmlData to offer the element to the GameConfig lists instead.
        return false;
    }
    return true;
}

} // namespace

// Needs mXMLParser already open on the configuration. The result is true even after a broken read;
// ReadWhole, which LoadConfig calls next, finds that out.
bool GameApp::ExtractXmlData()
{
    Log("Extracting XML data");
    for (int i = 0; i < kSlotCapacity; i++) {
        mInvSlots[i] = Point();
        mHintSlots[i] = Point();
    }
    // Leaves the unread value -1, since ReadTitle expects the first title, index 0, to equal the
    // count.
    mTitleCount = 0;
    // A time the file doesn't give keeps this small nonzero value.
    for (double& time : mDesktopTimes)
        time = 0.001;
    mDebugMode = false;

    XMLElement element;
    while (mXMLParser && mXMLParser->NextElement(&element)) {
        if (element.mType == XMLElement::TYPE_START) {
            if (!ReadGameStartTag(*this, element))
                ReadConfigStartTag(mConfig, element);
        } else if (element.mType == XMLElement::TYPE_TEXT) {
            // For texts the GameConfig lists come first, the reverse of start tags, so a key they
            // accept never reaches ReadGameText. Here mSection holds the whole path with the key,
            // such as "Common/debug_mode".
            if (!ReadConfigText(mConfig, element.mSection, element.mValue))
                ReadGameText(*this, element.mSection, element.mValue);
        }
    }
    Log("XML data extracted");
    return true;
}

// Adds the words to the title records whose places ExtractXmlData read, matched by number alone;
// mTitleCount is untouched. LoadConfig needs the default name from here before it sets up a first
// start.
bool GameApp::ExtractLocalData()
{
    Log("XML local data extracting");
    XMLElement element;
    while (mXMLParser && mXMLParser->NextElement(&element)) {
        if (element.mType != XMLElement::TYPE_TEXT)
            continue;
        const std::string& path = element.mSection;
        int n;
        if ((n = FamilyNumber(path, "Titles/Title", kFirstTitle, kLastTitle)) >= 0)
            mTitles[n - kFirstTitle].mTitle = element.mValue;
        else if ((n = FamilyNumber(path, "Titles/Text", kFirstTitle, kLastTitle)) >= 0)
            mTitles[n - kFirstTitle].mText = element.mValue;
        else if (path == "Common/default_name")
            mDefaultPlayerName = element.mValue;
        else
            ReadLocalText(mLocalTexts, path, element.mValue);
    }
    Log("XML local data extracted");
    return true;
}

const std::string& GameApp::EmptyNameNote() const
{
    return mLocalTexts.list_empty_name.empty() ? mLocalTexts.list_illegal_name : mLocalTexts.list_empty_name;
}

const std::string& GameApp::FirstNameNote() const
{
    return mLocalTexts.first_illegal_name.empty() ? mLocalTexts.list_illegal_name : mLocalTexts.first_illegal_name;
}

} // namespace Lumo
