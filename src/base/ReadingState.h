#pragma once
// Whether a stream is reading its properties into a component right now, on
// this thread: setters that would otherwise rearrange related values leave
// them as stored.

namespace vellum {

class TComponent;

bool IsReadingProperties(const TComponent& component);

} // namespace vellum
