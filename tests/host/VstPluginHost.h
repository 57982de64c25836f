#pragma once

// A small VST 2.4 host for tests: loads one plug-in .so, answers its callbacks like a host
// and drives it through the dispatcher.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "XWindowHelpers.h"

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace Vst2

namespace velk::testhost
{
struct AutomationEvent
{
    int index;
    float value;
};

/** What the host callback answers; one per loaded plug-in. */
struct HostBehaviour
{
    Vst2::VstIntPtr versionAnswer = 2400;
    double sampleRate = 48000.0;
    Vst2::VstIntPtr blockSize = 512;
};

class VstPlugin
{
public:
    /** dlopens the library; check isLoaded() and lastError(). */
    explicit VstPlugin (const std::string& path);
    ~VstPlugin();

    VstPlugin (const VstPlugin&) = delete;
    VstPlugin& operator= (const VstPlugin&) = delete;

    bool isLoaded() const { return library != nullptr; }
    const std::string& lastError() const { return error; }

    /** The address of a name the library exports, or nullptr. */
    void* findSymbol (const char* name) const;

    /** Names the library defines in its dynamic symbol table. */
    std::vector<std::string> exportedSymbols() const;

    /** Calls the named entry point ("VSTPluginMain" or "main"); returns the effect or nullptr. */
    Vst2::AEffect* create (const char* entryName = "VSTPluginMain");

    Vst2::AEffect* effect() const { return aeffect; }

    Vst2::VstIntPtr dispatch (Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0, Vst2::VstIntPtr value = 0,
                              void* ptr = nullptr, float opt = 0.0f);
    std::string dispatchString (Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0);

    /** effOpen, sample rate, block size, resume. */
    void start (double sampleRate, int blockSize);
    /** suspend. */
    void stop();
    /** effClose; the effect is gone afterwards. */
    void close();

    void processReplacing (std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs);

    std::vector<uint8_t> getChunk();
    void setChunk (const std::vector<uint8_t>& data);

    HostBehaviour behaviour;
    std::vector<AutomationEvent> automation() const;

private:
    static Vst2::VstIntPtr hostCallback (Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                         Vst2::VstIntPtr value, void* ptr, float opt);
    Vst2::VstIntPtr answer (Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr, float opt);

    std::string path, error;
    void* library = nullptr;
    Vst2::AEffect* aeffect = nullptr;
    Vst2::VstTimeInfo timeInfo {};
    mutable std::mutex automationLock;
    std::vector<AutomationEvent> automationEvents;
};
} // namespace velk::testhost
