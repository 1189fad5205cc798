// The scene script's commands: how a bracketed command is recognised, and the
// commands of flow, waiting and the speaker's text.
#include "game/scenes/UCD.h"
#include "game/scenes/UCDCommandArgs.h"

#include "base/Common.h"
#include "game/GameApp.h"

#include <cstdio>
#include <set>

namespace Lumo {

namespace {

// The int, real and text tables all have this size, so one bounds check serves the "i", "f" and
// "s" commands.
const int kVariableCount = UCD::kVarCount;

// A text shorter than the word compares as different, so callers may test any length, the empty
// text included.
bool StartsWith(const std::string& text, const char* word)
{
    return text.compare(0, std::char_traits<char>::length(word), word) == 0;
}

// Tabs, bells and commas become spaces; runs of spaces become one.
std::string PrepareCommand(const std::string& command)
{
    std::string text;
    text.reserve(command.size());
    for (char c : command) {
        if (c == '\t' || c == '\a' || c == ',')
            c = ' ';
        // A leading space survives once, because the text is still empty when it arrives. "[color
        // 10,\t20]" becomes "color 10 20]", but "[ wait]" keeps its space and is then taken for a
        // face label, not a command.
        if (c == ' ' && !text.empty() && text.back() == ' ')
            continue;
        text += c;
    }
    return text;
}

// Takes off one closing bracket at most; a text without one, or an empty text, comes back
// unchanged.
std::string WithoutBracket(const std::string& text)
{
    return !text.empty() && text.back() == ']' ? text.substr(0, text.size() - 1) : text;
}

// A real number as "%f" prints it, without its trailing zeros.
std::string RealText(double value)
{
    // The largest double prints as 309 digits, a point and six decimals, so 512 bytes hold every
    // value without cutting.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    std::string text = buffer;
    // Stops at the first character that is not a zero, the decimal point included: 2.5 prints as
    // "2.500000" and becomes "2.5", while 3 becomes "3.". The point also protects the zeros of a
    // number such as 100.
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    return text;
}

// An index into the printed-value tables; a box names one outside them.
bool VariableIndex(UCD& player, const std::string& param, const char* command, int* index)
{
    *index = player.ParamToInt(param);
    // A malformed number has already had its own box and reads as 0, so it passes here and entry 0
    // is printed.
    if (*index >= 0 && *index < kVariableCount)
        return true;
    player.SceneError(FormatString("Index %d of the [%s] command is outside 0 to %d.", *index, command, kVariableCount - 1));
    return false;
}

// Moves the reading to the "[" of a label anywhere in the script, ahead or behind. An unknown
// label changes nothing, and the reading goes on after the goto.
void Goto(UCD& player, const std::string& label)
{
    // The last match in the script wins, and only the beginning has to agree: "[goto end]" looks
    // for "[end", which "[ending]" and "[endif]" meet too. The goto does not find itself, since
    // its own bracket is followed by "goto".
    size_t at = player.mScript.rfind("[" + label);
    // A label at the very start of the script, position 0, is not accepted as a target.
    if (at != std::string::npos && at >= 1)
        player.mReadPos = (int)at;
}

// Runs the lines up to the "[endif]" when the last answer equals the value exactly, otherwise
// jumps past them. The answer may come from a check_file as well, so "[check_file x][if yes]"
// branches on the file being there.
void If(UCD& player, const std::string& value)
{
    if (player.mAnswer == value)
        return;
    // A reading position past the end, or a negative one turned huge by the cast, is brought back
    // to the script's end before the search.
    size_t from = (size_t)player.mReadPos < player.mScript.size() ? (size_t)player.mReadPos : player.mScript.size();
    // The first "[endif]" after the reading position ends the skip, with no counting of nested
    // ifs: a skipped outer block resumes after the inner block's closer.
    size_t at = player.mScript.find("[endif]", from);
    if (at == std::string::npos) {
        player.SceneError("An 'if' does not have a coresponding 'endif'.");
        player.mReadPos = (int)player.mScript.size();
        return;
    }
    // 7 is the length of "[endif]", so the reading resumes right behind its bracket.
    player.mReadPos = (int)(at + 7);
}

// Only records the wait and returns. The length, the game time it starts at and the state belong
// together: a stale start time would make the wait end too early. "pause" and "wait" with a number
// differ only in the state name they pass.
void StartWait(UCD& player, int length, const char* state)
{
    player.mPauseLength = length;
    player.mTick = player.Now();
    player.mState = state;
}

// Names are compared exactly. Of several characters with the same name the last declared one
// speaks, and an unknown name leaves the speaker as it was.
void Choose(UCD& player, const std::string& name)
{
    for (int i = 0; i < player.mCharacterCount; i++)
        if (player.mCharacters[i].mName == name)
            player.mSpeaker = i;
}

// Clamps a colour part to 0 to 255, so 300 gives 255 and -5 gives 0.
int ColorPart(int value)
{
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

// Arguments are red, green, blue and alpha, and a part left out keeps its value. "[color 300 20]"
// sets red to 255 and green to 20, keeps blue and makes the text opaque.
void SpeakerColor(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 5);
    int* color = Speaker(player).mTextColor;
    if (args.Has(1)) {
        color[0] = ColorPart(args.Int(1));
        // Giving a red part resets alpha to opaque. This has to come before the fourth argument is
        // read below, whose fallback is the alpha stored here.
        color[3] = 255;
    }
    color[1] = ColorPart(args.IntOr(2, color[1]));
    color[2] = ColorPart(args.IntOr(3, color[2]));
    color[3] = ColorPart(args.IntOr(4, color[3]));
}

// Arguments are the text's x, y and width; each one left out keeps the speaker's present value.
void SpeakerFrame(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 5);
    SceneCharacter& speaker = Speaker(player);
    speaker.mTextX = args.IntOr(1, speaker.mTextX);
    speaker.mTextY = args.IntOr(2, speaker.mTextY);
    speaker.mTextWidth = args.IntOr(3, speaker.mTextWidth);
}

// The result goes into the answer, where a following "if" reads it, and replaces whatever answer
// was there. Without an app the file counts as absent.
void CheckFile(UCD& player, const std::string& path)
{
    player.mAnswer = player.mApp && player.mApp->FileExists(path) ? "yes" : "no";
}

// The commands written out whole, closing bracket included; true when one matched.
bool ExecuteExact(UCD& player, const std::string& text)
{
    SceneCharacter& speaker = Speaker(player);
    // Besides emptying the text, "new" puts the typing interval back to 15 ms, so a "typing"
    // command lasts only until the next "new".
    if (text == "new]") {
        speaker.mText.clear();
        player.mTypeInterval = 15;
    } else if (text == "slow]") {
        player.mFast = false;
        player.mSkip = false;
    } else if (text == "wait]") {
        player.mState = "Waiting";
    } else if (text == "wait_hacked]") {
        // With typing interval 0 there is no wait, but the command still counts as handled and
        // ends the dispatch.
        if (player.mTypeInterval != 0)
            player.mState = "Waiting";
    } else if (text == "ask]") {
        player.mState = "Asking";
    } else if (text == "drop]") {
        // Lowering the count removes the picture added last; the check keeps it from going below
        // zero when none is left.
        if (player.mImageCount > 0)
            player.mImageCount--;
    } else if (text == "drop_btn]") {
        if (player.mButtonCount > 0)
            player.mButtonCount--;
    } else if (text == "clear_all]") {
        // Pictures and buttons go; characters, their text and the speaker stay.
        player.mImageCount = 0;
        player.mButtonCount = 0;
    } else if (text == "playtime]") {
        player.mState = "Playtime";
    } else if (text == "pause_quest]") {
        player.mPauseQuest = true;
    } else if (text == "dont_pause_quest]") {
        player.mPauseQuest = false;
    } else if (text == "ignore_clicks]") {
        player.mIgnoreClicks = true;
    } else if (text == "dont_ignore_clicks]") {
        player.mIgnoreClicks = false;
    } else if (text == "show_hud_icon]") {
        SceneCommands::ShowHudIcon(player, true);
    } else if (text == "hide_hud_icon]") {
        SceneCommands::ShowHudIcon(player, false);
    } else {
        return false;
    }
    return true;
}

// The printed values and the line break: "i ", "f ", "s " and "e ".
bool ExecutePrint(UCD& player, const std::string& text)
{
    // Values are appended whole to the speaker's text. The space is part of each word, which keeps
    // "in", "il" and "img" from matching "i ", and means a line break has to be written "[e ]". A
    // refused index prints nothing but still counts as handled.
    SceneCharacter& speaker = Speaker(player);
    int index = 0;
    if (StartsWith(text, "i ")) {
        if (VariableIndex(player, CommandRest(text, 1), "i", &index))
            speaker.mText += std::to_string(player.mIntVars[index]);
    } else if (StartsWith(text, "f ")) {
        if (VariableIndex(player, CommandRest(text, 1), "f", &index))
            speaker.mText += RealText(player.mRealVars[index]);
    } else if (StartsWith(text, "s ")) {
        if (VariableIndex(player, CommandRest(text, 1), "s", &index))
            speaker.mText += player.mTextVars[index];
    } else if (StartsWith(text, "e ")) {
        speaker.mText += "\r\n";
    } else {
        return false;
    }
    return true;
}

void ExecuteAudio(UCD& player, const std::string& text)
{
    if (StartsWith(text, "l_music"))
        SceneCommands::LoadMusic(player, text);
    else if (StartsWith(text, "p_music"))
        SceneCommands::PlayMusic(player, text);
    else if (StartsWith(text, "l_sound"))
        SceneCommands::LoadSound(player, text);
    else if (StartsWith(text, "p_sound"))
        SceneCommands::PlaySound(player, text);
    else if (StartsWith(text, "no_music"))
        SceneCommands::StopMusic(player);
    else if (StartsWith(text, "no_sound"))
        SceneCommands::StopSound(player, text);
}

// The capitalised words, which no misspelling check covers.
constexpr const char* kPrintScreenWord = "PrtScr";
constexpr const char* kDeskItemWord = "SBG";

// Each pair holds the command word and the kind stored in mFadeKind when it runs.
const char* const kScreenFades[][2] = {
    {"FFW", "from_white"}, {"FTW", "to_white"},   {"FFB", "from_black"},       {"FTB", "to_black"},
    {"FFN", "from_nothing"}, {"FTN", "to_nothing"}, {"FRN", "frames_to_nothing"},
};

bool ScreenFade(UCD& player, const std::string& text)
{
    for (const auto& fade : kScreenFades)
        if (StartsWith(text, fade[0])) {
            double duration = player.ParamToDouble(CommandRest(text, 3));
            // A zero or negative duration, or one that could not be read, becomes 0, so the stored
            // duration is never negative.
            player.mFadeDuration = duration > 0.0 ? duration : 0.0;
            // Starting from zero progress lets a new fade replace one that is still running.
            player.mFadeProgress = 0.0;
            player.mFadeKind = fade[1];
            return true;
        }
    return false;
}

// The words a command is recognised by: those written out whole, closing
// bracket included, and those that begin a command with the length the text
// must reach (the dispatch's tests below, under the same length gates).
const char* const kExact[] = {"new]",          "slow]",           "wait]",          "wait_hacked]",
                              "ask]",          "drop]",           "drop_btn]",      "clear_all]",
                              "playtime]",     "pause_quest]",    "dont_pause_quest]",
                              "ignore_clicks]", "dont_ignore_clicks]", "show_hud_icon]",
                              "hide_hud_icon]", "endif]"};
// The minimum counts the prepared text with its closing bracket, and 0 means the word alone
// decides. Both must follow the tests in Execute: a lowercase command added there but not here or
// in kExact is reported as unknown, and CommandWords does not list it.
struct Gated {
    const char* word;
    size_t minimum;
};
const Gated kGated[] = {
    {"check_file", 11}, {"drag_page", 10}, {"drop_page", 10}, {"wait_snd", 8}, {"typing", 6}, {"choose", 6},
    {"window", 6},      {"pause", 6},      {"color", 6},      {"frame", 6},    {"slide", 6},  {"wait", 5},
    {"temp", 5},        {"load", 5},       {"goto", 5},       {"swap", 5},     {"move", 5},   {"drop", 5},
    {"char", 5},        {"anim", 5},       {"fade", 5},       {"bkg", 4},      {"img", 4},    {"im0", 4},
    {"btn", 4},         {"out", 4},        {"snd", 4},        {"if", 3},       {"il", 3},     {"in", 3},
    {"i ", 0},          {"f ", 0},         {"s ", 0},         {"e ", 0},       {"l_music", 0}, {"p_music", 0},
    {"l_sound", 0},     {"p_sound", 0},    {"no_music", 0},   {"no_sound", 0},
};

// Whether a text that starts like a command word meets one of the dispatch's
// tests below, or is the closer of an "if".
bool IsSceneCommand(const std::string& text)
{
    // "endif]" is known only through this list: it does nothing when reached, and being listed
    // keeps it from being reported as a misspelling.
    for (const char* word : kExact)
        if (text == word)
            return true;
    // A prefix is enough, so only words that begin with no known command are caught: "wiat 100]"
    // is unknown, while "waits 100]" passes as "wait".
    for (const Gated& gated : kGated)
        if (text.size() >= gated.minimum && StartsWith(text, gated.word))
            return true;
    return false;
}

} // namespace

