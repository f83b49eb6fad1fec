/*
 * The designer for decorative lines. It asks for a pattern image through the injected picker or a
 * file-open dialog, loads it and gives it to the line. A cancel, an empty name or a load error all
 * return true with cancelled still set.
 */
#include "ui/properties/DecoLineDesigner.h"

#include "appframe/AppFrame.h"
#include "base/Exceptions.h"
#include "imaging/ImageFile.h"
#include "imaging/PictureEx.h"
#include "objects/LODecoLine.h"

#include <QApplication>
#include <QFileDialog>

namespace vellum {

namespace {

QString AskForPattern() {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("飾り罫線データ"),
                                        QString(),
                                        QStringLiteral("画像ファイル (*.bmp *.jpg *.jpeg *.png *.gif);;"
                                                       "すべてのファイル (*)"));
}

} // namespace

bool TDecoLineDesigner::EditObject(TDrawObject* object, bool& cancelled) {
    auto* line = dynamic_cast<TLODecoLine*>(object);
    if (!line) return false;
    // cancelled is set before any exit, so every early return below reports the edit as cancelled.
    cancelled = true;
    const QString file = FPick ? FPick() : AskForPattern();
    if (file.isEmpty()) return true;
    TPictureEx pattern;
    try {
        LoadImageFile(pattern, file);
    } catch (const std::exception& error) {
        // Errors are shown through the app frame when one exists. Otherwise they are dropped.
        if (TAppFrame* frame = AppFrame()) frame->HandleException(error);
        return true;
    }
    // A line on a card keeps its ends; a new one is laid out for the pattern.
    line->SetPattern(pattern, line->Parent() != nullptr);
    cancelled = false;
    return true;
}

} // namespace vellum
