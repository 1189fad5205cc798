// The quest's expression evaluator: brace expressions of the scripts, turned
// into postfix when a script is loaded and evaluated on a stack of doubles;
// keeps the script variables and user functions until the quest is reset.
#pragma once

#include <string>

namespace Lumo {

class Quest;

class KeLoEvaluator {
public:
    KeLoEvaluator();

    // Remembers the quest and forgets the variables and user functions.
    void Reset(Quest* quest);
    // The postfix form of one brace group's text (without its braces), as the
    // preprocessor stores it between the braces.
    std::string ToPostfix(const std::string& text);
    // The value of a postfix text as the preprocessor stores it, in single
    // precision; 0 when the stack holds no value.
    float Evaluate(const std::string& text);

private:
    Quest* mQuest = nullptr;
};

} // namespace Lumo