std::vector<std::string> UCD::CommandWords()
{
    // The set sorts the words and drops repeats such as "wait" and "drop", which stand in both
    // tables.
    std::set<std::string> words{kPrintScreenWord, kDeskItemWord};
    for (const char* word : kExact)
        words.insert(std::string(word, std::char_traits<char>::length(word) - 1));
    for (const Gated& gated : kGated) {
        std::string word = gated.word;
        // The print words carry a space in the table, so "i " is listed as "i".
        if (word.back() == ' ')
            word.pop_back();
        words.insert(word);
    }
    for (const auto& fade : kScreenFades)
        words.insert(fade[0]);
    return std::vector<std::string>(words.begin(), words.end());
}

// The tests run in a fixed order, each group gated by the text's length; a
// command that stops ends the dispatch, the others let the later tests run.
void UCD::Execute(std::string command)
{
    const std::string text = PrepareCommand(command);
    const size_t length = text.size();

    // A word no test below knows does nothing: a misspelling the author is told of.
    if (length > 0 && ((text[0] >= 'a' && text[0] <= 'z') || text[0] == '_') && !IsSceneCommand(text))
        SceneError("Unknown scene command [" + text);

    // A face label: anything that does not start like a command word.
    if (length > 0 && !((text[0] >= 'a' && text[0] <= 'z') || text[0] == '_')) {
        // No return follows, because "PrtScr", "SBG" and the screen fades do not start with a
        // lowercase letter either. They pass through here first and are recognised further down.
        Speaker(*this).mFace = WithoutBracket(text);
        mTypedCount = 0;
    }

    // The whole words go before the prefixes, so that "wait]" waits without a length and "drop]"
    // takes the last picture, instead of being read as "wait" or "drop" with an empty argument.
    if (ExecuteExact(*this, text))
        return;

    if (length > 10 && StartsWith(text, "check_file"))
        CheckFile(*this, CommandRest(text, 10));

    if (length > 9) {
        if (StartsWith(text, "drag_page"))
            SceneCommands::DragPage(*this, text);
        else if (StartsWith(text, "drop_page"))
            SceneCommands::DropPage(*this);
    }

    // Tested ahead of the plain "wait", which is also a prefix of this word. The number is read so
    // that a malformed one gets its message, but the state set here carries no length.
    if (length >= 8 && StartsWith(text, "wait_snd")) {
        ParamToInt(CommandRest(text, 8));
        mState = "WaitSample";
        return;
    }

    if (length >= 6) {
        if (StartsWith(text, "typing")) {
            mTypeInterval = ParamToInt(CommandRest(text, 6));
            return;
        }
        if (StartsWith(text, "choose")) {
            Choose(*this, CommandRest(text, 6));
            return;
        }
        if (StartsWith(text, "window")) {
            SceneCommands::SetPassRect(*this, text);
            return;
        }
        if (StartsWith(text, kPrintScreenWord))
            SceneCommands::PrintScreen(*this);
    }

    if (length > 5) {
        if (StartsWith(text, "pause")) {
            StartWait(*this, ParamToInt(CommandRest(text, 5)), "Pause");
            return;
        }
        if (StartsWith(text, "color")) {
            SpeakerColor(*this, text);
            return;
        }
        if (StartsWith(text, "frame")) {
            SpeakerFrame(*this, text);
            return;
        }
        if (StartsWith(text, "slide"))
            SceneCommands::Move(*this, text, false);
    }

    if (length > 4) {
        // Also has to come before "wait". It returns even at typing interval 0, when no wait
        // starts, since otherwise the next test would take it for a plain wait.
        if (StartsWith(text, "wait_hacked")) {
            if (mTypeInterval != 0)
                StartWait(*this, ParamToInt(CommandRest(text, 11)), "WaitPause");
            return;
        }
        if (StartsWith(text, "wait")) {
            StartWait(*this, ParamToInt(CommandRest(text, 4)), "WaitPause");
            return;
        }
        if (StartsWith(text, "temp"))
            SceneCommands::MarkTemporary(*this, CommandRest(text, 4));
        if (StartsWith(text, "load"))
            GetImage(CommandRest(text, 4));
        if (StartsWith(text, "goto"))
            Goto(*this, CommandRest(text, 4));
        if (StartsWith(text, "swap"))
            SceneCommands::TurnAround(*this, text);
        if (StartsWith(text, "move"))
            SceneCommands::Move(*this, text, true);
        if (StartsWith(text, "drop"))
            SceneCommands::DropImages(*this, CommandRest(text, 4));
        if (StartsWith(text, "char")) {
            SceneCommands::DeclareCharacter(*this, text);
            return;
        }
        if (StartsWith(text, "anim")) {
            SceneCommands::AddMood(*this, text);
            return;
        }
        if (StartsWith(text, "fade")) {
            SceneCommands::Fade(*this, text);
            return;
        }
    }

    if (length > 3) {
        if (ScreenFade(*this, text))
            return;
        if (StartsWith(text, kDeskItemWord)) {
            SceneCommands::StartDeskItem(*this);
            return;
        }
        if (StartsWith(text, "bkg")) {
            SceneCommands::AddBackground(*this, text);
            return;
        }
        if (StartsWith(text, "img")) {
            SceneCommands::AddImage(*this, text, 1.0);
            return;
        }
        if (StartsWith(text, "im0")) {
            SceneCommands::AddImage(*this, text, 0.0);
            return;
        }
        if (StartsWith(text, "btn")) {
            SceneCommands::AddButton(*this, text);
            return;
        }
        if (StartsWith(text, "out"))
            SceneCommands::WalkOut(*this, CommandRest(text, 3));
        if (StartsWith(text, "snd"))
            SceneCommands::OneShotSound(*this, CommandRest(text, 3));
    }

    if (length >= 3 && StartsWith(text, "if")) {
        If(*this, CommandRest(text, 2));
        return;
    }

    if (length > 2) {
        if (StartsWith(text, "il"))
            Speaker(*this).mLineSpacing = ParamToInt(CommandRest(text, 2));
        if (StartsWith(text, "in"))
            SceneCommands::WalkIn(*this, CommandRest(text, 2));
    }

    // Print words and audio words have no length gate, so they come last; the audio words are
    // tried only when no print word matched.
    if (!ExecutePrint(*this, text))
        ExecuteAudio(*this, text);
}

} // namespace Lumo
