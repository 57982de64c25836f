#pragma once

// A store of stored defaults of a test's own, for one product's key: on Linux XDG_CONFIG_HOME
// points at a fresh temporary folder for the test's run and the folder goes with it; on
// Windows the product's registry key starts empty (see TestStore.h).

#include "TestStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velk::testhost
{
class StoredDefaultsFolder : public ::testing::Test
{
protected:
    /** product: the key the plug-in keeps its values under, in Velk-sonic. */
    explicit StoredDefaultsFolder (std::string product) : productFolder (std::move (product)) {}

    void SetUp() override { testStore = std::make_unique<TestStore>(); }
    void TearDown() override { testStore.reset(); }

    void store (const std::string& name, const std::string& text) const { testStore->store (productFolder, name, text); }

    /** The stored text of a value, or "<missing>". */
    std::string stored (const std::string& name) const { return testStore->stored (productFolder, name); }

private:
    std::string productFolder;
    std::unique_ptr<TestStore> testStore;
};
} // namespace velk::testhost
