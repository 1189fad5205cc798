// GetCommandLineA over /proc/self/cmdline.
#include "platform/system/command_line.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

std::mutex gLock;
std::string gCommandLine;
bool gBuilt = false;

std::string Quoted(const std::string& word)
{
    if (word.empty() || word.find(' ') != std::string::npos)
        return "\"" + word + "\"";
    return word;
}

std::string BuildFromProcess()
{
    std::vector<std::string> words;
    if (FILE* file = fopen("/proc/self/cmdline", "rb")) {
        std::string word;
        int c;
        while ((c = fgetc(file)) != EOF) {
            // Each argument ends in a zero byte, so two zeros in a row give an empty word, which
            // Quoted later shows as "".
            if (c == '\0') {
                words.push_back(word);
                word.clear();
            } else {
                word += (char)c;
            }
        }
        // Keeps a last word that has no closing zero.
        if (!word.empty())
            words.push_back(word);
        fclose(file);
    }
    // The path is quoted even without spaces; if nothing could be read, the text is just a pair of
    // quotes.
    std::string text = "\"" + (words.empty() ? std::string() : words[0]) + "\"";
    for (size_t i = 1; i < words.size(); i++)
        text += " " + Quoted(words[i]);
    return text;
}

} // namespace

LPSTR WINAPI GetCommandLineA(void)
{
    std::lock_guard<std::mutex> guard(gLock);
    if (!gBuilt) {
        gCommandLine = BuildFromProcess();
        gBuilt = true;
    }
    // Points into gCommandLine itself, so callers must not free it.
    return &gCommandLine[0];
}

void SetCommandLineForTests(const std::string& text)
{
    std::lock_guard<std::mutex> guard(gLock);
    gCommandLine = text;
    // Stops a later first call from overwriting the test text with the process's own.
    gBuilt = true;
}
