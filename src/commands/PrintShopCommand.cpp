/*
 * Asks for a PDF file name, takes the bleed from the settings, exports the document's print-shop
 * PDF there, and reports the page count or the error through the frame.
 */
#include "commands/PrintShopCommand.h"

#include "appframe/AppFrame.h"
#include "appframe/Inform.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "commands/DocumentSession.h"
#include "commands/FileDialogs.h"
#include "print/PrintShopPdf.h"

#include <QFileInfo>

#include <algorithm>

namespace vellum {

bool ExportPrintShopPdfCommand(TDocumentSession& session, IFileDialogs& dialogs) {
    TFileDialogRequest request;
    request.Title = QStringLiteral("印刷所入稿用PDF");
    request.Filter = QStringLiteral("PDFﾌｧｲﾙ(*.pdf)|*.pdf");
    request.DefaultExt = QStringLiteral("pdf");
    const TFileDialogAnswer answer = dialogs.SaveFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty()) return false;
    TAppFrame* frame = AppFrame();
    TPrintShopOptions options;
    // Without a frame, TPrintShopOptions' own bleed stays; a stored value is clamped to
    // 0..kMaxBleed, so -2 becomes 0.
    if (frame)
        options.Bleed =
            std::clamp(frame->ReadInteger(QStringLiteral("PrintShopBleed"), kDefaultBleed), 0, kMaxBleed);
    try {
        const int pages = ExportPrintShopPdf(session.Document(), answer.FileName, options);
        if (frame)
            Inform(*frame, Format(QStringLiteral("%sに%dページ出力しました。"),
                                  QFileInfo(answer.FileName).fileName(), pages));
        return true;
    } catch (const std::exception& e) {
        // The program's own Exception supplies its message; any other exception shows its what()
        // text.
        const auto* error = dynamic_cast<const Exception*>(&e);
        if (frame)
            frame->MessageBoxFmt(QStringLiteral("%s"), mbOK, mbOK, mbOK,
                                 error ? error->Message() : QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace vellum
