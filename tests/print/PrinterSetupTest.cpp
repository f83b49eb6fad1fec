/*
 * Exercises printer setup against fake drivers and a fake printer system. Sheet sizes are matched
 * to printer forms and orientations. Vendor rules in an INI text choose media, quality, borderless
 * mode and paper source, and edge-to-edge adjusters rewrite device caps. The PrinterSetup fixture
 * clears the process-wide current printer before each test and builds one TPrinterConfiguration
 * per call over FSystem, optionally handing it fake vendor interfaces that record what was set.
 * Further tests cover offsets stored per printer and paper, the calibration sheet drawing, rules
 * read from a paper catalogue, following vanished printers, and the job options derived from a
 * device mode.
 */
#include "print/CalibrationSheet.h"
#include "print/CanonExtension.h"
#include "print/CupsJobOptions.h"
#include "print/EdgeToEdgeAdjuster.h"
#include "print/EpsonInterface.h"
#include "print/PaperPrintSetting.h"
#include "print/PrinterChanges.h"
#include "print/PrinterConfiguration.h"
#include "print/PrinterOffsets.h"

#include "../support/FakePrinterSystem.h"
#include "../support/TestCatalogue.h"
#include "paper/ExMeishiInfo.h"
#include "paper/PaperClasses.h"
#include "paper/PapersV2.h"
#include "platform/RecordingCanvas.h"
#include "platform/RegistryStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vellum::test {
namespace {

// Keeps its items in a map. GetValue fails for items absent from Current, while SetValue accepts
// any item and value without checking Allowed, so a test reads back exactly what the code under
// test chose.
class TFakeCanon : public ICanonExtension {
public:
    // The cartridge starts at 2 so a test can see whether the refresh's reset to 1 is undone.
    std::map<int, int32_t> Current{{ciCartridge, 2}, {ciMedia, 0}, {ciQuality, 2}, {ciBorderless, 0}};
    // The values each item claims to allow, returned by Values(); an unknown item yields an empty
    // list through map operator[].
    std::map<int, std::vector<int32_t>> Allowed{{ciCartridge, {1, 2}},
                                                {ciMedia, {0, 5, 7}},
                                                {ciQuality, {2, 3}},
                                                {ciBorderless, {0, 1}}};
    // Handed out by PrintableArea. Tests set it to a 3 mm overhang on each side of A4, in 0.01 mm
    // units.
    TCanonPrintableArea Area;
    bool Refreshed = false;

    bool GetValue(int item, int32_t& value) override {
        if (!Current.count(item)) return false;
        value = Current[item];
        return true;
    }
    bool SetValue(int item, int32_t value) override {
        Current[item] = value;
        return true;
    }
    std::vector<int32_t> Values(int item) override { return Allowed[item]; }
    QStringList ValueNames(int) override { return {}; }
    // Quality ids paired with dpi. Id 1 (1200) is not in Allowed, so a caller wanting the finest
    // quality must fall back to id 2.
    std::vector<std::pair<int32_t, int32_t>> Qualities() override { return {{1, 1200}, {2, 600}, {3, 300}}; }
    bool PrintableArea(TCanonPrintableArea& area) override {
        area = Area;
        return true;
    }
    bool RefreshDeviceMode(TmDeviceMode&) override {
        // The driver forgets the cartridge when it rewrites its settings.
        Current[ciCartridge] = 1;
        // Lets a test check that applying settings refreshed the device mode.
        Refreshed = true;
        return true;
    }
};

// Stores data ids in a map. SetData accepts any id, Range returns the listed choices (empty for an
// unknown id), and PaperSize echoes whatever SetPaperSize stored.
class TFakeEpson : public IEpsonInterface {
public:
    // Source 7 and media setting 1 to start with; edMediaList has no entry until something sets
    // it.
    std::map<int, int32_t> Data{{edPaperSource, 7}, {edMediaSetting, 1}};
    std::map<int, std::vector<int32_t>> Ranges{{edPaperSource, {7, 259, 256, 257}},
                                               {edMediaList, {1, 267, 272}}};
    TPoint Paper;
    // Only bits switched on are recorded; turning one off is ignored, so the set only grows.
    std::set<int> Bits;

    bool GetData(int id, int32_t& value) override {
        if (!Data.count(id)) return false;
        value = Data[id];
        return true;
    }
    std::vector<int32_t> Range(int id) override { return Ranges[id]; }
    bool SetData(int id, int32_t value) override {
        Data[id] = value;
        return true;
    }
    bool PaperSize(TPoint& size) override {
        size = Paper;
        return true;
    }
    bool SetPaperSize(TPoint size) override {
        Paper = size;
        return true;
    }
    bool SetPaperHandlingBit(int bit, bool on) override {
        if (on) Bits.insert(bit);
        return true;
    }
};

class PrinterSetup : public ::testing::Test {
protected:
    // Apply and ApplyPaperToPrinter change the current printer, which outlives a test, so each
    // test starts with none.
    void SetUp() override { CurrentPrinter() = {}; }
    // A printer of its own per test, so custom forms added by one stay there.
    TPrinterConfiguration& Printer(std::vector<TFormInfo> forms, const char* suffix = "") {
        // The test name plus the suffix keeps the printers of looping cases apart, so each row of
        // a table gets a printer of its own.
        const QString name =
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QString::fromUtf8(suffix);
        FSystem.Printers[name] = std::move(forms);
        // Replaces any earlier configuration, so a reference returned by a previous call must not
        // be used after the next one.
        FConfig = std::make_unique<TPrinterConfiguration>(FSystem, name);
        return *FConfig;
    }

