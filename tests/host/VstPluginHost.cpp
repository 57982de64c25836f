/*
 * Loads a VST 2 plug-in library with the platform loader, creates its AEffect through a named
 * entry point, and drives it with dispatcher calls, audio processing and chunk get/set, while
 * answering the plug-in's host callbacks from per-instance settings. A process-wide registry maps
 * each created AEffect to its VstPlugin so the static hostCallback can route calls to the right
 * instance. Callbacks made during creation, before the AEffect pointer is known, reach the
 * instance through a thread-local pointer. Exported symbol names are read by parsing the library
 * file itself, as PE on Windows and ELF elsewhere. Every method that dispatches needs a successful
 * create first, because it dereferences aeffect.
 */
#include "VstPluginHost.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#ifdef _WIN32
 #include <windows.h>
#else
 #include <dlfcn.h>
 #include <elf.h>
 #include <link.h>
#endif

namespace velk::testhost
{
namespace
{
// The plug-in being created calls back before its AEffect exists; route those calls here.
thread_local VstPlugin* pluginBeingCreated = nullptr;

// Guards registry, which create appends to, close erases from and findPlugin searches.
std::mutex registryLock;
std::vector<std::pair<Vst2::AEffect*, VstPlugin*>> registry;

// Linear search that returns null for an unregistered effect, as happens during creation or after
// close.
VstPlugin* findPlugin (Vst2::AEffect* effect)
{
    std::lock_guard<std::mutex> lock (registryLock);
    for (auto& [e, p] : registry)
        if (e == effect)
            return p;
    return nullptr;
}
} // namespace

#ifdef _WIN32

VstPlugin::VstPlugin (const std::string& p) : path (p)
{
    // With a null buffer and -1 as the length, the call returns the wide-character count including
    // the terminator, so the second call converts in place; a failed count still allocates one
    // character.
    const auto length = MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring widePath ((size_t) (length > 0 ? length : 1), L'\0');
    MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, widePath.data(), length);
    library = reinterpret_cast<void*> (LoadLibraryW (widePath.c_str()));
    if (library == nullptr)
        error = "LoadLibrary failed with error " + std::to_string (GetLastError());
}

namespace
{
void* findEntryPoint (void* library, const char* name)
{
    return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (library), name));
}

/** The names in the DLL's export table, read straight from the PE file. */
std::vector<std::string> readExportedNames (const std::vector<char>& data)
{
    std::vector<std::string> names;
    // Compares size against the bytes left after offset instead of adding them, so huge offsets
    // cannot wrap around.
    const auto fits = [&] (size_t offset, size_t size) { return offset <= data.size() && size <= data.size() - offset; };
    // Out-of-range reads yield 0, so a truncated file fails the later checks instead of reading
    // past the buffer.
    const auto read32 = [&] (size_t offset) { uint32_t v = 0; if (fits (offset, 4)) std::memcpy (&v, data.data() + offset, 4); return v; };
    const auto read16 = [&] (size_t offset) { uint16_t v = 0; if (fits (offset, 2)) std::memcpy (&v, data.data() + offset, 2); return v; };

    if (! fits (0, 0x40) || read16 (0) != 0x5a4d)
        return names;
    // The 32-bit value at 0x3c is used as the offset of the header whose signature is checked
    // next.
    const size_t pe = read32 (0x3c);
    if (read32 (pe) != 0x00004550)
        return names;
    const size_t fileHeader = pe + 4;
    const auto sectionCount = read16 (fileHeader + 2);
    const size_t optionalHeader = fileHeader + 20;
    // The section table starts right after the optional header, whose size is the 16-bit value at
    // fileHeader + 16.
    const size_t sections = optionalHeader + read16 (fileHeader + 16);
    if (read16 (optionalHeader) != 0x20b) // PE32+
        return names;
    // Offset 112 is read only after the 64-bit layout check above, since that check decides the
    // layout the offset is taken in.
    const auto exportRva = read32 (optionalHeader + 112);

    // A virtual address to a file offset, through the section that holds it.
    const auto toOffset = [&] (uint32_t rva) -> size_t
    {
        for (size_t i = 0; i < sectionCount; ++i)
        {
            const auto header = sections + i * 40;
            const auto virtualAddress = read32 (header + 12), rawSize = read32 (header + 16), rawOffset = read32 (header + 20);
            // The >= test comes first so the unsigned subtraction cannot wrap.
            if (rva >= virtualAddress && rva - virtualAddress < rawSize)
                return (size_t) rawOffset + (rva - virtualAddress);
        }
        // An unmapped address becomes data.size(), where fits fails and every later read gives 0.
        return data.size();
    };

    if (exportRva == 0)
        return names;
    const auto directory = toOffset (exportRva);
    // Each of the nameCount table entries is a 4-byte address of a NUL-terminated name.
    const auto nameCount = read32 (directory + 24);
    const auto nameTable = toOffset (read32 (directory + 32));
    for (uint32_t i = 0; i < nameCount && fits (nameTable + 4 * (size_t) i, 4); ++i)
    {
        const auto offset = toOffset (read32 (nameTable + 4 * (size_t) i));
        std::string name;
        // Stops at the terminator or at the end of the file, so an unterminated name is cut short
        // rather than overrunning.
        while (offset + name.size() < data.size() && data[offset + name.size()] != 0)
            name += data[offset + name.size()];
        names.push_back (name);
    }
    return names;
}
} // namespace

