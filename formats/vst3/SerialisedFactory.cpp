/*
 * Puts JUCE's plug-in factory behind one static object that forwards every factory call, and only
 * createInstance takes the lifecycle lock. serialisedFactory() points that object at the factory
 * it is handed and returns it. use() asks the inner factory which of the version 2 and 3
 * interfaces it offers, so queryInterface claims only what inner can answer. Reference counts are
 * inner's own, so the inner factory's count, not this object, decides when JUCE's factory goes.
 */
#include "formats/vst3/SerialisedFactory.h"

#include "formats/shared/InstanceLifecycle.h"

#include <pluginterfaces/base/ipluginbase.h>

namespace velk::formats
{
namespace
{
using namespace Steinberg;

/** Forwards everything to JUCE's factory, whose reference count it shares; only
    createInstance takes the lifecycle lock around the call. One lives for the module's
    lifetime: JUCE makes a new factory after the last release, which the next
    GetPluginFactory hands in. */
class LockingFactory final : public IPluginFactory3
{
public:
    void use (IPluginFactory* factory)
    {
        inner = factory;
        inner2 = nullptr;
        inner3 = nullptr;

        // queryInterface adds a reference on success. Releasing it at once leaves only a pointer,
        // which lives exactly as long as inner itself.
        if (inner->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&inner2)) == kResultOk && inner2 != nullptr)
            inner2->release();
        else
            inner2 = nullptr;

        if (inner->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&inner3)) == kResultOk && inner3 != nullptr)
            inner3->release();
        else
            inner3 = nullptr;
    }

    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        // Each accepted iid is answered with this object, never with inner, so every later call
        // the host makes still passes through the lock-taking createInstance.
        if (FUnknownPrivate::iidEqual (asked, FUnknown::iid) || FUnknownPrivate::iidEqual (asked, IPluginFactory::iid)
            || (inner2 != nullptr && FUnknownPrivate::iidEqual (asked, IPluginFactory2::iid))
            || (inner3 != nullptr && FUnknownPrivate::iidEqual (asked, IPluginFactory3::iid)))
        {
            // This addRef forwards to inner, so the reference handed out is counted on JUCE's
            // factory.
            addRef();
            *obj = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return inner->addRef(); }
    uint32 PLUGIN_API release() override { return inner->release(); }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override { return inner->getFactoryInfo (info); }
    int32 PLUGIN_API countClasses() override { return inner->countClasses(); }
    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override { return inner->getClassInfo (index, info); }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString interfaceId, void** obj) override
    {
        // The mutex is recursive, so a thread that already holds the lifecycle lock can create an
        // instance here without deadlocking.
        const std::lock_guard<std::recursive_mutex> lock (lifecycleMutex());
        return inner->createInstance (cid, interfaceId, obj);
    }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        // kNotImplemented when inner lacks IPluginFactory2. queryInterface would not have claimed
        // that interface in that case.
        return inner2 != nullptr ? inner2->getClassInfo2 (index, info) : kNotImplemented;
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return inner3 != nullptr ? inner3->getClassInfoUnicode (index, info) : kNotImplemented;
    }

    tresult PLUGIN_API setHostContext (FUnknown* context) override
    {
        return inner3 != nullptr ? inner3->setHostContext (context) : kNotImplemented;
    }

private:
    IPluginFactory* inner = nullptr;
    IPluginFactory2* inner2 = nullptr;
    IPluginFactory3* inner3 = nullptr;
};
} // namespace

IPluginFactory* serialisedFactory (IPluginFactory* juceFactory)
{
    if (juceFactory == nullptr)
        return nullptr;

    // One object for the module. Each call repoints it through use(), so a new factory JUCE makes
    // after the last release replaces the old pointers.
    static LockingFactory factory;
    factory.use (juceFactory);
    return &factory;
}
} // namespace velk::formats