    // Gives the printer a fake Epson interface.
    static TFakeEpson& WithEpson(TPrinterConfiguration& printer) {
        auto epson = std::make_unique<TFakeEpson>();
        TFakeEpson& driver = *epson;
        // The Canon slot is left empty, so only Epson handling can apply.
        printer.SetVendorInterfaces(nullptr, std::move(epson));
        return driver;
    }

    TFakePrinterSystem FSystem;
    std::unique_ptr<TPrinterConfiguration> FConfig;
};

// Builds a sheet in 0.1 mm units, e.g. 910 x 550 for 91 x 55 mm, under a paper name that no named
// entry of kRules uses.
TPrintSettingData Sheet(int32_t width, int32_t height, bool landscape = false) {
    TPrintSettingData data;
    data.Width = width;
    data.Height = height;
    data.Landscape = landscape;
    data.PaperName = QStringLiteral("名刺用紙");
    return data;
}

TEST(PrinterForm, FindsByNameSizeToleranceAndID) {
    // The forms sit at indices 0, 1 and 2. Each Find method returns an index, or -1 when nothing
    // matches.
    const TPrinterForm forms({kLetter, kA4, kCard});
    // Name lookup ignores case, so 'a4' finds A4.
    EXPECT_EQ(forms.FindByName(QStringLiteral("a4")), 1);
    EXPECT_EQ(forms.FindBySize({2100, 2970}), 1);
    EXPECT_EQ(forms.FindBySize({910, 550}), -1);
    // Within 2.0 mm each way, but never beyond it.
    EXPECT_EQ(forms.FindBySizeWithTolerance({910, 550}), 2);
    // The card form is 91.5 mm wide, as its name shows. 935 is 2.0 mm over and matches; 936 is 2.1
    // mm over and does not.
    EXPECT_EQ(forms.FindBySizeWithTolerance({935, 550}), 2);
    EXPECT_EQ(forms.FindBySizeWithTolerance({936, 550}), -1);
    // FindByID takes a form ID, not an index: ID 1 is Letter, at index 0.
    EXPECT_EQ(forms.FindByID(1), 0);
    EXPECT_EQ(forms.FindByID(256), -1);
    // Names joins every form name with CR LF, in list order.
    EXPECT_EQ(forms.Names(), QStringLiteral("Letter\r\nA4\r\n名刺 91.5 x 55mm"));
}

TEST_F(PrinterSetup, TheSheetGetsTheFormAndOrientationThatFitIt) {
    struct Case {
        const char* what;
        TPrintSettingData sheet;
        QString form;
        int orientation;
    };
    // Each row gives the sheet, the form name expected in the device mode and the orientation. A
    // sheet wider than tall matches its form turned.
    const Case cases[] = {
        {"a 91 x 55 sheet takes the 91.5 x 55 form", Sheet(910, 550), kCard.Name, dmorientPortrait},
        {"landscape A4 is A4 turned", Sheet(2100, 2970, true), kA4.Name, dmorientLandscape},
        {"a sheet fed sideways turns", Sheet(2970, 2100), kA4.Name, dmorientLandscape},
        {"an unknown size adds its own form", Sheet(1000, 1480), QStringLiteral("100 x 148mm"),
         dmorientPortrait},
        {"a standard size keeps its name", Sheet(1050, 1480), QStringLiteral("A6(105 x 148mm)"),
         dmorientPortrait},
        {"fractions stay", Sheet(1005, 1482), QStringLiteral("100.5 x 148.2mm"), dmorientPortrait},
    };
    // Every row gets a fresh printer with Letter, A4 and card forms, so forms added by earlier
    // rows do not leak in.
    for (const Case& c : cases) {
        TPrinterConfiguration& printer = Printer({kLetter, kA4, kCard}, c.what);
        ASSERT_TRUE(ApplyPaperSize(printer, c.sheet)) << c.what;
        const TmDeviceMode& mode = printer.DeviceMode();
        // The device mode holds a form ID, which is mapped back to an index so its name can be
        // checked.
        const int form = printer.Forms().FindByID(mode.PaperSize);
        ASSERT_GE(form, 0) << c.what;
        EXPECT_EQ(printer.Forms().Items(form).Name, c.form) << c.what;
        EXPECT_EQ(mode.Orientation, c.orientation) << c.what;
        // The size must also be flagged as present; Validate resets unflagged fields, as
        // ValidateKeepsOnlyTheFieldsMarkedPresent shows.
        EXPECT_TRUE(mode.Fields & dmPaperSize) << c.what;
    }
}

TEST_F(PrinterSetup, AMissingA4FormIsAddedUnderItsStandardName) {
    // Only Letter exists, so A4 has to be created as a form, appended at index 1.
    TPrinterConfiguration& printer = Printer({kLetter});
    ASSERT_TRUE(ApplyPaperSize(printer, Sheet(2100, 2970)));
    const TPrinterForm& forms = printer.Forms();
    ASSERT_EQ(forms.Count(), 2);
    EXPECT_EQ(forms.Items(1).Name, QStringLiteral("A4(210 x 297mm)"));
    EXPECT_EQ(forms.Items(1).Size, (TPoint{2100, 2970}));
    // The device mode points at the new form's ID, whatever number the fake system assigned to it.
    EXPECT_EQ(printer.DeviceMode().PaperSize, forms.Items(1).ID);
    // Asking again finds the form instead of adding another.
    ASSERT_TRUE(ApplyPaperSize(printer, Sheet(2100, 2970)));
    EXPECT_EQ(printer.Forms().Count(), 2);
}

TEST_F(PrinterSetup, WithoutAnyFormThePrinterKeepsItsSizeAndOnlyTurns) {
    TPrinterConfiguration& printer = Printer({kA4});
    // A sheet without a size can have no form, and the printer no user-defined one.
    EXPECT_FALSE(ApplyPaperSize(printer, Sheet(0, 0, true)));
    // The failing call still turns the sheet to landscape and keeps the A4 form.
    EXPECT_EQ(printer.DeviceMode().PaperSize, kA4.ID);
    EXPECT_EQ(printer.DeviceMode().Orientation, dmorientLandscape);
}

TEST_F(PrinterSetup, TheUserDefinedFormTakesTheSheetsSize) {
    // A form whose ID is dmpaperUser stands for a size carried in the device mode's own width and
    // length fields.
    const TFormInfo user{QStringLiteral("ユーザー定義サイズ"), dmpaperUser, {1000, 1480}};
    TPrinterConfiguration& printer = Printer({kA4, user});
    TFakeEpson& driver = WithEpson(printer);
    ASSERT_TRUE(ApplyPaperSize(printer, Sheet(1000, 1480)));
    // With a user form present, PaperWidth and PaperLength carry the sheet's size, and the Epson
    // fake receives it as well through SetPaperSize.
    EXPECT_EQ(printer.DeviceMode().PaperSize, dmpaperUser);
    EXPECT_EQ(printer.DeviceMode().PaperWidth, 1000);
    EXPECT_EQ(printer.DeviceMode().PaperLength, 1480);
    EXPECT_EQ(driver.Paper, (TPoint{1000, 1480}));
}

TEST_F(PrinterSetup, PaperSizeNameNamesTheFormOrTheSheet) {
    TPrinterConfiguration& printer = Printer({kA4, {QStringLiteral("User"), dmpaperUser, {1000, 1480}}});
    // When the sheet fits the selected form, its name is used, with small differences allowed (211
    // x 296 mm still gives A4). Otherwise the sheet's size is given in whole millimetres.
    printer.DeviceMode().PaperSize = kA4.ID;
    EXPECT_EQ(PaperSizeName(printer, {2100, 2970}), QStringLiteral("A4"));
    EXPECT_EQ(PaperSizeName(printer, {2110, 2960}), QStringLiteral("A4"));
    EXPECT_EQ(PaperSizeName(printer, {910, 550}), QStringLiteral("91 x 55mm"));
    // For the user form, the sheet's own size is named.
    printer.DeviceMode().PaperSize = dmpaperUser;
    EXPECT_EQ(PaperSizeName(printer, {1000, 1480}), QStringLiteral("100 x 148mm"));
    // An ID that matches no form gives an empty name.
    printer.DeviceMode().PaperSize = 4711;
    EXPECT_EQ(PaperSizeName(printer, {1000, 1480}), QString());
}

// Paper.ID sections map media names to ids. Numbered sections per driver, per printer group or
// plain give paper-to-media entries, and @@default is the fallback. Gone maps to 99, an id no fake
// supports, which forces the lookup on to the next section.
const QString kRules = QStringLiteral("[Canon.PrinterGroup]\r\nBJ F900=BJF\r\n"
                                      "[Canon.Paper.ID]\r\nPhoto=5\r\nMatte=7\r\nPlain=0\r\nGone=99\r\n"
                                      "[Canon.BJ F900.Paper.0]\r\n光沢名刺=Gone\r\n"
                                      "[Canon.BJ F900.Paper.1]\r\n光沢名刺=Photo\r\n"
                                      "[Canon.BJF.Paper.0]\r\nマット名刺=Matte\r\n"
                                      "[Canon.Paper.0]\r\n厚口名刺=\"Matte\"\r\n@@default=Gone\r\n"
                                      "[Canon.Paper.1]\r\n@@default=Plain\r\n"
                                      "[Epson.Paper.ID]\r\nMatte=267\r\n"
                                      "[Epson.Paper.0]\r\nマット名刺=Matte\r\n");

TEST(PaperRules, TheDriverTheGroupAndThePlainRulesAreTriedInTurn) {
    const TIniText rules(kRules);
    const std::vector<int32_t> supported{0, 5, 7};
    struct Case {
        const char* paper;
        std::vector<int32_t> supported;
        int32_t media;
    };
    const Case cases[] = {
        {"光沢名刺", supported, 5},   // the driver's second section, after an unsupported id
        {"マット名刺", supported, 7}, // the printer group
        {"厚口名刺", supported, 7},   // the plain rules, quotes stripped
        {"普通名刺", supported, 0},   // the fallback entry
        {"普通名刺", {5}, -1},        // nothing the printer supports
    };
    // The driver 'bj f900' matches the section 'BJ F900', so matching ignores case, and
    // [Canon.PrinterGroup] lets the same driver read the BJF sections too. In the last row,
    // Paper.0's @@default gives Gone (99) and Paper.1's gives Plain (0); neither is in {5}, so the
    // result is -1.
    for (const Case& c : cases)
        EXPECT_EQ(FindMediaByRules(rules, QStringLiteral("Canon"), QStringLiteral("bj f900"),
                                   QString::fromUtf8(c.paper), c.supported),
                  c.media)
            << c.paper;
}

TEST_F(PrinterSetup, CanonRulesSetMediaQualityAndBorderlessAndKeepTheCartridge) {
    TPrinterConfiguration& printer = Printer({kA4, kCard});
    auto canon = std::make_unique<TFakeCanon>();
    TFakeCanon& driver = *canon;
    // Only the Canon extension is set.
    printer.SetVendorInterfaces(std::move(canon), nullptr);
    TPrintSettingData data = Sheet(910, 550);
    data.PaperName = QStringLiteral("光沢名刺");
    // FullPaint asks for borderless printing.
    data.FullPaint = true;
    ASSERT_TRUE(TPaperPrintSetting(kRules).Apply(printer, data));
    EXPECT_TRUE(driver.Refreshed);
    // The fake's refresh resets the cartridge to 1, so the value read before the refresh has to be
    // written back after it.
    EXPECT_EQ(driver.Current[ciCartridge], 2);
    EXPECT_EQ(driver.Current[ciMedia], 5);
    // Quality 1 is refused by this driver: the next one is taken.
    EXPECT_EQ(driver.Current[ciQuality], 2);
    EXPECT_EQ(driver.Current[ciBorderless], 1);
    EXPECT_EQ(printer.DeviceMode().PaperSize, kCard.ID);

    // Roll paper turns borderless off even though FullPaint is still set.
    data.RollPaper = true;
    TPaperPrintSetting(kRules).Apply(printer, data);
    EXPECT_EQ(driver.Current[ciBorderless], 0);
}

TEST_F(PrinterSetup, EpsonRulesPickTheBorderlessSourceAndTheMedia) {
    TPrinterConfiguration& printer = Printer({kA4, kCard});
    TFakeEpson& driver = WithEpson(printer);
    TPrintSettingData data = Sheet(910, 550);
    data.PaperName = QStringLiteral("マット名刺");
    data.FullPaint = true;
    // The Epson rules map マット名刺 to Matte, id 267, which is in the fake's media list.
    TPaperPrintSetting(kRules).Apply(printer, data);
    // FullPaint on the automatic feed picks the borderless automatic source.
    EXPECT_EQ(printer.DeviceMode().DefaultSource, kEpsonBorderlessAutoSource);
    EXPECT_EQ(driver.Data[edMediaList], 267);
    EXPECT_EQ(printer.DeviceMode().PaperSize, kCard.ID);

    data.RollPaper = true;
    TPaperPrintSetting(kRules).Apply(printer, data);
    // Roll paper with FullPaint takes the borderless roll source and switches handling bit 4 on.
    EXPECT_EQ(printer.DeviceMode().DefaultSource, kEpsonBorderlessRollSource);
    EXPECT_TRUE(driver.Bits.count(4));

    // With Epson handling off the source stays as it is.
    printer.DeviceMode().DefaultSource = kEpsonAutoSource;
    TPaperPrintSetting off(kRules);
    off.EpsonOff = true;
    off.Apply(printer, data);
    EXPECT_EQ(printer.DeviceMode().DefaultSource, kEpsonAutoSource);
}

TEST(EpsonInterface, SourcesPairAndMediaHaveNames) {
    // Sources map to a partner: 7 to 259, and 268 to 267.
    EXPECT_EQ(EpsonPairedSource(7), 259);
    EXPECT_EQ(EpsonPairedSource(268), 267);
    EXPECT_TRUE(IsEpsonBorderlessSource(257));
    EXPECT_FALSE(IsEpsonBorderlessSource(256));
    // With the first flag set, 258 is picked from {7, 258}. With both flags clear and only 259
    // offered, the result is 0.
    EXPECT_EQ(ChooseEpsonSource({7, 258}, true, false), 258);
    EXPECT_EQ(ChooseEpsonSource({259}, false, false), 0);
    // Known media ids have names; an unknown id gets a name that includes its number.
    EXPECT_EQ(EpsonMediaName(257), QStringLiteral("ﾌｧｲﾝ紙"));
    EXPECT_EQ(EpsonMediaName(9999), QStringLiteral("不明な用紙種類(9999)"));
}

TEST(EdgeToEdge, OffsetFormulas) {
    // Caps of 600 dpi each way, a page of 4960 x 7016 dots, and physical offsets of 50 and 60.
    TDeviceCaps system{600, 600, 4960, 7016, 50, 60};
    TmDeviceMode mode;
    mode.PaperWidth = 2100;
    mode.PaperLength = 2970;
    // 3.0 mm left of the paper edge at 600 dpi, rounded to nearest.
    TDeviceCaps canon = CanonBorderlessCaps(system, mode, 1200, {-300, -300, 21600, 30300});
    // The size is the paper at the driver's 1200 dpi: 210 mm gives 9921 and 297 mm gives 14031.
    // The offsets stay in system dots: -3.0 mm at 600 dpi is -70.87, which rounds to -71.
    EXPECT_EQ(canon, (TDeviceCaps{1200, 1200, 9921, 14031, -71, -71}));
    mode.Orientation = dmorientLandscape;
    // Turned, X comes from the area's top (-2.0 mm gives -47), and Y from the right overhang:
    // 21600 - 300 - 21000 is 300, i.e. 3.0 mm, which gives -71.
    canon = CanonBorderlessCaps(system, mode, 1200, {-300, -200, 21600, 30300});
    EXPECT_EQ(canon.PhysicalOffsetX, -47);
    EXPECT_EQ(canon.PhysicalOffsetY, -MulDiv(21600 - 300 - 21000, 600, 2540));
    // Half the overhang, truncated.
    EXPECT_EQ(EpsonBorderlessOffset(720, {40, 40}), (TPoint{-56, -56}));
    // Half of 40 is 20, i.e. 2.0 mm, which at 720 dpi is 56.69 and truncates to 56. The sign
    // flips, so paper smaller than the form gives a positive offset.
    EXPECT_EQ(EpsonBorderlessOffset(720, {-40, 0}), (TPoint{56, 0}));
    const TFormInfo a4{QStringLiteral("A4"), 9, {2100, 2970}};
    // The overhang is the driver's paper size minus the form's: 2140 x 3010 against 2100 x 2970
    // gives 40 each way. Landscape swaps the driver's axes first, and without a form there is no
    // overhang.
    EXPECT_EQ(EpsonOverhang({2140, 3010}, &a4, false), (TPoint{40, 40}));
    EXPECT_EQ(EpsonOverhang({3010, 2140}, &a4, true), (TPoint{40, 40}));
    EXPECT_EQ(EpsonOverhang({3010, 2140}, nullptr, true), (TPoint{}));
}

TEST_F(PrinterSetup, AdjustersReplaceTheCapsOnlyWhileBorderless) {
    const TDeviceCaps system{600, 600, 4960, 7016, 50, 60};
    {
        // No vendor interface: every value is the system's.
        TPrinterConfiguration& printer = Printer({kA4}, "plain");
        // Without vendor interfaces, Adjust returns the caps it was given.
        EXPECT_EQ(TmCanonEdgeToEdgeAdjuster(printer, system).Adjust(system), system);
        EXPECT_EQ(TmEpsonEdgeToEdgeAdjuster(printer, system).Adjust(system), system);
    }
    TPrinterConfiguration& printer = Printer({kA4});
    printer.DeviceMode().PaperSize = kA4.ID;
    printer.DeviceMode().PaperWidth = 2100;
    printer.DeviceMode().PaperLength = 2970;
    auto canon = std::make_unique<TFakeCanon>();
    canon->Area = {-300, -300, 21600, 30300};
    TFakeCanon& canonDriver = *canon;
    auto epson = std::make_unique<TFakeEpson>();
    epson->Paper = {2140, 3010};
    TFakeEpson& epsonDriver = *epson;
    printer.SetVendorInterfaces(std::move(canon), std::move(epson));
    // Both extensions are present, but neither is borderless yet: ciBorderless is 0, and source 7
    // is not a borderless source.
    EXPECT_FALSE(TmCanonEdgeToEdgeAdjuster(printer, system).Active());
    EXPECT_FALSE(TmEpsonEdgeToEdgeAdjuster(printer, system).Active());

    canonDriver.Current[ciBorderless] = 1;
    const TDeviceCaps canonCaps = TmCanonEdgeToEdgeAdjuster(printer, system).Adjust(system);
    // The result stays at 600 dpi. The width becomes 210 mm at 600 dpi, 4960.6 rounded to 4961,
    // and the offsets are -71 from the 3 mm overhang.
    EXPECT_EQ(canonCaps, (TDeviceCaps{600, 600, 4961, 7016, -71, -71}));

    epsonDriver.Data[edPaperSource] = kEpsonBorderlessRollSource;
    // With the roll borderless source the adjuster is active; the 40-unit overhang on A4 at 720
    // dpi gives -56 each way.
    printer.DeviceMode().PrintQuality = 720;
    const TDeviceCaps epsonCaps = TmEpsonEdgeToEdgeAdjuster(printer, system).Adjust(system);
    // Only the offsets change; the size and resolution stay the system's.
    EXPECT_EQ(epsonCaps, (TDeviceCaps{600, 600, 4960, 7016, -56, -56}));
}

TEST_F(PrinterSetup, ValidateKeepsOnlyTheFieldsMarkedPresent) {
    TPrinterConfiguration& printer = Printer({kA4, kLetter});
    TmDeviceMode& mode = printer.DeviceMode();
    mode.PaperSize = kLetter.ID;
    mode.Orientation = dmorientLandscape;
    mode.Options[QStringLiteral("MediaType")] = QStringLiteral("Photo");
    // Only orientation is flagged as present. The Letter size and the MediaType option are set,
    // but the size is not flagged.
    mode.Fields = dmOrientation;
    // Validate resets unflagged fields: the size goes back to A4, while the orientation and the
    // driver options survive.
    printer.Validate();
    EXPECT_EQ(printer.DeviceMode().PaperSize, kA4.ID);
    EXPECT_EQ(printer.DeviceMode().Orientation, dmorientLandscape);
    EXPECT_EQ(printer.DeviceMode().Options.at(QStringLiteral("MediaType")), QStringLiteral("Photo"));

    // Apply makes this printer current. A new configuration for the same name then starts from the
    // applied device mode.
    printer.Apply();
    EXPECT_EQ(CurrentPrinter().Name, printer.DeviceName());
    // A configuration of the current printer starts from its settings.
    TPrinterConfiguration again(FSystem, printer.DeviceName());
    EXPECT_EQ(again.DeviceMode(), printer.DeviceMode());
}

TEST(PrinterSystem, TheDefaultPrinterIsTheSystemsOneWhenItCanBeOpened) {
    TFakePrinterSystem system;
    // Without printers the name is empty.
    EXPECT_EQ(ChooseDefaultPrinter(system), QString());
    system.Printers[QStringLiteral("b")] = {kA4};
    system.Printers[QStringLiteral("A")] = {kA4};
    system.Default = QStringLiteral("gone");
    // A default that cannot be opened gives way to an openable printer, here 'A', which
    // OpenablePrinters also lists first.
    EXPECT_EQ(ChooseDefaultPrinter(system), QStringLiteral("A"));
    system.Default = QStringLiteral("b");
    EXPECT_EQ(ChooseDefaultPrinter(system), QStringLiteral("b"));
    EXPECT_EQ(OpenablePrinters(system), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    // Opening a printer the system lacks throws.
    EXPECT_THROW(TPrinterConfiguration(system, QStringLiteral("gone")), std::exception);
}

TEST(PrinterOffsets, RememberedPerPrinterAndPaper) {
    QTemporaryDir dir;
    TRegistryStore store(dir.filePath(QStringLiteral("user.reg")));
    // Offsets are stored below this root, under a PrintOffset key per printer with one value per
    // paper name, as the raw writes below show.
    TPrinterOffsets offsets(store, QStringLiteral("Software\\Vellum4"));
    offsets.Write(QStringLiteral("PDF"), QStringLiteral("A4 10面"), {15, -7});
    // A printer name containing a backslash is still kept apart from the other printers.
    offsets.Write(QStringLiteral("lp\\1"), QStringLiteral("A4 10面"), {-3, 4});
    EXPECT_EQ(offsets.Read(QStringLiteral("PDF"), QStringLiteral("A4 10面")), (TPoint{15, -7}));
    EXPECT_EQ(offsets.Read(QStringLiteral("lp\\1"), QStringLiteral("A4 10面")), (TPoint{-3, 4}));
    EXPECT_EQ(offsets.Read(QStringLiteral("PDF"), QStringLiteral("A4 8面")), (TPoint{}));
    // Writing a zero offset reads back as zero, the same as an entry never written.
    offsets.Write(QStringLiteral("PDF"), QStringLiteral("A4 10面"), {});
    EXPECT_EQ(offsets.Read(QStringLiteral("PDF"), QStringLiteral("A4 10面")), (TPoint{}));

    // What another program left in the settings is checked before use.
    for (const char* bad : {"", "1", "1,2,3", "x,2", "1000,0", "0,-1000", "1.5,2"}) {
        // A value must be exactly two integers separated by a comma and within range. Empty,
        // short, long, non-numeric and fractional values, and ±1000, all read as zero.
        store.WriteString(QStringLiteral("Software\\Vellum4\\PrintOffset\\PDF"), QStringLiteral("B"),
                          QString::fromUtf8(bad));
        EXPECT_EQ(offsets.Read(QStringLiteral("PDF"), QStringLiteral("B")), (TPoint{})) << bad;
    }
}

TEST(CalibrationSheet, AMillimetreGridAndACrossOnEveryCardCorner) {
    // Two columns by five rows of cards. The offsets place the first card at 14 x 11 mm.
    auto paper = CardSheet(QStringLiteral("A4 10面"), 2, 5);
    paper->LeftOffset = 140;
    paper->TopOffset = 110;
    // 254 per inch makes one canvas unit 0.1 mm, the same units as the paper.
    TRecordingCanvas canvas({0, 0, 3000, 3000}, 254, true);
    DrawCalibrationSheet(canvas, *paper);
    std::set<std::array<int32_t, 4>> strokes;
    int vertical = 0, coarse = 0;
    for (const TCanvasRecord& r : canvas.Records()) {
        // Only two-point figures count as strokes. A vertical grid line runs the full 297 mm, from
        // 0 to 2970.
        if (r.Kind != TCanvasRecord::TKind::rkFigure || r.Path.Points.size() != 2) continue;
        const TPoint a = r.Path.Points[0], b = r.Path.Points[1];
        strokes.insert({a.X, a.Y, b.X, b.Y});
        if (a.Y == 0 && b.Y == 2970) {
            ++vertical;
            // Grid lines drawn in colour 0x808080 are the stronger ones.
            if (r.Pen.Color == 0x808080) ++coarse;
        }
    }
    // 0..210 mm every millimetre, every tenth one stronger.
    EXPECT_EQ(vertical, 211);
    // 0, 10, ..., 210 mm gives 22 stronger lines among the 211.
    EXPECT_EQ(coarse, 22);
    // The first card's corners, 91 x 55 mm from (14, 11) mm.
    for (const TPoint c : {TPoint{140, 110}, TPoint{1050, 110}, TPoint{140, 660}, TPoint{1050, 660}}) {
        // Each corner carries a 10 mm cross, 5 mm each way. The far corners are 140 + 910 = 1050
        // and 110 + 550 = 660.
        EXPECT_TRUE(strokes.count({c.X - 50, c.Y, c.X + 50, c.Y})) << c.X << "," << c.Y;
        EXPECT_TRUE(strokes.count({c.X, c.Y - 50, c.X, c.Y + 50})) << c.X << "," << c.Y;
    }
}

TEST_F(PrinterSetup, TheCataloguesRulesTextIsTheOneApplied) {
    RegisterPaperClasses(); // the catalogue writes its update stamp
    QTemporaryDir dir;
    TPapersV2 catalogue;
    catalogue.Open(dir.filePath(QStringLiteral("rules.ppr")), false);
    QStringList lines;
    // A new catalogue has no PrinterSetting entry.
    EXPECT_FALSE(catalogue.ReadGlobalInfo(QStringLiteral("PrinterSetting"), lines));
    // The rules are stored as lines split on CR LF, and the catalogue is reopened before they are
    // read back.
    catalogue.WriteGlobalInfo(QStringLiteral("PrinterSetting"), kRules.split(QStringLiteral("\r\n")));
    catalogue.Close();
    catalogue.Open(dir.filePath(QStringLiteral("rules.ppr")), true);

    TPrinterConfiguration& printer = Printer({kA4, kCard});
    TFakeEpson& driver = WithEpson(printer);
    TPrintSettingData data = Sheet(910, 550);
    data.PaperName = QStringLiteral("マット名刺");
    // FromCatalogue builds the rules from the stored lines; マット名刺 reaching 267 shows they were the
    // ones applied.
    TPaperPrintSetting::FromCatalogue(catalogue).Apply(printer, data);
    EXPECT_EQ(driver.Data[edMediaList], 267);
}

TEST_F(PrinterSetup, TheShippedRulesNameAMediaForEveryShippedPaper) {
#ifndef VELLUM_SHIPPED_CATALOGUE
    GTEST_SKIP() << "built without data/";
#else
    RegisterPaperClasses();
    TPapersV2 catalogue;
    catalogue.Open(QString::fromUtf8(VELLUM_SHIPPED_CATALOGUE), true);
    QStringList lines;
    ASSERT_TRUE(catalogue.ReadGlobalInfo(QStringLiteral("PrinterSetting"), lines));
    // The stored lines joined with LF form the INI text the rules are read from.
    const TIniText rules(lines.join(QLatin1Char('\n')));
    for (const char* vendor : {"Canon", "Epson"}) {
        // Every media id the rules know, but the plain paper of the fallback entry.
        const QString plain = rules.ReadString(QString::fromUtf8(vendor) + QStringLiteral(".Paper.0"),
                                               QStringLiteral("@@default"));
        // The fallback is the id of the plain paper named by @@default. A missing id gives -1,
        // which fails the assertion.
        const int32_t fallback = rules
                                     .ReadString(QString::fromUtf8(vendor) + QStringLiteral(".Paper.ID"),
                                                 plain, QStringLiteral("-1"))
                                     .toInt();
        ASSERT_GE(fallback, 0) << vendor;
        std::vector<int32_t> media;
        // Every id from 1 to 299 counts as supported except the fallback, so each paper has to
        // find a media other than the fallback's.
        for (int32_t id = 1; id < 300; ++id)
            if (id != fallback) media.push_back(id);
        for (int i = 0; i < catalogue.Count(); ++i) {
            const QString paper = catalogue.Papers(i)->PaperName();
            EXPECT_GE(FindMediaByRules(rules, QString::fromUtf8(vendor), QStringLiteral("any driver"), paper,
                                       media),
                      0)
                << vendor << " " << paper.toStdString();
        }
    }

    // The borderless matte sheet on an Epson printer of matte and photo media.
    TPrinterConfiguration& printer = Printer({kA4, kCard});
    TFakeEpson& driver = WithEpson(printer);
    const TPaperPrintSetting shipped = TPaperPrintSetting::FromCatalogue(catalogue);
    // A shipped sheet whose extra info must report FullPaint, so the borderless path is taken.
    const int borderless = catalogue.IndexOfName(QStringLiteral("A4 8面 91×55mm 塗り足し3mm"));
    ASSERT_GE(borderless, 0);
    const std::unique_ptr<TExMeishiInfo> extra =
        catalogue.FindMeishiInfo(QStringLiteral("A4 8面 91×55mm 塗り足し3mm"));
    ASSERT_TRUE(extra && extra->FullPaint());
    // PrintSettingData builds the sheet from the catalogue paper and its extra info.
    shipped.Apply(printer, PrintSettingData(*catalogue.Papers(borderless), extra.get()));
    EXPECT_EQ(driver.Data[edMediaList], 267);
    EXPECT_EQ(printer.DeviceMode().DefaultSource, kEpsonBorderlessAutoSource);
    // Glossy stock the printer lacks, with no second choice it has: plain paper.
    TPrintSettingData glossy = Sheet(2100, 2970);
    glossy.PaperName = QStringLiteral("A4 10面 86×54mm 角丸");
    shipped.Apply(printer, glossy);
    EXPECT_EQ(driver.Data[edMediaList], 1);
#endif
}

TEST_F(PrinterSetup, EveryPaperChangeReachesTheCurrentPrinter) {
    FSystem.Printers[QStringLiteral("office")] = {kA4};
    FSystem.Printers[QStringLiteral("cards")] = {kA4, kCard};
    FSystem.Default = QStringLiteral("cards");
    // Rules built without any text.
    const TPaperPrintSetting rules;
    // Nothing chosen yet: the default printer takes the paper and becomes current.
    EXPECT_TRUE(ApplyPaperToPrinter(FSystem, rules, Sheet(910, 550)));
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("cards"));
    EXPECT_EQ(CurrentPrinter().DeviceMode.PaperSize, kCard.ID);
    // A later paper goes to the printer that is already current, replacing its size and
    // orientation.
    EXPECT_TRUE(ApplyPaperToPrinter(FSystem, rules, Sheet(2100, 2970, true)));
    EXPECT_EQ(CurrentPrinter().DeviceMode.PaperSize, kA4.ID);
    EXPECT_EQ(CurrentPrinter().DeviceMode.Orientation, dmorientLandscape);
    // A chosen printer stays chosen.
    TPrinterConfiguration(FSystem, QStringLiteral("office")).Apply();
    ApplyPaperToPrinter(FSystem, rules, Sheet(2100, 2970));
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("office"));
    // Without any printer nothing is applied and nothing raises.
    FSystem.Printers.clear();
    // With no printers the call returns false instead of throwing.
    EXPECT_FALSE(ApplyPaperToPrinter(FSystem, rules, Sheet(910, 550)));
}

