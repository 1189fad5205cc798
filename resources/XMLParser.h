// The framework's XML reader: a pull parser that hands out one element at a
// time (start tag, end tag, text, instruction) with its section path.
// Files are read through the file layer, so packed and loose files read alike.
// Text comes out in the program's 8-bit code page: 8-bit files pass byte for
// byte, UTF-8 and UTF-16 files (told by their byte-order mark) are converted,
// a character the code page lacks becoming '?'.
#pragma once

#include "base/PakFile.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class XMLElement {
public:
    enum {
        TYPE_NONE = 0,
        TYPE_START = 1,
        TYPE_END = 2,
        TYPE_TEXT = 3,
        TYPE_INSTRUCTION = 4,
        TYPE_COMMENT = 5
    };
    typedef std::map<std::string, std::string> AttributeMap;

    int mType = TYPE_NONE;
    std::string mSection;     // open start tags joined by "/" when the element began
    std::string mValue;       // tag name, text or instruction name; entities decoded
    std::string mInstruction; // an instruction's text after its name, up to "?>"
    AttributeMap mAttributes;
    std::vector<AttributeMap::iterator> mAttributeOrder; // as read; "/" never listed
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    bool OpenFile(const std::string& fileName);
    // True with the next element; false at the end of the document or on an error.
    bool NextElement(XMLElement* element);

    bool HasFailed() const { return mHasFailed; }
    std::string GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }

    // Once NextElement has returned false: empty when the document read whole
    // with every tag closed; otherwise where and why it did not, as an author
    // finds the slip ("line 12: Unexpected '<' in the tag that begins on line
    // 11"), naming the tag left open where that is the cause.
    std::string GetReadProblem() const;

private:
    enum ReadResult { READ_OK, READ_END, READ_ILLEGAL };
    typedef ReadResult (XMLParser::*GetCharFunc)(uint32_t* c);

    void Fail(const std::string& text);
    void Init();
    void AddAttribute(XMLElement* element, const std::string& name, const std::string& value);
    int ReadByte();
    ReadResult GetAsciiChar(uint32_t* c);
    ReadResult GetUTF8Char(uint32_t* c);
    ReadResult GetUTF16Char(uint32_t* c);
    ReadResult ReadChar(int* c);

    std::string mFileName;
    std::string mErrorText;
    bool mHasFailed = false;
    int mLineNum = 1;
    PakFileHandle* mFile = nullptr;
    std::vector<uint16_t> mPushBack;
    std::string mSection;
    GetCharFunc mGetCharFunc = &XMLParser::GetAsciiChar;
    bool mFirstChar = true;
    bool mByteSwap = false;
    int mTagLine = 0;              // where the tag being read began; 0 outside a tag
    std::vector<int> mOpenLines;   // where each start tag of mSection began
    bool mUnclosedStart = false;   // the failure is an end tag meeting another start
};

} // namespace Lumo
