/*
 * Reads an XML file as a stream of elements, one per NextElement call, and keeps only the path of
 * open tags rather than a tree. OpenFile must succeed first; it looks at the first bytes to choose
 * a decoder, and ReadChar turns what the decoder yields into bytes of the program's code page for
 * the state machine in NextElement. The open path in mSection and the line numbers in mOpenLines
 * grow and shrink together, which lets end tags be matched and unclosed ones be named. NextElement
 * returns false both at the end and on an error, and GetReadProblem then tells which it was.
 */
#include "resources/XMLParser.h"

#include "platform/system/codepage.h"

#include <cstdio>

namespace Lumo {

namespace {

// A decoded character in the program's code page; '?' when it has no byte.
int ToCodePage(uint32_t c)
{
    int byte = UnicodeToCp1251(c);
    return byte < 0 ? '?' : byte;
}

// isspace of the C locale, on a byte.
bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsEntityNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

// Only "&" + up to 8 letters, digits or '#' + ";" is an entity; any other '&'
// is plain text, so "Tom & Jerry; ok" keeps its words.
std::string DecodeEntities(const std::string& in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '&') {
            out += in[i];
            continue;
        }
        size_t end = i + 1;
        // Stops after 8 name characters. For "&lt;" at i = 0 it ends with end = 3 on the ';', the
        // name is "lt", and i = 3 makes the outer loop go on after the ';'.
        while (end < in.size() && end - i <= 8 && IsEntityNameChar(in[end]))
            ++end;
        if (end == i + 1 || end >= in.size() || in[end] != ';') {
            out += '&';
            continue;
        }
        // The result is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<". A name not in
        // this list, numeric ones included, shrinks to a single '&': "a&#65;b" becomes "a&b".
        std::string name = in.substr(i + 1, end - i - 1);
        if (name == "lt")
            out += '<';
        else if (name == "amp")
            out += '&';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name == "nbsp")
            out += ' ';
        else if (name == "cr")
            out += '\n';
        else
            out += '&';
        i = end;
    }
    return out;
}

bool EndsWith(const std::string& s, const char* tail)
{
    std::string t(tail);
    // The size is tested first because the unsigned subtraction would wrap around for a string
    // shorter than the tail.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

} // namespace

XMLParser::XMLParser() = default;

XMLParser::~XMLParser()
{
    if (mFile)
        PakFClose(mFile);
}

// Keeps only the text; GetReadProblem adds the line, which still stands where reading stopped
// because NextElement returns at once after a failure.
void XMLParser::Fail(const std::string& text)
{
    mHasFailed = true;
    mErrorText = text;
}

// Resets what belongs to one document, including the failure of an earlier one, so a parser can be
// used again. The file, its name and the chosen decoder are left to OpenFile.
void XMLParser::Init()
{
    mSection.clear();
    mLineNum = 1;
    mHasFailed = false;
    mErrorText.clear();
    mFirstChar = true;
    mByteSwap = false;
    mPushBack.clear();
    mTagLine = 0;
    mOpenLines.clear();
    mUnclosedStart = false;
}

// Meant to be asked after NextElement has returned false; in the middle of a file the open tags
// would be reported as unclosed. Returns an empty string when the file ended with every tag
// closed.
std::string XMLParser::GetReadProblem() const
{
    const std::string line = "line " + std::to_string(mLineNum) + ": ";
    const size_t slash = mSection.rfind('/');
    const std::string innermost = slash == std::string::npos ? mSection : mSection.substr(slash + 1);
    const int innermostLine = mOpenLines.empty() ? 0 : mOpenLines.back();
    if (mHasFailed) {
        // OpenFile sets the line to 0 when the file cannot be opened, as no line applies then.
        if (mLineNum <= 0)
            return mErrorText;
        if (mUnclosedStart)
            return line + mErrorText + ": the tag " + innermost + " of line " + std::to_string(innermostLine) +
                   " is not closed";
        // The starting line is added only when the tag began on an earlier line than the error.
        if (mTagLine > 0 && mTagLine < mLineNum)
            return line + mErrorText + " in the tag that begins on line " + std::to_string(mTagLine);
        return line + mErrorText;
    }
    if (!mSection.empty())
        return line + "the file ends, but the tag " + innermost + " of line " + std::to_string(innermostLine) +
               " is not closed";
    return std::string();
}

