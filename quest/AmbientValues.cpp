// Value lists, the pan curve and the INI reading of ambient sounds.
#include "quest/AmbientValues.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "platform/system/profile.h"
#include "platform/system/text_rules.h"

#include <cmath>

namespace Lumo {

namespace {

constexpr size_t kNameListSize = 1024;
constexpr size_t kValueSize = 256;
constexpr size_t kImagesPosition = 14; // right after "environmental\"

} // namespace

bool ParseValueList(const std::string& text, std::vector<SoundRange>& out)
{
    out.clear();
    bool ok = !text.empty();
    std::string item;
    double number = 0.0;
    float min = 0.0f;
    bool ranged = false;
    // The loop runs one step past the end, where a made-up comma closes the last item. For "2/10"
    // the '/' at index 1 stores min 2, and the step at index 4 pushes (2, 10).
    for (size_t i = 0; i <= text.size(); i++) {
        char c = i < text.size() ? text[i] : ',';
        if (c == ',') {
            if (!StringToDouble(item, &number))
                ok = false;
            float max = float(number);
            out.push_back(SoundRange(ranged ? min : max, max));
            item.clear();
            ranged = false;
            // A comma that ends the text has closed its item already; without this break, "1,2,"
            // would gain a third, empty item and fail.
            if (i + 1 == text.size())
                break;
        } else if (c == '/') {
            if (!StringToDouble(item, &number))
                ok = false;
            min = float(number);
            ranged = true;
            item.clear();
        } else {
            item += c;
        }
    }
    return ok;
}

float PickInRange(float min, float max)
{
    // Equal ends make no Rand call, so a fixed value leaves the random sequence where it was;
    // PickFromList likewise draws no index for a one-item list.
    if (min == max)
        return min;
    return min + Rand(max - min);
}

float PickFromList(const std::vector<SoundRange>& list)
{
    if (list.empty())
        return 0.0f;
    const SoundRange& range = list.size() == 1 ? list[0] : list[size_t(Rand(int32_t(list.size())))];
    return PickInRange(range.first, range.second);
}

void SetValueList(std::vector<SoundRange>& list, float value)
{
    list.assign(1, SoundRange(value, value));
}

int PanToDirectSound(float pan)
{
    // Past the ends (a description may say 2) the curve has no value: the
    // pan is all the way to that side.
    if (pan == 0.0f || std::isnan(pan))
        return 0;
    if (pan >= 1.0f)
        return 10000;
    if (pan <= -1.0f)
        return -10000;
    // The early returns leave pan strictly between -1 and 1 here, so the divisor stays above zero.
    // For 0.5, 10 * ln(2) is 6.931, which becomes 693; for 0.99999 the level is about 115 and is
    // capped to 100, giving 10000.
    double level = 10.0 * std::log(1.0 / (1.0 - std::fabs(double(pan))));
    if (level > 100.0)
        level = 100.0;
    int magnitude = int(std::lround(100.0 * level));
    return pan < 0.0f ? -magnitude : magnitude;
}

void SplitNullList(const char* list, size_t size, std::vector<std::string>& out)
{
    out.clear();
    size_t i = 0;
    while (i < size && list[i] != '\0') {
        size_t start = i;
        while (i < size && list[i] != '\0')
            i++;
        out.push_back(std::string(list + start, i - start));
        // Steps over the name's NUL; if another NUL follows, the list has ended. A last name cut
        // off by size is still kept.
        i++;
    }
}

bool IniFile::GetSectionNames(std::vector<std::string>& out) const
{
    char buffer[kNameListSize] = {};
    // A null section asks for the names of all sections, each NUL-ended, in the layout
    // SplitNullList reads.
    GetPrivateProfileStringA(nullptr, nullptr, "", buffer, DWORD(sizeof buffer), mPath.c_str());
    SplitNullList(buffer, sizeof buffer, out);
    return !out.empty();
}

bool IniFile::GetKeyNames(const std::string& section, std::vector<std::string>& out) const
{
    char buffer[kNameListSize] = {};
    // With a section but a null key, the call lists that section's key names instead of a value.
    GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer, DWORD(sizeof buffer), mPath.c_str());
    SplitNullList(buffer, sizeof buffer, out);
    return !out.empty();
}

bool IniFile::GetValue(const std::string& section, const std::string& key, std::string& out) const
{
    char buffer[kValueSize] = {};
    DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, DWORD(sizeof buffer),
                                            mPath.c_str());
    // The clamp keeps the copy within 255 characters whatever length is reported. The default is
    // "", so a missing key and an empty value look the same to the caller.
    out.assign(buffer, length < kValueSize ? length : kValueSize - 1);
    return !out.empty();
}

std::string AmbientFileName(const std::string& questFolder)
{
    std::string name;
    if (!questFolder.empty()) {
        // The last character is dropped without a look, so the path must end in its separator. For
        // "quests/forest/" end is 13, the backward search stops at index 6, and the name is the 6
        // characters from 7, "forest".
        size_t end = questFolder.size() - 1;
        size_t start = 0;
        for (size_t i = end; i-- > 0;)
            if (IsSeparator(questFolder[i])) {
                start = i + 1;
                break;
            }
        name = questFolder.substr(start, end - start);
    }
    std::string file = "environmental\\" + name + ".ini";
    size_t images = file.find("images/");
    if (images == std::string::npos)
        images = file.find("images\\");
    if (images == kImagesPosition)
        file.erase(images, 7);
    return file;
}

} // namespace Lumo
