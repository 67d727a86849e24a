/*
 * Counts, per thread, the host-call scopes alive: each constructor adds one, and each destructor
 * takes it back.
 */
#include "wrappers/vst3/HostCallScope.h"

namespace pfw {

namespace {

thread_local int gCallsUnderWay = 0;

} // namespace

HostCallScope::HostCallScope()
{
  ++gCallsUnderWay;
}

HostCallScope::~HostCallScope()
{
  --gCallsUnderWay;
}

int HostCallScope::Depth()
{
  return gCallsUnderWay;
}

} // namespace pfw
