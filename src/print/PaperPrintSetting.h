#pragma once
// The paper-to-printer rules: applied whenever the paper or the printer
// changes, they give the printer the sheet's size and orientation and, on
// printers with a vendor interface, the media type, print quality and
// borderless mode the catalogue's rule text names for the paper.

#include "base/Numerics.h"
#include "print/IniText.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vellum {

class TExMeishiInfo;
class TPaperInfo;
class TPapersV2;
class TPrinterConfiguration;

// What a paper needs of the printer.
struct TPrintSettingData {
    // The sheet as fed, upright (a landscape paper's height and width), 0.1 mm.
    int32_t Width = 0;
    int32_t Height = 0;
    bool Landscape = false;
    QString PaperName;
    // The design covers the whole card: borderless printing wanted.
    bool FullPaint = false;
    bool RollPaper = false;
};

// extra may be null.
TPrintSettingData PrintSettingData(const TPaperInfo& paper, const TExMeishiInfo* extra);

// "%s(%g x %gmm)" for a standard size ("A4(210 x 297mm)"), else "%g x %gmm".
QString CustomFormName(TPoint size);
// What the print confirmation names: the sheet's size when the current form
// is more than the tolerance off it, the form's size for the user-defined
// form, else the form's name; empty when the printer has no current form.
QString PaperSizeName(TPrinterConfiguration& printer, TPoint sheet);

// The media id the rules give the paper on the vendor's printer (vendor
// "Canon" or "Epson", driver its name), among the supported ids; -1 when none.
int32_t FindMediaByRules(const TIniText& rules, const QString& vendor, const QString& driver,
                         const QString& paperName, const std::vector<int32_t>& supported);

// Sets the form and orientation for the sheet, adding a custom form when the
// printer has none of its size. False when no form could be set (the
// orientation is still applied).
bool ApplyPaperSize(TPrinterConfiguration& printer, const TPrintSettingData& data);

class TPaperPrintSetting {
public:
    // The catalogue's "PrinterSetting" text.
    explicit TPaperPrintSetting(const QString& rules = QString());
    // The rules the catalogue holds; none when it has no such text.
    static TPaperPrintSetting FromCatalogue(const TPapersV2& catalogue);

    bool CanonOff = false;
    bool EpsonOff = false;

    // False when the printer could not take the sheet's size.
    bool Apply(TPrinterConfiguration& printer, const TPrintSettingData& data) const;

private:
    void ApplyCanonRules(TPrinterConfiguration& printer, const TPrintSettingData& data) const;
    void ChooseEpsonSource(TPrinterConfiguration& printer, const TPrintSettingData& data) const;
    void ApplyEpsonRules(TPrinterConfiguration& printer, const TPrintSettingData& data) const;

    TIniText FRules;
};

} // namespace vellum
