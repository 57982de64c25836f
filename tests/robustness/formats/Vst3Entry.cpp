// A VST3 host's calls, from the SDK's interface headers alone.

#include "FormatEntries.h"

#define INIT_CLASS_IID
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#undef INIT_CLASS_IID

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace velk::robustness
{
namespace
{
using namespace Steinberg;

/** A host's memory stream: the state read from or written into a byte vector. */
class MemoryStream : public IBStream
{
public:
    // Starts with the position at 0, so a stream made from saved bytes reads them from the start
    // and an empty one is written from the start.
    explicit MemoryStream (Bytes initial = {}) : bytes (std::move (initial)) {}

    // Answers only for IBStream and FUnknown, handing back itself; any other iid sets the out
    // pointer to null and returns kNoInterface.
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // Reference counts are not kept: each stream is a local in saveState or restoreState and ends
    // with that scope, whatever count the plug-in asks for.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 count, int32* done) override
    {
        // Reads at most what lies between the position and the end, and a negative count reads
        // nothing. Example: with 10 bytes, position 8 and count 5, n is 2. The subtraction cannot
        // wrap, because seek and write keep the position within bytes.size().
        const auto n = count < 0 ? 0 : std::min<size_t> ((size_t) count, bytes.size() - position);
        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, n);
        position += n;
        if (done != nullptr)
            *done = (int32) n;
        // A short or empty read still returns kResultOk, so the caller learns how much came
        // through only from done.
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 count, int32* done) override
    {
        if (count < 0)
            return kInvalidArgument;
        // Grows the vector to cover the write. Since seek never moves past the end, growth only
        // ever extends the bytes already there.
        if (position + (size_t) count > bytes.size())
            bytes.resize (position + (size_t) count);
        std::memcpy (bytes.data() + position, buffer, (size_t) count);
        position += (size_t) count;
        if (done != nullptr)
            *done = count;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 to, int32 mode, int64* result) override
    {
        // Any mode other than kIBSeekSet or kIBSeekCur counts from the end. Example: with 100
        // bytes, to = -4 from the end gives target 96.
        const int64 base = mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? (int64) position : (int64) bytes.size());
        const int64 target = base + to;
        // Targets before the start or past the end are refused and leave the position unchanged.
        if (target < 0 || target > (int64) bytes.size())
            return kResultFalse;
        position = (size_t) target;
        if (result != nullptr)
            *result = target;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* at) override
    {
        if (at == nullptr)
            return kInvalidArgument;
        *at = (int64) position;
        return kResultOk;
    }

    // Public so that saveState can return what the plug-in wrote during getState.
    Bytes bytes;

private:
    size_t position = 0;
};

// Returns the interface only when object is non-null and queryInterface succeeds; otherwise it
// returns null.
template <typename Interface>
Interface* query (FUnknown* object)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (Interface::iid, &result) == kResultOk ? static_cast<Interface*> (result)
                                                                                                : nullptr;
}

// The rate and largest block given to setupProcessing. processPassesThrough clamps its frame count
// to maxBlock because its buffers hold exactly that many samples.
constexpr double rate = 48000.0;
constexpr int maxBlock = 512;

class Vst3Instance : public FormatInstance
{
public:
    // Sets the processor up while the component is still inactive. It then enables the first audio
    // input and output bus, activates the component and only then starts processing. A component
    // without IAudioProcessor is still activated.
    Vst3Instance (Vst::IComponent* c, Vst::IEditController* e) : component (c), controller (e), processor (query<Vst::IAudioProcessor> (c))
    {
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlock, rate };
        if (processor != nullptr)
            processor->setupProcessing (setup);
        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        component->setActive (true);
        if (processor != nullptr)
            processor->setProcessing (true);
    }

    // Tears down in reverse order: stops processing, drops the processor's own reference from the
    // query, deactivates, then terminates and releases the controller and the component, both
    // owned by this instance.
    ~Vst3Instance() override
    {
        if (processor != nullptr)
        {
            processor->setProcessing (false);
            processor->release();
        }
        component->setActive (false);
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        component->terminate();
        component->release();
    }

    // Runs one 32-bit stereo block through the plug-in and reports whether both outputs equal the
    // inputs over the first frames samples. Returns false when there is no processor or process
    // fails.
    bool processPassesThrough (int frames) override
    {
        if (processor == nullptr)
            return false;
        frames = std::clamp (frames, 0, maxBlock);
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c)
        {
            in[c].resize ((size_t) maxBlock);
            // Outputs start at -7, a value the input pattern never takes, so a plug-in that leaves
            // them untouched cannot pass.
            out[c].assign ((size_t) maxBlock, -7.0f);
            // A fixed pattern in -1..0.99. For i = 3 on channel 1, (111 + 11) % 200 - 100 = 22,
            // which gives 0.22. The channels differ, so a channel swap shows.
            for (int i = 0; i < maxBlock; ++i)
                in[c][(size_t) i] = (float) ((i * 37 + c * 11) % 200 - 100) / 100.0f;
        }
        float* inputs[] = { in[0].data(), in[1].data() };
        float* outputs[] = { out[0].data(), out[1].data() };
        Vst::AudioBusBuffers input {}, output {};
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = inputs;
        output.channelBuffers32 = outputs;
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        // Only frames samples are processed, from 0 to 512. With 0 the comparison covers no bytes,
        // and any kResultOk passes.
        data.numSamples = frames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        if (processor->process (data) != kResultOk)
            return false;
        for (int c = 0; c < 2; ++c)
            if (std::memcmp (in[c].data(), out[c].data(), sizeof (float) * (size_t) frames) != 0)
                return false;
        return true;
    }

    // The getState result is not checked, so whatever bytes the plug-in wrote are returned,
    // possibly none.
    Bytes saveState() override
    {
        MemoryStream stream;
        component->getState (&stream);
        return stream.bytes;
    }

    // Acceptance depends only on the component's setState result; the controller call's result is
    // ignored.
    bool restoreState (const Bytes& state) override
    {
        MemoryStream stream (state);
        const bool accepted = component->setState (&stream) == kResultOk;
        // A host hands the same state to the controller.
        if (controller != nullptr)
        {
            // A fresh stream is needed because the component's read has moved the first stream's
            // position.
            MemoryStream again (state);
            controller->setComponentState (&again);
        }
        return accepted;
    }

