// The parameter readers of the scene commands and the "Scene error" box.
#include "game/scenes/UCD.h"
#include "game/scenes/UCDCommandArgs.h"

#include "base/Common.h"

namespace Lumo {

namespace {

// Splits a command's text into words and reads them as names, integers or reals. The CommandArgs
// constructor does the split once, and the readers then pick words by index, with the first
// parameter at 1. Numbers go through ParamToInt and ParamToDouble, which report bad text through
// SceneError and hand back 0, so the caller carries on with 0; Name returns false instead, so the
// caller can stop. The "Or" readers take a fallback for an absent parameter without raising a box.
const char kMissingInt[] = "Some command was not supplied with the necessary parameter.";
const char kMissingReal[] = "Some command was not supplied with the necessary parameter";

// Catches "-", "." and "-.", which pass the character filters of both number readers.
bool HasDigit(const std::string& text)
{
    for (char c : text)
        if (c >= '0' && c <= '9')
            return true;
    return false;
}

} // namespace

// Gives a reference into the player's own array, so writes change the scene. mSpeaker is used as
// it stands and must already be a valid index.
SceneCharacter& Speaker(UCD& player)
{
    return player.mCharacters[player.mSpeaker];
}

int UCD::ParamToInt(const std::string& param)
{
    if (param.empty()) {
        SceneError(kMissingInt);
        return 0;
    }
    for (char c : param)
        if (!((c >= '0' && c <= '9') || c == '-')) {
            SceneError("Parameter should be integer.");
            return 0;
        }
    // Only digits and minus signs got here; "5-3" or a lone "-" still is no number.
    int32_t value = 0;
    if (!HasDigit(param) || !StringToInt(param, &value)) {
        SceneError("Parameter should be integer.");
        return 0;
    }
    return value;
}

double UCD::ParamToDouble(const std::string& param)
{
    if (param.empty()) {
        SceneError(kMissingReal);
        return 0.0;
    }
    // Exponents and plus signs are refused here: "1e3" stops at the 'e'.
    for (char c : param)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) {
            SceneError("Parameter should be double.");
            return 0.0;
        }
    double value = 0.0;
    if (!HasDigit(param) || !StringToDouble(param, &value)) {
        SceneError("Parameter should be double.");
        return 0.0;
    }
    return value;
}

std::string CommandRest(const std::string& text, size_t wordLength)
{
    // Steps over the one separator and keeps inner spaces: "out big bob]" with wordLength 3 gives
    // "big bob".
    size_t start = wordLength + 1;
    size_t end = text.size();
    if (end > 0 && text[end - 1] == ']')
        end--;
    return start < end ? text.substr(start, end - start) : std::string();
}

CommandArgs::CommandArgs(UCD& player, const std::string& text, size_t wordLength) : mPlayer(player)
{
    std::string word;
    // Starts on the separator, so an empty word lands at index 0: "swap bob 2]" with wordLength 4
    // becomes "", "bob", "2". A doubled space likewise adds an empty word and shifts the later
    // ones.
    for (size_t i = wordLength < text.size() ? wordLength : text.size(); i < text.size(); i++) {
        char c = text[i];
        if (c == ' ' || c == ']') {
            mWords.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        mWords.push_back(word);
}

bool CommandArgs::Name(size_t index, std::string* out) const
{
    if (!Has(index) || mWords[index].empty()) {
        mPlayer.SceneError(kMissingInt);
        return false;
    }
    *out = mWords[index];
    return true;
}

std::string CommandArgs::WordOr(size_t index, const std::string& fallback) const
{
    return Has(index) ? mWords[index] : fallback;
}

int CommandArgs::Int(size_t index) const
{
    return mPlayer.ParamToInt(Has(index) ? mWords[index] : std::string());
}

int CommandArgs::IntOr(size_t index, int fallback) const
{
    // The fallback covers an absent word alone; a malformed one still raises the box and reads as
    // 0.
    return Has(index) ? mPlayer.ParamToInt(mWords[index]) : fallback;
}

double CommandArgs::Real(size_t index) const
{
    return mPlayer.ParamToDouble(Has(index) ? mWords[index] : std::string());
}

double CommandArgs::RealOr(size_t index, double fallback) const
{
    return Has(index) ? mPlayer.ParamToDouble(mWords[index]) : fallback;
}

} // namespace Lumo
