#pragma once

#include <functional>
#include <utility>

namespace velk
{
/** Where a mono product reads one stored setting: through its stereo product's stored
    defaults, or through a reader a test puts in their place. Each product names its own Tag
    (a type local to its source), so every product keeps its own reader. */
template <typename Tag>
struct StoredSettingSeam
{
    using Reader = std::function<float (int setIndex)>;

    static void setReaderForTesting (Reader reader) { testReader() = std::move (reader); }

    /** The test's reader of setIndex when one is set, else readStereo (setIndex). */
    template <typename StereoReader>
    static float read (int setIndex, StereoReader&& readStereo)
    {
        if (auto& reader = testReader())
            return reader (setIndex);

        return readStereo (setIndex);
    }

private:
    static Reader& testReader()
    {
        static Reader reader;
        return reader;
    }
};
} // namespace velk