bool XMLParser::OpenFile(const std::string& fileName)
{
    if (mFile) {
        PakFClose(mFile);
        mFile = nullptr;
    }
    // Raw bytes: the readers drop carriage returns themselves, after decoding,
    // so that a UTF-16 unit holding the byte 13 stays whole.
    mFile = PakFOpen(fileName.c_str(), "rb");
    if (!mFile) {
        mLineNum = 0;
        Fail("Unable to open file " + fileName);
        return false;
    }
    uint8_t head[3] = {0, 0, 0};
    int n = 0;
    // Reads byte by byte so that n is exact for files shorter than three bytes; the marks below
    // are tested only when enough bytes were read.
    while (n < 3 && PakFRead(&head[n], 1, 1, mFile) == 1)
        ++n;
    // Goes back to the very start, so a byte order mark is read again and the UTF-8 and UTF-16
    // decoders have to drop it. A file without a mark is read byte for byte.
    PakFSeek(mFile, 0, SEEK_SET);
    mGetCharFunc = &XMLParser::GetAsciiChar;
    if (n >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        mGetCharFunc = &XMLParser::GetUTF16Char;
    else if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        mGetCharFunc = &XMLParser::GetUTF8Char;
    mFileName = fileName;
    // Comes after the decoder is chosen and sets mFirstChar, which the decoders need to recognise
    // the mark.
    Init();
    return true;
}

// Gives 0 to 255, or -1 at the end of the file as well as when a read fails.
int XMLParser::ReadByte()
{
    uint8_t b;
    return PakFRead(&b, 1, 1, mFile) == 1 ? b : -1;
}

XMLParser::ReadResult XMLParser::GetAsciiChar(uint32_t* c)
{
    int b = ReadByte();
    if (b < 0)
        return READ_END;
    *c = uint32_t(b);
    return READ_OK;
}

// Strict decoder: a malformed sequence is reported instead of replaced, which ends the parse. For
// the bytes D0 96 the lead gives 0x10, and the next step gives (0x10 << 6) | 0x16 = 0x416.
XMLParser::ReadResult XMLParser::GetUTF8Char(uint32_t* c)
{
    for (;;) {
        int lead = ReadByte();
        if (lead < 0)
            return READ_END;
        if (lead < 0x80) {
            *c = uint32_t(lead);
            return READ_OK;
        }
        int length;
        uint32_t value;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else if ((lead & 0xFC) == 0xF8) {
            length = 5;
            value = lead & 0x03;
        } else {
            // Reached by a continuation byte without a lead and by leads from 0xFC up.
            return READ_ILLEGAL;
        }
        // These leads could only spell values below 0x80, which must be written as one byte.
        if (lead == 0xC0 || lead == 0xC1)
            return READ_ILLEGAL;
        for (int k = 1; k < length; ++k) {
            int b = ReadByte();
            // A file that ends inside a sequence is illegal, not a normal end.
            if (b < 0 || (b & 0xC0) != 0x80)
                return READ_ILLEGAL;
            // The same rule for longer forms: E0 80 would begin a value that fits in two bytes, so
            // after E0 the second byte must be at least A0.
            if (k == 1 && ((lead == 0xE0 && b < 0xA0) || (lead == 0xF0 && b < 0x90) || (lead == 0xF8 && b < 0x88)))
                return READ_ILLEGAL;
            value = (value << 6) | uint32_t(b & 0x3F);
        }
        // Surrogates belong to UTF-16 only, and 0xFFFE and 0xFFFF are not characters.
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
            return READ_ILLEGAL;
        // OpenFile chooses this decoder only when the file begins with the mark, so the first
        // character is that mark and is dropped here. A later 0xFEFF is passed on as data.
        if (value == 0xFEFF && mFirstChar) {
            mFirstChar = false;
            continue;
        }
        *c = value;
        return READ_OK;
    }
}

XMLParser::ReadResult XMLParser::GetUTF16Char(uint32_t* c)
{
    // Reads two bytes, low byte first unless mByteSwap is set. A single odd byte at the end counts
    // as the end of the file.
    auto readUnit = [this](uint32_t* unit) {
        int a = ReadByte();
        int b = a < 0 ? -1 : ReadByte();
        if (b < 0)
            return false;
        *unit = mByteSwap ? uint32_t(a << 8 | b) : uint32_t(b << 8 | a);
        return true;
    };
    uint32_t unit;
    if (!readUnit(&unit))
        return READ_END;
    if (mFirstChar) {
        mFirstChar = false;
        // The mark is first read low byte first. FF FE then gives 0xFEFF and the order is right;
        // FE FF gives 0xFFFE, so the bytes of all later units are swapped.
        if (unit == 0xFEFF || unit == 0xFFFE) {
            mByteSwap = unit == 0xFFFE;
            if (!readUnit(&unit))
                return READ_END;
        }
    }
    if (unit < 0xD800 || unit > 0xDFFF) {
        *c = unit;
        return READ_OK;
    }
    uint32_t low;
    // A high surrogate must be followed by a low one; a lone low one, or a file ending between the
    // two, is illegal. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit > 0xDBFF || !readUnit(&low) || low < 0xDC00 || low > 0xDFFF)
        return READ_ILLEGAL;
    *c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    return READ_OK;
}

// One character for the parser: decoded, carriage returns dropped (as a
// text-mode read does), and in the program's 8-bit code page.
XMLParser::ReadResult XMLParser::ReadChar(int* c)
{
    for (;;) {
        uint32_t code = 0;
        ReadResult result = (this->*mGetCharFunc)(&code);
        if (result != READ_OK)
            return result;
        // "\r\n" thus arrives as a single '\n' and is counted as one line. Bytes from GetAsciiChar
        // are taken to be in the code page already and skip the conversion.
        if (code == '\r')
            continue;
        *c = mGetCharFunc == &XMLParser::GetAsciiChar ? int(code) : ToCodePage(code);
        return READ_OK;
    }
}

void XMLParser::AddAttribute(XMLElement* element, const std::string& name, const std::string& value)
{
    std::string key = DecodeEntities(name);
    // Inserts an empty value first and assigns afterwards, so when a name is repeated the last
    // value wins.
    auto result = element->mAttributes.insert(std::make_pair(key, std::string()));
    result.first->second = DecodeEntities(value);
    // The key "/" comes from a closing slash that stands apart, as in <a b="1" />. It is kept in
    // mAttributes but left out of the ordered list, which holds iterators into mAttributes.
    if (key != "/")
        element->mAttributeOrder.push_back(result.first);
}

// A state machine driven by element->mType, which starts as TYPE_NONE and is settled by the first
// characters. Delivers one text, start tag, end tag or instruction per call and skips comments.
// The caller's element is cleared and filled again each time, so anything worth keeping must be
// copied out before the next call.
bool XMLParser::NextElement(XMLElement* element)
{
    for (;;) {
        element->mType = XMLElement::TYPE_NONE;
        // Taken before the tag is read: inside a, the start tag of b reports "a", while its end
        // tag reports "a/b".
        element->mSection = mSection;
        element->mValue.clear();
        element->mInstruction.clear();
        element->mAttributes.clear();
        element->mAttributeOrder.clear();

        // Text, tag names and instruction names are all gathered straight in mValue.
        std::string& name = element->mValue;
        bool inQuote = false;
        bool pendingSpace = false;
        bool inAttributes = false;
        bool afterEquals = false;
        // Tells x="", whose empty value is finished, from x= with the value still to come.
        bool quoteClosed = false;
        bool lastValueCharQuoted = false;
        bool inInstructionText = false;
        std::string attrName;
        std::string attrValue;
        std::string comment;
        bool complete = false;
        mTagLine = 0;

        auto storePending = [&]() {
            if (!attrName.empty())
                AddAttribute(element, attrName, attrValue);
            attrName.clear();
            attrValue.clear();
            afterEquals = false;
        };

        while (!complete) {
            int c;
            // Characters put back are read before the file, and the last one pushed comes out
            // first.
            if (!mPushBack.empty()) {
                c = mPushBack.back();
                mPushBack.pop_back();
            } else {
                ReadResult result = mFile ? ReadChar(&c) : READ_END;
                if (result == READ_ILLEGAL) {
                    Fail("Illegal Character");
                    return false;
                }
                if (result == READ_END) {
                    // Only between elements is the end of the file normal; trailing white space is
                    // fine, but a text or tag still being read is an error.
                    if (element->mType == XMLElement::TYPE_NONE)
                        return false;
                    Fail("Unexpected End of File");
                    return false;
                }
            }
            if (c == '\n')
                ++mLineNum;

            switch (element->mType) {
            case XMLElement::TYPE_NONE:
            case XMLElement::TYPE_TEXT:
                // Within quotes everything is text, so "a < b" in quotes does not open a tag.
                // Unlike in attribute values, the quotes themselves are kept.
                if (inQuote && c != '"') {
                    name += char(c);
                } else if (c == '"' || (!IsSpace(c) && c > 32 && c != '<' && c != '>')) {
                    if (c == '"')
                        inQuote = !inQuote;
                    element->mType = XMLElement::TYPE_TEXT;
                    // White space between words shrinks to one space, and at both ends it is
                    // dropped: "  a \n b " becomes "a b".
                    if (pendingSpace)
                        name += ' ';
                    pendingSpace = false;
                    name += char(c);
                } else if (c == '<') {
                    if (element->mType == XMLElement::TYPE_NONE) {
                        element->mType = XMLElement::TYPE_START;
                        mTagLine = mLineNum;
                    } else {
                        // The '<' ends this text but begins the next tag, so it is put back for
                        // the next call.
                        mPushBack.push_back(uint16_t(c));
                        complete = true;
                    }
                } else if (c == '>') {
                    Fail("Unexpected '>'");
                    return false;
                } else if (IsSpace(c)) {
                    if (!name.empty())
                        pendingSpace = true;
                } else {
                    Fail("Illegal Character");
                    return false;
                }
                break;

            case XMLElement::TYPE_START:
                if (!inQuote && IsSpace(c)) {
                    if (!name.empty()) {
                        pendingSpace = true;
                        if (!inAttributes && name == "!--")
                            element->mType = XMLElement::TYPE_COMMENT;
                    }
                    break;
                }
                if (pendingSpace) {
                    // The first space after the tag name only ends the name. Later ones end an
                    // attribute once its value is complete, or when a name is followed by
                    // something other than '='. So x = "1" stays one attribute, while in x y="1"
                    // the x is stored with an empty value.
                    if (!inAttributes) {
                        inAttributes = true;
                        afterEquals = false;
                    } else if (afterEquals ? (!attrValue.empty() || quoteClosed) : c != '=') {
                        storePending();
                    }
                    pendingSpace = false;
                }
                if (c == '"') {
                    inQuote = !inQuote;
                    if (!inQuote)
                        quoteClosed = true;
                    break;
                }
                if (!inQuote) {
                    if (c == '<') {
                        Fail("Unexpected '<'");
                        return false;
                    }
                    // Only directly after the '<' do these choose the kind of tag; further on, a
                    // slash is an ordinary character until '>' decides about it.
                    if ((c == '/' || c == '?') && !inAttributes && name.empty()) {
                        element->mType = c == '/' ? XMLElement::TYPE_END : XMLElement::TYPE_INSTRUCTION;
                        break;
                    }
                    if (c < 32) {
                        Fail("Illegal Character");
                        return false;
                    }
                    if (c == '>') {
                        bool selfClosing = false;
                        // The slash stood apart from the last attribute. It stays in attrName and
                        // is stored under the key "/" after the loop.
                        if (attrName == "/") {
                            selfClosing = true;
                        } else {
                            // Stays empty when the tag has no attribute waiting; only then can a
                            // closing slash be stuck to the tag name, as in <br/>, where "br/" is
                            // cut to "br".
                            std::string last;
                            if (!attrName.empty()) {
                                last = DecodeEntities(attrName);
                                // Only a '/' outside the quotes closes the tag:
                                // x="gfx/" is the value gfx/ of an open tag.
                                if (!attrValue.empty() && attrValue.back() == '/' && !lastValueCharQuoted) {
                                    attrValue.pop_back();
                                    selfClosing = true;
                                }
                                storePending();
                            }
                            if (last.empty() && !name.empty() && name.back() == '/') {
                                name.pop_back();
                                selfClosing = true;
                            }
                        }
                        if (selfClosing) {
                            // A self-closing tag is turned into a pair by putting back its end tag
                            // in reverse order. For <br/> the next call reads "</br>", so callers
                            // get an end for it like for any other tag, and mSection is shortened
                            // in one place only. The uint8_t cast keeps letters above 127 from
                            // turning negative.
                            mPushBack.push_back('>');
                            for (size_t i = name.size(); i > 0; --i)
                                mPushBack.push_back(uint8_t(name[i - 1]));
                            mPushBack.push_back('/');
                            mPushBack.push_back('<');
                        }
                        // The path and the line stack grow together; the end tag takes one entry
                        // off each.
                        mSection = mSection.empty() ? name : mSection + "/" + name;
                        mOpenLines.push_back(mTagLine);
                        complete = true;
                        break;
                    }
                }
                // An ordinary character (quoted '<', '>', '/', '?' and whitespace included).
                if (!inAttributes) {
                    name += char(c);
                } else if (c == '=' && !(inQuote && afterEquals)) {
                    // A quoted value keeps its '='; elsewhere '=' starts the value.
                    afterEquals = true;
                    quoteClosed = false;
                } else if (afterEquals) {
                    attrValue += char(c);
                    lastValueCharQuoted = inQuote;
                } else {
                    attrName += char(c);
                }
                break;

            case XMLElement::TYPE_END:
                if (!inQuote && IsSpace(c)) {
                    if (!name.empty())
                        pendingSpace = true;
                    break;
                }
                if (c == '"') {
                    inQuote = !inQuote;
                    break;
                }
                if (!inQuote) {
                    if (c == '<') {
                        Fail("Unexpected '<'");
                        return false;
                    }
                    if (c < 32) {
                        Fail("Illegal Character");
                        return false;
                    }
                    if (c == '>') {
                        if (mSection.empty()) {
                            Fail("Unexpected End");
                            return false;
                        }
                        // Only the innermost open tag may be closed. For "a/b" the expected name
                        // is "b". Both names are still undecoded here, since mSection stores them
                        // as written.
                        size_t slash = mSection.rfind('/');
                        std::string start = slash == std::string::npos ? mSection : mSection.substr(slash + 1);
                        if (name != start) {
                            Fail("End '" + name + "' Doesn't Match Start '" + start + "'");
                            // Makes GetReadProblem name the start tag that is still open and its
                            // line; mSection and mOpenLines are left as they are for that.
                            mUnclosedStart = true;
                            return false;
                        }
                        // Cuts off the last part: "a/b" becomes "a", and "a" becomes empty.
                        mSection.resize(slash == std::string::npos ? 0 : slash);
                        if (!mOpenLines.empty())
                            mOpenLines.pop_back();
                        complete = true;
                        break;
                    }
                }
                // Spaces after the name are held back until another character follows, so "</a >"
                // still matches a.
                if (pendingSpace)
                    name += ' ';
                pendingSpace = false;
                name += char(c);
                break;

            case XMLElement::TYPE_INSTRUCTION: {
                // The first white space ends the name and itself goes into the rest: <?xml
                // version="1.0"?> gives mValue "xml" and mInstruction " version=\"1.0\"". Quotes
                // have no meaning here; the first "?>" ends it.
                if (!inInstructionText && IsSpace(c))
                    inInstructionText = true;
                std::string& target = inInstructionText ? element->mInstruction : name;
                target += char(c);
                if (c == '>' && EndsWith(target, "?>")) {
                    target.resize(target.size() - 2);
                    complete = true;
                }
                break;
            }

            case XMLElement::TYPE_COMMENT:
                // The text is gathered only to find the closing "-->"; tags and quotes inside a
                // comment are ignored.
                comment += char(c);
                if (c == '>' && EndsWith(comment, "-->"))
                    complete = true;
                break;
            }
        }

        // Other attributes were stored when the '>' was met, so only the lone "/" is still waiting
        // here.
        if (!attrName.empty())
            AddAttribute(element, attrName, attrValue);
        // Decoded only after the tag is complete and matched, so "&lt;" in a text cannot be taken
        // for the start of a tag.
        name = DecodeEntities(name);
        // Starts over with a cleared element, so the caller gets the element after the comment.
        if (element->mType == XMLElement::TYPE_COMMENT)
            continue;
        return true;
    }
}

} // namespace Lumo
