// What the configuration tests share: a recorder of the message boxes shown
// while it lives, and the scrambled form of a text as tools/scramble makes it.
#pragma once

#include "game/config/Scramble.h"
#include "platform/user/input_inject.h"

#include <string>
#include <vector>

struct BoxCall {
    std::string text;
    std::string caption;
    UINT flags;
};

// Answers every box with OK and notes what it was asked.
class BoxRecorder {
public:
    std::vector<BoxCall> mCalls;
    BoxRecorder()
    {
        SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT flags) {
            mCalls.push_back({text, caption, flags});
            return IDOK;
        });
    }
    ~BoxRecorder() { SetMessageBoxAnswerer(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
};

inline std::string Scrambled(std::string text)
{
    Lumo::ScrambleBytes(reinterpret_cast<uint8_t*>(&text[0]), text.size(), Lumo::kScrambleKey);
    return text;
}
