#pragma once
// "印刷所入稿用PDF": the print-shop PDF of the document's sheet, to the file
// the user names; the bleed comes from the settings (3 mm unless set).

namespace vellum {

class IFileDialogs;
class TDocumentSession;

// False when cancelled or failed (the user has been told why).
bool ExportPrintShopPdfCommand(TDocumentSession& session, IFileDialogs& dialogs);

} // namespace vellum
