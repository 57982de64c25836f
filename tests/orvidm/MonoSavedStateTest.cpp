/*
 * Runs the shared saved-state test cases on the mono VU processor. Each test gets a fresh
 * stored-defaults folder and a reset settings record from the store fixture.
 */
#include "MonoTestSupport.h"

#include "tests/common/MonoSavedStateCases.h"

namespace velk::orvidm
{
namespace
{
struct MonoVuSavedStateCases
{
    using Fixture = MonoStoreTest;
    using Processor = VelkOrvidMAudioProcessor;
};
} // namespace
} // namespace velk::orvidm

namespace velk::test
{
INSTANTIATE_TYPED_TEST_SUITE_P (MonoVu, MonoSavedStateCases, orvidm::MonoVuSavedStateCases);
} // namespace velk::test