#else

VstPlugin::VstPlugin (const std::string& p) : path (p)
{
    // RTLD_NOW resolves every symbol at load, so missing dependencies fail here with dlerror text;
    // RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        error = dlerror();
}

namespace
{
void* findEntryPoint (void* library, const char* name)
{
    return dlsym (library, name);
}

/** The defined global names in the dynamic symbol table, read straight from the ELF file. */
std::vector<std::string> readExportedNames (const std::vector<char>& data)
{
    std::vector<std::string> names;
    if (data.size() < sizeof (Elf64_Ehdr))
        return names;

    auto* header = reinterpret_cast<const Elf64_Ehdr*> (data.data());
    auto* sections = reinterpret_cast<const Elf64_Shdr*> (data.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i)
    {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // The symbol section's sh_link is the index of its string table, and st_name is an offset
        // into that table.
        auto& strings = sections[sections[i].sh_link];
        auto* symbols = reinterpret_cast<const Elf64_Sym*> (data.data() + sections[i].sh_offset);
        const auto count = sections[i].sh_size / sizeof (Elf64_Sym);
        for (size_t s = 0; s < count; ++s)
        {
            const auto& sym = symbols[s];
            // Skips undefined symbols, which are imports, and nameless entries; the binding test
            // below then drops local symbols.
            if (sym.st_shndx == SHN_UNDEF || sym.st_name == 0)
                continue;
            const auto binding = ELF64_ST_BIND (sym.st_info);
            if (binding != STB_GLOBAL && binding != STB_WEAK)
                continue;
            names.emplace_back (data.data() + strings.sh_offset + sym.st_name);
        }
    }
    return names;
}
} // namespace

#endif

VstPlugin::~VstPlugin()
{
    if (aeffect != nullptr)
        close();
    // JUCE keeps threads and static state alive in the library: leave it mapped.
}

void* VstPlugin::findSymbol (const char* name) const
{
    // Returns null when loading failed.
    return library != nullptr ? findEntryPoint (library, name) : nullptr;
}

std::vector<std::string> VstPlugin::exportedSymbols() const
{
    // An unopenable file gives empty data, and both parsers then return no names.
    std::ifstream in (path, std::ios::binary);
    const std::vector<char> data ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    return readExportedNames (data);
}

Vst2::AEffect* VstPlugin::create (const char* entryName)
{
    if (library == nullptr)
        return nullptr;

    using Entry = Vst2::AEffect* (*) (Vst2::audioMasterCallback);
    auto entry = reinterpret_cast<Entry> (findEntryPoint (library, entryName));
    if (entry == nullptr)
    {
        error = std::string ("no entry point ") + entryName;
        return nullptr;
    }

    // hostCallback cannot find this instance in the registry until entry returns, so callbacks
    // made inside entry resolve through this pointer; clearing it afterwards keeps later unknown
    // callbacks away from this instance.
    pluginBeingCreated = this;
    aeffect = entry (&VstPlugin::hostCallback);
    pluginBeingCreated = nullptr;

    if (aeffect != nullptr)
    {
        std::lock_guard<std::mutex> lock (registryLock);
        // Only a non-null effect is registered; on failure aeffect stays null.
        registry.emplace_back (aeffect, this);
    }
    return aeffect;
}

Vst2::VstIntPtr VstPlugin::dispatch (Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr value,
                                     void* ptr, float opt)
{
    return aeffect->dispatcher (aeffect, opcode, index, value, ptr, opt);
}

std::string VstPlugin::dispatchString (Vst2::VstInt32 opcode, Vst2::VstInt32 index)
{
    // Zeroed 512-byte buffer; the forced terminator at the last byte bounds the returned string
    // even if the plug-in writes no terminator.
    char text[512] = {};
    dispatch (opcode, index, 0, text, 0.0f);
    text[sizeof (text) - 1] = 0;
    return text;
}

void VstPlugin::start (double sampleRate, int blockSize)
{
    // Stored before dispatching so sample-rate and block-size callbacks made during these calls
    // answer the new values.
    behaviour.sampleRate = sampleRate;
    behaviour.blockSize = blockSize;
    dispatch (Vst2::effOpen);
    // The sample rate travels in the float argument and the block size in the value argument.
    dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (Vst2::effSetBlockSize, 0, blockSize);
    dispatch (Vst2::effMainsChanged, 0, 1);
}

