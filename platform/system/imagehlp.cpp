// IMAGEHLP over the recorded frames, the loader's module list and the ELF
// symbol tables of the modules' files.
#include "platform/system/imagehlp.h"

#include "platform/system/modules.h"
#include "platform/system/win32.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Answers stack walk and symbol requests from inside the running process. StackWalk steps through
// an array of frames handed over by StackWalkUseFrames and keeps its position in the caller's
// STACKFRAME. SymGetSymFromAddr finds the module around an address with LocateModule, reads that
// file's symbols once with ReadSymbols, and searches them by the address less the load bias. The
// tables stay cached by path under gSymbolsLock until SymCleanup. RegisterImageHlpModule publishes
// the functions by name.
#define ERROR_NO_MORE_ITEMS 259
#define ERROR_INVALID_ADDRESS 487

namespace {

// The record belongs to whoever passed it to StackWalkUseFrames; only the pointer and the count
// are kept here.
std::atomic<const StackWalkFrame*> gFrames{nullptr};
std::atomic<int> gFrameCount{0};

struct Symbol {
    uint64_t start; // relative to the module's load bias
    uint64_t size;
    std::string name;
};

struct ModuleSymbols {
    std::vector<Symbol> symbols; // sorted by start
};

std::mutex gSymbolsLock;
// Null until the first symbol lookup and again after SymCleanup. Read and changed only under
// gSymbolsLock.
std::map<std::string, ModuleSymbols>* gSymbols = nullptr;

// The caller sets address; FindModule fills in the rest. bias is what the loader added to the
// file's addresses, base the lowest loaded address. For a program linked at the fixed address
// 0x400000, bias is 0 and base 0x400000.
struct ModuleHit {
    uint64_t address = 0;
    bool found = false;
    uint64_t bias = 0;
    uint64_t base = 0;
    std::string path;
};

std::string ProgramPath()
{
    char buffer[4096];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, (size_t)n) : std::string();
}

int FindModule(dl_phdr_info* info, size_t, void* data)
{
    ModuleHit* hit = static_cast<ModuleHit*>(data);
    uint64_t lowest = UINT64_MAX;
    bool inside = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        uint64_t start = info->dlpi_addr + ph.p_vaddr;
        // The loop goes on after a hit, because base needs the lowest start of all loadable
        // segments.
        lowest = std::min<uint64_t>(lowest, start);
        if (hit->address >= start && hit->address < start + ph.p_memsz)
            inside = true;
    }
    if (!inside)
        return 0;
    hit->found = true;
    hit->bias = info->dlpi_addr;
    hit->base = lowest;
    // The loader lists the main program with an empty name, so its path has to come from the
    // system.
    hit->path = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : ProgramPath();
    // A nonzero result ends dl_iterate_phdr, so the hit is not overwritten by later modules.
    return 1;
}

ModuleHit LocateModule(uint64_t address)
{
    ModuleHit hit;
    hit.address = address;
    dl_iterate_phdr(FindModule, &hit);
    return hit;
}