private:
    Vst::IComponent* component;
    Vst::IEditController* controller;
    Vst::IAudioProcessor* processor;
};

class Vst3Module : public FormatModule
{
public:
    // The class id is copied because the PClassInfo it comes from is a local of loadVst3.
    Vst3Module (void* h, IPluginFactory* f, const TUID cid) : handle (h), factory (f) { std::memcpy (componentId, cid, sizeof (TUID)); }

    // Releases the factory, calls ModuleExit if the library exports it, and only then unloads. Any
    // instance from create runs code from this library, so it has to be destroyed before this
    // runs.
    ~Vst3Module() override
    {
        factory->release();
        if (auto* exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
            exit();
        dlclose (handle);
    }

    std::unique_ptr<FormatInstance> create() override
    {
        void* object = nullptr;
        // Asks the chosen class for its IComponent interface; a failed or null creation yields no
        // instance.
        if (factory->createInstance (componentId, Vst::IComponent::iid, &object) != kResultOk || object == nullptr)
            return nullptr;
        auto* component = static_cast<Vst::IComponent*> (object);
        // Initialized with no host context. A component that refuses is released here, because no
        // instance will own it.
        if (component->initialize (nullptr) != kResultOk)
        {
            component->release();
            return nullptr;
        }
        // The controller of a component that is not its own controller, made as a host does.
        Vst::IEditController* controller = query<Vst::IEditController> (component);
        TUID controllerId {};
        if (controller == nullptr && component->getControllerClassId (controllerId) == kResultOk)
        {
            void* made = nullptr;
            // If this creation fails, the instance runs with no controller. The controller's
            // initialize result is not checked.
            if (factory->createInstance (controllerId, Vst::IEditController::iid, &made) == kResultOk && made != nullptr)
            {
                controller = static_cast<Vst::IEditController*> (made);
                controller->initialize (nullptr);
            }
        }
        // The instance takes ownership of both the component and the controller.
        return std::make_unique<Vst3Instance> (component, controller);
    }

private:
    void* handle;
    IPluginFactory* factory;
    TUID componentId;
};
} // namespace

std::unique_ptr<FormatModule> loadVst3 (const std::string& sharedObject, std::string& error)
{
    // RTLD_NOW resolves every symbol at load, so a library with unresolved references fails here
    // with a dlerror message. RTLD_LOCAL keeps its symbols from resolving those of libraries
    // loaded later.
    void* handle = dlopen (sharedObject.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = dlerror();
        return nullptr;
    }
    // ModuleEntry receives the library handle. A library lacking either export, or whose entry
    // returns false, is closed at once.
    auto* entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
    auto* getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || ! entry (handle))
    {
        error = "no VST3 module entry";
        dlclose (handle);
        return nullptr;
    }
    IPluginFactory* factory = getFactory();
    if (factory == nullptr)
    {
        error = "no factory";
        dlclose (handle);
        return nullptr;
    }
    // The first class whose category equals kVstAudioEffectClass is taken, and the module then
    // owns the handle and the factory reference.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            return std::make_unique<Vst3Module> (handle, factory, info.cid);
    }
    error = "no audio effect class";
    factory->release();
    dlclose (handle);
    return nullptr;
}
} // namespace velk::robustness