void VstPlugin::stop()
{
    dispatch (Vst2::effMainsChanged, 0, 0);
}

void VstPlugin::close()
{
    // effClose is dispatched while still registered, so callbacks made during close still reach
    // this instance.
    dispatch (Vst2::effClose);
    std::lock_guard<std::mutex> lock (registryLock);
    for (auto it = registry.begin(); it != registry.end(); ++it)
        if (it->first == aeffect)
        {
            registry.erase (it);
            break;
        }
    aeffect = nullptr;
}

void VstPlugin::processReplacing (std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs)
{
    std::vector<float*> in, out;
    for (auto& channel : inputs)
        in.push_back (channel.data());
    for (auto& channel : outputs)
        out.push_back (channel.data());
    // Frame count comes from the first output channel, else the first input, else 0; two output
    // channels of 256 floats give 256.
    const auto frames = (Vst2::VstInt32) (outputs.empty() ? (inputs.empty() ? 0 : inputs[0].size()) : outputs[0].size());
    aeffect->processReplacing (aeffect, in.data(), out.data(), frames);
}

std::vector<uint8_t> VstPlugin::getChunk()
{
    void* data = nullptr;
    // The plug-in returns the size and writes a pointer to its own memory into data; the bytes are
    // copied out into the returned vector.
    const auto size = dispatch (Vst2::effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    auto* bytes = static_cast<const uint8_t*> (data);
    return { bytes, bytes + size };
}

void VstPlugin::setChunk (const std::vector<uint8_t>& data)
{
    dispatch (Vst2::effSetChunk, 0, (Vst2::VstIntPtr) data.size(), const_cast<uint8_t*> (data.data()));
}

std::vector<AutomationEvent> VstPlugin::automation() const
{
    std::lock_guard<std::mutex> lock (automationLock);
    // Returns a copy under the lock, so callers can read while callbacks keep appending.
    return automationEvents;
}

Vst2::VstIntPtr VstPlugin::hostCallback (Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                         Vst2::VstIntPtr value, void* ptr, float opt)
{
    // Looks up by effect first, then falls back to the instance being created; with neither, only
    // the version request gets a non-zero answer.
    VstPlugin* plugin = effect != nullptr ? findPlugin (effect) : nullptr;
    if (plugin == nullptr)
        plugin = pluginBeingCreated;

    if (plugin == nullptr)
        return opcode == Vst2::audioMasterVersion ? 2400 : 0;

    return plugin->answer (opcode, index, value, ptr, opt);
}

Vst2::VstIntPtr VstPlugin::answer (Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr, void* ptr, float opt)
{
    switch (opcode)
    {
        case Vst2::audioMasterVersion:
            return behaviour.versionAnswer;
        case Vst2::audioMasterAutomate:
        {
            std::lock_guard<std::mutex> lock (automationLock);
            automationEvents.push_back ({ index, opt });
            return 0;
        }
        case Vst2::audioMasterGetTime:
            // timeInfo is a member, so the returned address stays valid after the call; it is
            // reset each time and reports a fixed 120 tempo in 4/4.
            timeInfo = {};
            timeInfo.sampleRate = behaviour.sampleRate;
            timeInfo.tempo = 120.0;
            timeInfo.timeSigNumerator = 4;
            timeInfo.timeSigDenominator = 4;
            timeInfo.flags = Vst2::kVstTempoValid | Vst2::kVstTimeSigValid;
            return (Vst2::VstIntPtr) &timeInfo;
        case Vst2::audioMasterGetSampleRate:
            // The sample rate is truncated to an integer.
            return (Vst2::VstIntPtr) behaviour.sampleRate;
        case Vst2::audioMasterGetBlockSize:
            return behaviour.blockSize;
        case Vst2::audioMasterGetCurrentProcessLevel:
            return 0;
        case Vst2::audioMasterIOChanged:
        case Vst2::audioMasterSizeWindow:
        case Vst2::audioMasterBeginEdit:
        case Vst2::audioMasterEndEdit:
        case Vst2::audioMasterUpdateDisplay:
            // These requests are acknowledged with 1 and nothing else is done.
            return 1;
        case Vst2::audioMasterGetVendorString:
            // Writes into the buffer the plug-in passes in ptr.
            std::strcpy (static_cast<char*> (ptr), "Velk test host");
            return 1;
        case Vst2::audioMasterGetProductString:
            std::strcpy (static_cast<char*> (ptr), "vst-host-tests");
            return 1;
        case Vst2::audioMasterGetVendorVersion:
            return 1;
        default:
            return 0;
    }
}
} // namespace velk::testhost
