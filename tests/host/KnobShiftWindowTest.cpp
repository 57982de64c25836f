// The back panels' fine-step knobs in a real X window: JUCE tells a knob of a Shift press or
// release only while the pointer is over it, so each drag takes its step from the keys held
// as it starts. Every knob is dragged with Shift pressed elsewhere, with Shift released
// elsewhere, and plainly after that; the editor applies each value and stores it when the
// panel turns back to the front.

#include "EditorScreenshots.h"
#include "PluginArguments.h"
#include "StoredDefaultFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace velk::testhost;

namespace
{
const std::string& pluginPath = pluginArguments().pluginPath;
const std::string& productName = pluginArguments().productName;

// Alike on both stereo editors.
constexpr int flipX = 270, flipY = 155;             // front: turns to the back
constexpr int backgroundX = 300, backgroundY = 20;  // back: turns to the front
constexpr int elsewhereX = 330, elsewhereY = 60;    // back: bare panel, no control

// What the editor multiplies a knob position by before it applies and stores it.
constexpr double timeStep = 0.05000000074505806;
constexpr double referenceStep = 0.041666001081466675;

struct Knob
{
    const char* product;
    const char* name;  // and its class
    const char* storedName;
    int x, y;          // its centre
    double step;
    double start;      // from the stored "0.5"
    // After 15 pixels up with Shift pressed elsewhere and released elsewhere, after 20 more
    // with Shift pressed over it and released elsewhere, and after 25 more without Shift.
    double missedPress, missedRelease, plain;
};

// 0 .. 20 in quarter steps over 1000 pixels or whole steps over 250; the stereo VU's
// reference knob 0 .. 24 in the same steps; the stereo PPM's in tenths.
const Knob knobs[] = {
    { "Velk Orvid", "integration, mySlider", "vuIntegration", 126, 53, timeStep, 10.0, 10.25, 10.75, 13.0 },
    { "Velk Orvid", "reference, mySlider1", "vuReference", 45, 54, referenceStep, 12.0, 12.25, 12.75, 15.0 },
    { "Velk Orvid", "hold, myholdSlider", "vuHold", 85, 128, timeStep, 10.0, 10.25, 10.75, 13.0 },
    { "Velk Tarnel", "reference, mySlider1", "tarnelReference", 45, 54, referenceStep, 12.0, 12.4, 12.9, 15.0 },
    { "Velk Tarnel", "integration, mySlider2", "tarnelIntegration", 157, 53, timeStep, 10.0, 10.25, 10.75, 13.0 },
    { "Velk Tarnel", "hold, mySlider", "tarnelHold", 101, 129, timeStep, 10.0, 10.25, 10.75, 13.0 },
    { "Velk Tarnel", "return, mySlider", "tarnelReturn", 213, 129, timeStep, 10.0, 10.25, 10.75, 13.0 },
};

std::string storeFolderOf (const std::string& product)
{
    return product == "Velk Orvid" ? "VELKORVID" : "VELKTARNEL";
}

class KnobShiftWindow : public ::testing::Test
{
protected:
    void settle() { window->pump (60); }

    /** Presses at the knob's centre, drags up by pixels, leaves the knob sideways and
        releases the button there. */
    void drag (const Knob& knob, int pixels)
    {
        window->movePointer (knob.x, knob.y);
        settle();
        window->setButton (true);
        settle();
        for (int travelled = 5; travelled < pixels + 5; travelled += 5)
        {
            window->movePointer (knob.x, knob.y - std::min (travelled, pixels));
            window->pump (20);
        }
        window->movePointer (knob.x - 40, knob.y - pixels);
        settle();
        window->setButton (false);
        settle();
    }

    void moveElsewhereAndSetShift (bool down)
    {
        window->movePointer (elsewhereX, elsewhereY);
        settle();
        window->setShift (down);
        settle();
    }

    /** Turns to the front, which stores the set-up values, and reads the knob's value back
        in knob positions; then turns to the back again. */
    double storedPosition (const Knob& knob)
    {
        window->click (backgroundX, backgroundY);
        window->pump (300);
        const auto text = store->read (knob.storedName);
        window->click (flipX, flipY);
        window->pump (300);
        return std::strtod (text.c_str(), nullptr) / knob.step;
    }

    std::unique_ptr<StoredDefaultFiles> store;
    std::unique_ptr<VstPlugin> plugin;
    std::unique_ptr<EditorWindow> window;
};

TEST_F (KnobShiftWindow, EachDragMovesInTheStepOfTheKeysHeldAsItStarts)
{
    std::vector<const Knob*> mine;
    for (const auto& knob : knobs)
        if (productName == knob.product)
            mine.push_back (&knob);
    ASSERT_FALSE (mine.empty()) << "this test knows the stereo editors' back panels, not " << productName;

    store = std::make_unique<StoredDefaultFiles> (storeFolderOf (productName));
    ASSERT_TRUE (store->isUsable()) << "needs an XDG_CONFIG_HOME of its own";
    for (const auto* knob : mine)
        store->write (knob->storedName, "0.5");

    plugin = std::make_unique<VstPlugin> (pluginPath);
    ASSERT_TRUE (plugin->isLoaded()) << plugin->lastError();
    ASSERT_NE (plugin->create(), nullptr);
    plugin->start (sampleRate, blockSize);

    {
        window = std::make_unique<EditorWindow> (*plugin);
        ASSERT_TRUE (window->isOpen()) << window->lastError();
        window->pump (400);
        window->click (flipX, flipY);
        window->pump (400);

        for (const auto* knob : mine)
        {
            SCOPED_TRACE (knob->name);
            EXPECT_NEAR (storedPosition (*knob), knob->start, 1.0e-3);

            // Shift pressed elsewhere, the knob never told: the drag still runs fine.
            moveElsewhereAndSetShift (true);
            drag (*knob, 15);
            moveElsewhereAndSetShift (false);
            EXPECT_NEAR (storedPosition (*knob), knob->missedPress, 1.0e-4);

            // Shift pressed over the knob, released elsewhere: the knob keeps its fine step.
            window->movePointer (knob->x, knob->y);
            settle();
            window->setShift (true);
            settle();
            drag (*knob, 20);
            moveElsewhereAndSetShift (false);
            EXPECT_NEAR (storedPosition (*knob), knob->missedRelease, 1.0e-4);

            // A plain drag snaps the fine value to the nearest whole step and moves whole steps.
            drag (*knob, 25);
            EXPECT_NEAR (storedPosition (*knob), knob->plain, 1.0e-4);
        }

        window.reset();
    }

    plugin->stop();
    plugin->close();
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}
