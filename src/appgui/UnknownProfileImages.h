#pragma once
// The pictures a profile photo shows on screen while the profile has no
// face photo or mark, drawn from data/icons/profile.

#include <QImage>

namespace vellum {

enum class TUnknownProfileImage { Face, Mark };

// The drawing at its own size (240 x 300 or 240 x 240 pixels), opaque; a
// null image when the drawing is missing.
QImage UnknownProfileImage(TUnknownProfileImage which);

} // namespace vellum
