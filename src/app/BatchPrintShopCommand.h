#pragma once
// vellum4-batch export-pdf: the print-shop PDF of a document's sheet.

namespace vellum {

class TBatchTool;

void AddPrintShopCommand(TBatchTool& tool);

} // namespace vellum