TEST_F(PrinterSetup, AVanishedPrinterGivesWayToTheDefaultWithAMessage) {
    FSystem.Printers[QStringLiteral("office")] = {kA4};
    FSystem.Printers[QStringLiteral("cards")] = {kA4, kCard};
    FSystem.Default = QStringLiteral("office");
    // Nothing is current yet, so there is nothing to follow.
    EXPECT_EQ(FollowPrinterChanges(FSystem), std::nullopt);
    TPrinterConfiguration(FSystem, QStringLiteral("cards")).Apply();
    // The current printer still exists: no message, no change.
    EXPECT_EQ(FollowPrinterChanges(FSystem), std::nullopt);
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("cards"));

    FSystem.Printers.erase(QStringLiteral("cards"));
    // Once 'cards' is gone, the default takes over with its default device mode, and a message
    // naming both printers is returned.
    EXPECT_EQ(FollowPrinterChanges(FSystem),
              QStringLiteral(
                  "プリンタ「cards」が見つからないため、通常使うプリンタ「office」に切り替えました"));
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("office"));
    EXPECT_EQ(CurrentPrinter().DeviceMode, FSystem.DefaultDeviceMode(QStringLiteral("office")));

    FSystem.Printers.clear();
    // With no printer left, the current one is cleared and a message is returned once. The next
    // call finds nothing current and returns nullopt.
    EXPECT_EQ(FollowPrinterChanges(FSystem),
              QStringLiteral("プリンタ「office」が見つかりません。使用できるプリンタがありません"));
    EXPECT_EQ(CurrentPrinter().Name, QString());
    EXPECT_EQ(FollowPrinterChanges(FSystem), std::nullopt);
}

