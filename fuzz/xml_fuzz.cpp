// Parses the input as an XML file, loose and from a pack; both must give the
// same elements, the same end and the same account of a slip.
#include "resources/PakWriter.h"
#include "resources/XMLParser.h"
#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& TempFolder()
{
    // The first input makes the folder and later ones get the same one back, so doc.xml and x.pak
    // are overwritten in place instead of piling up.
    return FuzzScratch::Folder("xml_fuzz", "");
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        abort();
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
}

// Flattens the whole parse into one string, a line per element, so that two runs can be compared
// with a single test. An input that opens but doesn't parse is a normal result; only a failed open
// aborts.
std::string Parse(const std::string& name)
{
    Lumo::XMLParser parser;
    if (!parser.OpenFile(name))
        abort();
    std::string out;
    Lumo::XMLElement e;
    while (parser.NextElement(&e)) {
        out += std::to_string(e.mType) + e.mSection + "|" + e.mValue + "|" + e.mInstruction;
        for (const auto& a : e.mAttributes)
            out += "|" + a.first + "=" + a.second;
        // The order list is written as well as the attributes themselves, so runs that differ only
        // in attribute order still compare unequal.
        for (const auto& it : e.mAttributeOrder)
            out += "|" + it->first;
        out += "\n";
    }
    // The two runs open different names, so a path inside the error text or read problem would
    // make them differ.
    return out + (parser.HasFailed() ? parser.GetErrorText() : "end") + std::to_string(parser.GetCurrentLineNum()) +
           parser.GetReadProblem();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string folder = TempFolder();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(folder + "/doc.xml", bytes);
    std::string loose = Parse(folder + "/doc.xml");

    Lumo::PakWriterEntry entry;
    entry.mName = "doc.xml";
    entry.mData = bytes;
    std::string pakBytes;
    if (!Lumo::BuildPak({entry}, pakBytes, nullptr))
        abort();
    WriteFile(folder + "/x.pak", pakBytes);
    Lumo::PakInterface pak;
    if (!pak.AddPakFile(folder + "/x.pak"))
        abort();
    // The pack lives on this stack frame: the global must get its former value back before the
    // return, or the next input would read through a dead object.
    Lumo::PakInterface* published = gPakInterfaceP;
    gPakInterfaceP = &pak;
    std::string packed = Parse("doc.xml");
    gPakInterfaceP = published;
    if (packed != loose)
        abort();
    return 0;
}
