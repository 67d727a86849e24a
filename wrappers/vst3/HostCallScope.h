#pragma once

namespace pfw {

// Marks a call between the host and the plug-in as under way on this thread for its scope:
// a host's call into the view, or the plug-in's call into the host. A modal loop inside
// one (a menu opened from a key, the host's context menu) runs the plug-in's timers, which
// must not call the host while it is in the middle of another call.
class HostCallScope
{
public:
  HostCallScope();
  ~HostCallScope();
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;

  // The calls under way on this thread, an enclosing scope of the caller's own included.
  static int Depth();
};

} // namespace pfw
