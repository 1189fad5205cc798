/*
 * Expands the brace groups of a word in one pass: text outside braces is copied, and each closed
 * group, braces included, is evaluated and written back as a whole number.
 */
#include "quest/script/StatementWords.h"

#include "quest/commands/CommandHelpers.h"
#include "quest/expr/KeLoEvaluator.h"

#include <cstdio>

namespace Lumo {

void ExpandBracedWord(KeLoEvaluator& evaluator, std::string& word)
{
    std::string result;
    std::string expression;
    bool open = false; // braces do not nest here: the first '}' closes
    for (char ch : word) {
        if (!open) {
            if (ch == '{') {
                expression = "{";
                open = true;
            } else {
                result += ch;
            }
            continue;
        }
        expression += ch;
        if (ch != '}')
            continue;
        open = false;
        char text[16];
        std::snprintf(text, sizeof text, "%d", TruncateToInt(evaluator.Evaluate(expression)));
        // One character means a single digit: 3 becomes 03, while 12 and -3 stay as they are.
        if (text[1] == '\0')
            result += '0';
        result += text;
    }
    word = result;
}

} // namespace Lumo
