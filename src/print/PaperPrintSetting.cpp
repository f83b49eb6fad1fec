/*
 * Turns a paper into printer settings. PrintSettingData copies what the paper and its optional
 * extra info give. ApplyPaperSize picks or adds a form for the sheet and writes it into the
 * printer's device mode with the orientation. FindMediaByRules maps the paper's name to a vendor
 * media id through the INI rule text. TPaperPrintSetting::Apply runs these in order. With a
 * CanonExtension it refreshes the device mode, sizes, then sets media, quality and borderless.
 * Otherwise it picks an EpsonInterface paper source, sizes, then sets the media.
 */
#include "print/PaperPrintSetting.h"

#include "base/Format.h"
#include "paper/ExMeishiInfo.h"
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "print/CanonExtension.h"
#include "print/EpsonInterface.h"
#include "print/PrinterConfiguration.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vellum {

namespace {

QString StandardSizeName(TPoint size) {
    static const QHash<QString, QString> names{{QStringLiteral("2970x4200"), QStringLiteral("A3")},
                                               {QStringLiteral("2100x2970"), QStringLiteral("A4")},
                                               {QStringLiteral("1480x2100"), QStringLiteral("A5")},
                                               {QStringLiteral("1050x1480"), QStringLiteral("A6")},
                                               {QStringLiteral("2570x3640"), QStringLiteral("B4")},
                                               {QStringLiteral("1820x2570"), QStringLiteral("B5")},
                                               {QStringLiteral("1280x1820"), QStringLiteral("B6")}};
    // Only exact sizes in 0.1 mm with the short side first match. {2100, 2970} gives "A4"; {2970,
    // 2100} or {2100, 2971} give an empty string.
    return names.value(Format(QStringLiteral("%dx%d"), size.X, size.Y));
}

QString MillimetreSize(TPoint size) {
    // %g drops a zero fraction, so {910, 550} gives "91 x 55mm" and {1005, 550} gives "100.5 x
    // 55mm".
    return Format(QStringLiteral("%g x %gmm"), size.X / 10.0, size.Y / 10.0);
}

bool Supports(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first supported media of the sections prefix0..prefix9 under key;
// a prefix ends at its first section without the key.
int32_t MediaOfPrefix(const TIniText& rules, const QString& vendor, const QString& prefix, const QString& key,
                      const std::vector<int32_t>& supported) {
    for (int n = 0; n <= 9; ++n) {
        // Each section maps the paper's name to a name that section vendor.Paper.ID maps to a
        // number. With prefix "Canon.Paper." and key "P", canon.paper.0 holding p=Q and
        // canon.paper.id holding q=7 give 7 when 7 is supported. Otherwise canon.paper.1 is tried
        // next.
        const std::optional<QString> value = rules.Value(prefix + QString::number(n), key);
        if (!value) return -1;
        bool ok = false;
        const std::optional<QString> id = rules.Value(vendor + QStringLiteral(".Paper.ID"), *value);
        const int32_t media = id ? id->trimmed().toInt(&ok) : -1;
        if (ok && Supports(supported, media)) return media;
    }
    return -1;
}

} // namespace

TPrintSettingData PrintSettingData(const TPaperInfo& paper, const TExMeishiInfo* extra) {
    TPrintSettingData data;
    data.Width = paper.PortraitWidth();
    data.Height = paper.PortraitHeight();
    data.Landscape = paper.Landscape();
    data.PaperName = paper.PaperName();
    if (extra) {
        data.FullPaint = extra->FullPaint();
        data.RollPaper = extra->RollPaper();
    }
    return data;
}

QString CustomFormName(TPoint size) {
    const QString standard = StandardSizeName(size);
    if (standard.isEmpty()) return MillimetreSize(size);
    return Format(QStringLiteral("%s(%g x %gmm)"), standard, size.X / 10.0, size.Y / 10.0);
}

QString PaperSizeName(TPrinterConfiguration& printer, TPoint sheet) {
    const TPrinterForm& forms = printer.Forms();
    const int current = forms.FindByID(printer.DeviceMode().PaperSize);
    if (current < 0) return {};
    const TFormInfo& form = forms.Items(current);
    // Each axis is compared as it stands. A form that matches only with width and height swapped
    // counts as off, and the sheet's own size is named.
    if (std::abs(form.Size.X - sheet.X) > TPrinterForm::kTolerance ||
        std::abs(form.Size.Y - sheet.Y) > TPrinterForm::kTolerance)
        return MillimetreSize(sheet);
    if (form.ID == dmpaperUser) return MillimetreSize(form.Size);
    return form.Name;
}

int32_t FindMediaByRules(const TIniText& rules, const QString& vendor, const QString& driver,
                         const QString& paperName, const std::vector<int32_t>& supported) {
    const QString group = rules.ReadString(vendor + QStringLiteral(".PrinterGroup"), driver);
    QStringList prefixes{vendor + QLatin1Char('.') + driver + QStringLiteral(".Paper.")};
    if (!group.isEmpty()) prefixes.append(vendor + QLatin1Char('.') + group + QStringLiteral(".Paper."));
    const QString plain = vendor + QStringLiteral(".Paper.");
    prefixes.append(plain);
    // The most specific prefix comes first: the driver's own sections, then its group's, then the
    // vendor-wide ones. The first supported id found wins.
    for (const QString& prefix : prefixes) {
        const int32_t media = MediaOfPrefix(rules, vendor, prefix, paperName, supported);
        if (media >= 0) return media;
    }
    // The vendor-wide @@default entry is the last resort, used when the paper's name matches
    // nowhere.
    return MediaOfPrefix(rules, vendor, plain, QStringLiteral("@@default"), supported);
}

bool ApplyPaperSize(TPrinterConfiguration& printer, const TPrintSettingData& data) {
    TmDeviceMode mode = printer.DeviceMode();
    // Fields starts with only the orientation flag. Size and source flags are added as they are
    // set, so only those members are marked.
    mode.Fields = dmOrientation;
    mode.Orientation = data.Landscape ? dmorientLandscape : dmorientPortrait;
    const TPoint sheet{data.Width, data.Height};
    int form = printer.Forms().FindBySizeWithTolerance(sheet);
    if (form < 0) {
        // The sheet may match a form only when turned. A sheet {2970, 2100} found as a {2100,
        // 2970} form prints on it with the orientation set above flipped.
        form = printer.Forms().FindBySizeWithTolerance({sheet.Y, sheet.X});
        if (form >= 0) mode.Orientation = mode.Landscape() ? dmorientPortrait : dmorientLandscape;
    }
    // If neither way matches, a form is added under CustomFormName and looked up again. If the add
    // fails, form stays below 0.
    if (form < 0 && printer.AddCustomForm(CustomFormName(sheet), sheet))
        form = printer.Forms().FindBySizeWithTolerance(sheet);
    // A source chosen for the paper stays.
    mode.Fields |= dmDefaultSource;
    bool sized = true;
    // A user-defined form, found or not, is set through dmpaperUser with the sheet's own width and
    // length.
    if (form < 0 || printer.Forms().Items(form).ID == dmpaperUser) {
        if (printer.Forms().FindByID(dmpaperUser) >= 0) {
            mode.PaperSize = dmpaperUser;
            mode.PaperWidth = sheet.X;
            mode.PaperLength = sheet.Y;
            mode.Fields |= dmPaperSize | dmPaperWidth | dmPaperLength;
            if (IEpsonInterface* epson = printer.EpsonInterface()) epson->SetPaperSize(sheet);
        } else {
            // No form to name: the printer keeps its size and only turns.
            sized = false;
        }
    } else {
        const TFormInfo& found = printer.Forms().Items(form);
        mode.PaperSize = found.ID;
        mode.PaperWidth = found.Size.X;
        mode.PaperLength = found.Size.Y;
        mode.Fields |= dmPaperSize;
    }
    // The copy taken at the start is written back only here, after every field is set.
    printer.DeviceMode() = mode;
    printer.Validate();
    return sized;
}

TPaperPrintSetting::TPaperPrintSetting(const QString& rules) : FRules(rules) {}

TPaperPrintSetting TPaperPrintSetting::FromCatalogue(const TPapersV2& catalogue) {
    QStringList lines;
    catalogue.ReadGlobalInfo(QStringLiteral("PrinterSetting"), lines);
    // A catalogue without this text gives empty rules. Under empty rules FindMediaByRules returns
    // -1, so no media id is set.
    return TPaperPrintSetting(lines.join(QLatin1Char('\n')));
}

bool TPaperPrintSetting::Apply(TPrinterConfiguration& printer, const TPrintSettingData& data) const {
    // With CanonOff a printer that has the extension takes the second path. There, without an
    // EpsonInterface, only ApplyPaperSize has an effect.
    if (ICanonExtension* canon = CanonOff ? nullptr : printer.CanonExtension()) {
        // Refreshing the device mode resets the cartridge; it is the user's choice.
        int32_t cartridge = 0;
        const bool hasCartridge = canon->GetValue(ciCartridge, cartridge);
        canon->RefreshDeviceMode(printer.DeviceMode());
        if (hasCartridge) canon->SetValue(ciCartridge, cartridge);
        const bool sized = ApplyPaperSize(printer, data);
        ApplyCanonRules(printer, data);
        return sized;
    }
    // The source is chosen before sizing. ApplyPaperSize keeps dmDefaultSource in its fields, so
    // the source set here is sent again with the new form.
    ChooseEpsonSource(printer, data);
    const bool sized = ApplyPaperSize(printer, data);
    ApplyEpsonRules(printer, data);
    return sized;
}

void TPaperPrintSetting::ApplyCanonRules(TPrinterConfiguration& printer,
                                         const TPrintSettingData& data) const {
    // Dereferenced without a check; Apply calls this only when CanonExtension returned non-null.
    ICanonExtension& canon = *printer.CanonExtension();
    const int32_t media = FindMediaByRules(FRules, QStringLiteral("Canon"), printer.DriverName(),
                                           data.PaperName, canon.Values(ciMedia));
    if (media >= 0) canon.SetValidValue(ciMedia, media);
    // Values 1, 2 and 3 are tried in turn, and the first one SetValidValue accepts stays.
    for (int32_t quality : {1, 2, 3})
        if (canon.SetValidValue(ciQuality, quality)) break;
    // Borderless is touched only when exactly two values are offered. It is set to 1 for
    // full-paint, non-roll paper and 0 otherwise.
    if (canon.Values(ciBorderless).size() == 2)
        canon.SetValue(ciBorderless, data.FullPaint && !data.RollPaper ? 1 : 0);
}

void TPaperPrintSetting::ChooseEpsonSource(TPrinterConfiguration& printer,
                                           const TPrintSettingData& data) const {
    IEpsonInterface* epson = EpsonOff ? nullptr : printer.EpsonInterface();
    if (!epson || epson->Value(edPaperSource) < 1) return;
    // Qualified with vellum:: to reach the free function, which this member of the same name
    // hides.
    const int32_t source =
        vellum::ChooseEpsonSource(epson->Range(edPaperSource), data.FullPaint, data.RollPaper);
    // A source of 0 or below leaves the device mode as it was.
    if (source <= 0) return;
    TmDeviceMode& mode = printer.DeviceMode();
    mode.DefaultSource = source;
    mode.Fields = dmDefaultSource;
    printer.Validate();
    if (source == kEpsonBorderlessRollSource) epson->SetPaperHandlingBit(4, true);
}

void TPaperPrintSetting::ApplyEpsonRules(TPrinterConfiguration& printer,
                                         const TPrintSettingData& data) const {
    IEpsonInterface* epson = EpsonOff ? nullptr : printer.EpsonInterface();
    // Media is set only when edMediaSetting is 1 or more, and only to an id found in the
    // edMediaList range.
    if (!epson || epson->Value(edMediaSetting) < 1) return;
    const int32_t media = FindMediaByRules(FRules, QStringLiteral("Epson"), printer.DriverName(),
                                           data.PaperName, epson->Range(edMediaList));
    if (media >= 0) epson->SetData(edMediaList, media);
}

} // namespace vellum
