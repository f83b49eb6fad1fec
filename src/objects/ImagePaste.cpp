/*
 * Pastes a clipboard picture into an image object: PastePicture checks the object and the data,
 * loads the picture, reduces it to the image size limit and fits the object to it, and
 * InstallPicturePaster registers it with the object creator, reading the application clipboard
 * when it runs.
 */
#include "objects/ImagePaste.h"

#include "core/LOCreator.h"
#include "imaging/ImageFile.h"
#include "objects/LOImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vellum {

bool PastePicture(TDrawObject& object, const QMimeData& data) {
    auto* image = dynamic_cast<TLOImage*>(&object);
    if (!image || !TPictureEx::ClipboardHasPicture(data)) return false;
    TPictureEx pasted;
    if (!pasted.LoadFromClipboard(data)) return false;
    ReducePictureToLimit(pasted, ImageLimitSize());
    image->SetPicture(pasted);
    image->FitToPicture();
    return true;
}

void InstallPicturePaster() {
    TLOCreator::SetPicturePaster([](TDrawObject& object) {
        // Without a GUI application there is no clipboard, so nothing happens; PastePicture's
        // result is not used here.
        if (!qGuiApp) return;
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) PastePicture(object, *data);
    });
}

} // namespace vellum
