/*
 * Runs the shared saved-state typed test cases on the mono PPM, binding their fixture to the
 * stored-defaults test fixture.
 */
#include "MonoPpmTestSupport.h"

#include "tests/common/MonoSavedStateCases.h"

namespace velk::tarnelm
{
namespace
{
struct MonoPpmSavedStateCases
{
    using Fixture = MonoPpmStoreTest;
    using Processor = VelkTarnelMAudioProcessor;
};
} // namespace
} // namespace velk::tarnelm

namespace velk::test
{
INSTANTIATE_TYPED_TEST_SUITE_P (MonoPpm, MonoSavedStateCases, tarnelm::MonoPpmSavedStateCases);
} // namespace velk::test