// The function symbols of an ELF file: .symtab when present, else .dynsym.
ModuleSymbols ReadSymbols(const std::string& path)
{
    ModuleSymbols result;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return result;
    struct stat info;
    void* mapped = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        mapped = mmap(nullptr, (size_t)info.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (mapped == MAP_FAILED)
        return result;
    struct Bytes {
        const char* base;
        size_t length;
        const char* data() const { return base; }
        size_t size() const { return length; }
    } bytes{static_cast<const char*>(mapped), (size_t)info.st_size};
    // Unmaps the file on every return below. The names are copied into strings, so the result does
    // not point into the mapping.
    struct Unmap {
        void* at;
        size_t length;
        ~Unmap() { munmap(at, length); }
    } unmap{mapped, (size_t)info.st_size};

    // Checks a range by subtraction, since offset + size could wrap around: offset 100 with a size
    // of 2^64 - 50 would add up to 50 and seem to fit. Offsets and sizes from the file pass
    // through here before they are used.
    auto inside = [&](uint64_t offset, uint64_t size) { return offset <= bytes.size() && size <= bytes.size() - offset; };
    if (!inside(0, sizeof(ElfW(Ehdr))) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        return result;
    ElfW(Ehdr) header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // Only files of this process's own word size are read, because the ElfW types used below have
    // that layout.
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) || header.e_shentsize != sizeof(ElfW(Shdr)) ||
        !inside(header.e_shoff, (uint64_t)header.e_shnum * sizeof(ElfW(Shdr))))
        return result;
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    if (header.e_shnum)
        std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(ElfW(Shdr)));

    // .dynsym is read only when .symtab yields no function, as in a stripped file.
    for (uint32_t wanted : {(uint32_t)SHT_SYMTAB, (uint32_t)SHT_DYNSYM}) {
        for (const ElfW(Shdr)& table : sections) {
            if (table.sh_type != wanted || table.sh_link >= sections.size() ||
                table.sh_entsize != sizeof(ElfW(Sym)) || !inside(table.sh_offset, table.sh_size))
                continue;
            // A symbol table's sh_link is the index of the section holding its names; the index
            // was checked above.
            const ElfW(Shdr)& names = sections[table.sh_link];
            if (!inside(names.sh_offset, names.sh_size))
                continue;
            size_t count = table.sh_size / sizeof(ElfW(Sym));
            for (size_t i = 0; i < count; ++i) {
                ElfW(Sym) sym;
                // Copied out because the file does not guarantee that the entry is aligned for
                // ElfW(Sym).
                std::memcpy(&sym, bytes.data() + table.sh_offset + i * sizeof sym, sizeof sym);
                int type = ELF64_ST_TYPE(sym.st_info);
                // Undefined symbols are imports whose code lies in another module, so they have no
                // place in this file's address order.
                if ((type != STT_FUNC && type != STT_GNU_IFUNC) || sym.st_shndx == SHN_UNDEF || sym.st_value == 0 ||
                    sym.st_name >= names.sh_size)
                    continue;
                const char* name = bytes.data() + names.sh_offset + sym.st_name;
                // Bounded by the end of the name section, in case the last name has no terminator.
                size_t length = strnlen(name, names.sh_size - sym.st_name);
                result.symbols.push_back({sym.st_value, sym.st_size, std::string(name, length)});
            }
        }
        if (!result.symbols.empty())
            break;
    }
    // SymGetSymFromAddr does a binary search and relies on this order.
    std::sort(result.symbols.begin(), result.symbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
    return result;
}

// Copies text into a buffer of size bytes, cut and terminated.
void CopyCut(const char* text, char* output, size_t size)
{
    if (size == 0)
        return;
    // One character is reserved for the terminator: "abcdef" with size 4 becomes "abc".
    size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(output, text, length);
    output[length] = 0;
}

} // namespace

HANDLE WINAPI GetCurrentProcess(void)
{
    return reinterpret_cast<HANDLE>(intptr_t(-1));
}

BOOL WINAPI SymInitialize(HANDLE, LPCSTR, BOOL)
{
    return TRUE;
}

DWORD WINAPI SymSetOptions(DWORD options)
{
    return options;
}

BOOL WINAPI SymCleanup(HANDLE)
{
    // Waits for a lookup in progress, which uses the tables under the same lock. A later lookup
    // builds a new map.
    std::lock_guard<std::mutex> guard(gSymbolsLock);
    delete gSymbols;
    gSymbols = nullptr;
    return TRUE;
}

DWORD WINAPI UnDecorateSymbolName(LPCSTR name, LPSTR output, DWORD outputSize, DWORD)
{
    if (!name || !output || outputSize == 0)
        return 0;
    int status = 0;
    // With a null buffer the demangler allocates the result itself, and it must be released with
    // free.
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !plain) {
        CopyCut(name, output, outputSize);
        return 0;
    }
    CopyCut(plain, output, outputSize);
    std::free(plain);
    // Counts what was kept after cutting: "_Z3foov" becomes "foo()" and gives 5, but with
    // outputSize 4 it gives "foo" and 3.
    return (DWORD)std::strlen(output);
}