TEST(CupsJobOptions, SourceQualityAndDriverOptionsGoWithTheJob) {
    struct Case {
        const char* what;
        uint32_t fields;
        int source;
        int quality;
        std::map<QString, QString> options;
        QStringList expected;
    };
    const QString source = QStringLiteral("media-source");
    const QString resolution = QStringLiteral("printer-resolution");
    // Each row gives the fields present, the source, the quality, the driver options and the
    // expected name/value pairs, in order.
    const Case cases[] = {
        {"the driver's choice", dmDefaultSource | dmPrintQuality, 0, 0, {}, {}},
        {"the automatic bin at 600 dpi",
         dmDefaultSource | dmPrintQuality,
         7,
         600,
         {},
         {source, QStringLiteral("auto"), resolution, QStringLiteral("600dpi")}},
        {"fields not present are left out", 0, 7, 600, {}, {}},
        {"a driver bin has no keyword", dmDefaultSource, 257, 0, {}, {}},
        {"draft and high levels",
         dmPrintQuality,
         0,
         -1,
         {},
         {QStringLiteral("print-quality"), QStringLiteral("3")}},
        {"", dmPrintQuality, 0, -4, {}, {QStringLiteral("print-quality"), QStringLiteral("5")}},
        {"the driver's own settings win",
         dmDefaultSource,
         1,
         0,
         {{source, QStringLiteral("photo-tray")}, {QStringLiteral("MediaType"), QStringLiteral("Glossy")}},
         {QStringLiteral("MediaType"), QStringLiteral("Glossy"), source, QStringLiteral("photo-tray")}},
    };
    for (const Case& c : cases) {
        TmDeviceMode mode;
        mode.Fields = c.fields;
        mode.DefaultSource = c.source;
        mode.PrintQuality = c.quality;
        mode.Options = c.options;
        // The result alternates key and value. Quality -1 and -4, the draft and high resolution
        // codes, become print-quality 3 and 5, and source 7, the automatic bin, becomes auto.
        // Driver options follow the map's key order, which puts 'MediaType' before 'media-source',
        // and the driver's media-source value is the one sent.
        EXPECT_EQ(CupsJobOptions(mode), c.expected) << c.what;
    }
}

} // namespace
} // namespace vellum::test
