// Reader of descriptor files: a small command language of words, numbers, quoted
// strings and parenthesised lists, with named values ("Define") and "#" comment lines.
// A derived class handles the commands.
#pragma once

#include "graphics/DataElement.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class DescParser {
public:
    enum {
        CMDSEP_SEMICOLON = 1, // ";" outside quotes ends a command
        CMDSEP_NO_INDENT = 2, // a line starting without a blank starts a new command
    };
    // Deepest list nesting accepted, so that a hostile file cannot exhaust the stack.
    static constexpr int kMaxListDepth = 64;
    // Most values one converted list may hold (defines can double a list each time).
    static constexpr size_t kMaxListElements = 1 << 20;

    int mCmdSep = CMDSEP_SEMICOLON;
    std::string mError;
    int mCurrentLineNum = 0;
    std::string mCurrentLine;
    std::map<std::string, DataElement*> mDefineMap; // upper-cased names

    DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    virtual bool Error(const std::string& text);
    virtual DataElement* FindDefine(const std::string& name);
    virtual bool HandleCommand(const ListDataElement& params) = 0;
    virtual ~DescParser();

    // Reads and runs the whole file (opened through the file layer in text mode);
    // false when it cannot be opened or after the first failing command.
    bool LoadDescriptor(const std::string& fileName);
    // Tokenizes one command and runs it.
    bool ParseDescriptorLine(const std::string& text);
    // The tokenizer. pos, when given, is shared with nested calls.
    bool ParseToList(const std::string& text, ListDataElement& out, bool isSubList, int* pos);

    static bool IsLiteralToken(const std::string& token);
    static std::string Unquote(const std::string& token);
    bool DataToString(const DataElement* element, std::string* out);
    bool DataToList(const DataElement* element, ListDataElement* out);
    bool GetValues(const ListDataElement* list, ListDataElement* out);
    bool DataToStringVector(const DataElement* element, std::vector<std::string>* out);
    bool DataToIntVector(const DataElement* element, std::vector<int>* out);
    bool DataToDoubleVector(const DataElement* element, std::vector<double>* out);
    static std::string DataElementToString(const DataElement* element);

    // Nesting depth of a value: 0 for a token, 1 for a flat list.
    static int ElementDepth(const DataElement* element);
    // Number of tokens and lists in a value, itself included.
    static size_t ElementCount(const DataElement* element);

protected:
    // The reading loop of LoadDescriptor over any source of characters
    // (nextChar returns 0..255, or -1 at the end).
    bool ReadDescriptor(const std::function<int()>& nextChar);

private:
    bool ParseToListAt(const std::string& text, ListDataElement& out, bool isSubList, size_t* pos, int depth);
    bool GetValuesAt(const ListDataElement* list, ListDataElement* out, int depth, size_t* count);
};

} // namespace Lumo