BOOL WINAPI StackWalk(DWORD, HANDLE, HANDLE, STACKFRAME* frame, LPVOID, PREAD_PROCESS_MEMORY_ROUTINE,
                      PFUNCTION_TABLE_ACCESS_ROUTINE, PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE)
{
    const StackWalkFrame* frames = gFrames.load();
    int count = frames ? gFrameCount.load() : 0;
    if (!frame) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int index = (int)frame->Reserved[0];
    if (index == 0) {
        // Searches from the innermost frame, so a program counter that occurs several times, as in
        // recursion, selects the innermost one. Without a record count is 0 and the search fails
        // at once.
        while (index < count && frames[index].pc != frame->AddrPC.Offset)
            ++index;
        if (index == count) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
    } else {
        --index; // Reserved[0] holds the next position plus one
        if (index >= count) {
            SetLastError(ERROR_NO_MORE_ITEMS);
            return FALSE;
        }
    }
    const StackWalkFrame& at = frames[index];
    frame->AddrPC = {at.pc, 0, AddrModeFlat};
    // The return address is the next recorded frame's program counter; the last frame gets 0.
    frame->AddrReturn = {index + 1 < count ? frames[index + 1].pc : 0, 0, AddrModeFlat};
    frame->AddrFrame = {at.frame, 0, AddrModeFlat};
    frame->AddrStack = {at.frame, 0, AddrModeFlat};
    for (int i = 0; i < 4; ++i)
        frame->Params[i] = at.params[i];
    // A match at index 0 stores 2, and the next call takes 1 off and reads frame 1. The stored
    // value is thus at least 2 and cannot be mistaken for a first call.
    frame->Reserved[0] = (DWORD64)index + 2;
    return TRUE;
}

LPVOID WINAPI SymFunctionTableAccess(HANDLE, DWORD64)
{
    return nullptr;
}

DWORD64 WINAPI SymGetModuleBase(HANDLE, DWORD64 address)
{
    ModuleHit hit = LocateModule(address);
    return hit.found ? hit.base : 0;
}

BOOL WINAPI SymGetSymFromAddr(HANDLE, DWORD64 address, DWORD64* displacement, IMAGEHLP_SYMBOL* symbol)
{
    if (!symbol) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ModuleHit hit = LocateModule(address);
    std::string name;
    uint64_t start = 0, size = 0;
    if (hit.found) {
        std::lock_guard<std::mutex> guard(gSymbolsLock);
        if (!gSymbols)
            gSymbols = new std::map<std::string, ModuleSymbols>;
        // A file that could not be read is cached too, as an empty table, and is not tried again
        // until SymCleanup.
        auto it = gSymbols->find(hit.path);
        if (it == gSymbols->end())
            it = gSymbols->emplace(hit.path, ReadSymbols(hit.path)).first;
        const std::vector<Symbol>& symbols = it->second.symbols;
        uint64_t relative = address - hit.bias;
        // Finds the first symbol starting above the address; the one before it is the candidate.
        // With symbols at 0x1000 (size 0x40) and 0x2000, 0x1010 gives the first with displacement
        // 0x10, while 0x1050 lies past its end and gives none.
        auto above = std::upper_bound(symbols.begin(), symbols.end(), relative,
                                      [](uint64_t value, const Symbol& s) { return value < s.start; });
        // The last symbol starting at or below the address, when it reaches
        // that far (or its size is unknown).
        if (above != symbols.begin()) {
            --above;
            if (above->size == 0 || relative < above->start + above->size) {
                name = above->name;
                start = above->start + hit.bias;
                size = above->size;
            }
        }
    }
    if (name.empty()) {
        // A library without a symbol table still has its exported names.
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>((uintptr_t)address), &info) && info.dli_sname && info.dli_saddr) {
            name = info.dli_sname;
            start = (uintptr_t)info.dli_saddr;
        }
    }
    if (name.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    symbol->Address = start;
    symbol->Size = (DWORD)size;
    symbol->Flags = 0;
    // The caller sets MaxNameLength beforehand and must provide that much room from Name on, as
    // the struct itself declares one character.
    if (symbol->MaxNameLength > 0)
        CopyCut(name.c_str(), symbol->Name, symbol->MaxNameLength);
    if (displacement)
        *displacement = address - start;
    return TRUE;
}

void StackWalkUseFrames(const StackWalkFrame* frames, int count)
{
    // The count goes first, so a StackWalk that sees the first record's pointer also finds its
    // count.
    gFrameCount.store(count);
    gFrames.store(frames);
}

void RegisterImageHlpModule()
{
    static const ModuleExport exports[] = {
        {"SymInitialize", ModuleProc(SymInitialize)},
        {"SymSetOptions", ModuleProc(SymSetOptions)},
        {"SymCleanup", ModuleProc(SymCleanup)},
        {"UnDecorateSymbolName", ModuleProc(UnDecorateSymbolName)},
        {"StackWalk", ModuleProc(StackWalk)},
        {"SymFunctionTableAccess", ModuleProc(SymFunctionTableAccess)},
        {"SymGetModuleBase", ModuleProc(SymGetModuleBase)},
        {"SymGetSymFromAddr", ModuleProc(SymGetSymFromAddr)},
    };
    RegisterModule("IMAGEHLP.DLL", exports, sizeof exports / sizeof exports[0]);
}
