#pragma once
// A picture pasted on the card view becomes an image object with the
// clipboard's picture at its natural size.

class QMimeData;

namespace vellum {

class TDrawObject;

// Fills an image object from the clipboard data; false when the object is
// no image or the data holds no picture (the object is left as it was).
bool PastePicture(TDrawObject& object, const QMimeData& data);

// Installs PastePicture over the application's clipboard as the object
// creator's picture paster.
void InstallPicturePaster();

} // namespace vellum
