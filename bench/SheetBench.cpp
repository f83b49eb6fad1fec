// The sheet view with ten cards, each with three lines of text and a photo
// (a 1200 x 800 picture): a repaint at 100 % from the card picture cache,
// a repaint after one card changed, and the first paint of the whole sheet.
#include "BenchSheet.h"
#include "base/StringList.h"
#include "commands/DocumentSession.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "imaging/ColorSpec.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LORect.h"
#include "objects/LOText.h"
#include "platform/Font.h"
#include "ui/sheet/SheetCanvas.h"
#include "ui/sheet/SheetForm.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace vellum;

namespace {

// Separate design is on, so each of the ten cards is saved with its own objects. The card number
// in the first line makes each card's text differ. All cards share one photo bitmap.
void MakeSheet(TLabelData& doc) {
    bench::SetTenCardPaper(doc, true);
    TSafetyBitmap photoBitmap;
    photoBitmap.SetDIB(bench::Photo());
    for (int i = 0; i < 10; ++i) {
        TOwnedDOList card;
        auto& text = card.Give(std::make_unique<TLOText>());
        TFont font;
        font.SetName(QStringLiteral("ＭＳ Ｐ明朝"));
        font.SetSize(10);
        text.SetFont(font);
        TStringList lines;
        lines.SetItems({QStringLiteral("株式会社ヴェラム 営業部 %1").arg(i + 1), QStringLiteral("山田 太郎"),
                        QStringLiteral("〒100-0001 東京都千代田区千代田1-1 TEL 03-1234-5678")});
        text.SetText(lines);
        text.SetRect({40, 40, 560, 500});
        auto& photo = card.Give(std::make_unique<TLORect>());
        photo.SetRect({600, 80, 840, 240});
        TColorSpec picture;
        picture.SetBitmap(photoBitmap);
        picture.SetKind(TColorSpecKind::cskBitmap);
        photo.SetFillColor(picture);
        photo.SetFillInside(true);
        doc.SaveCard(i, card);
    }
}

// Members are destroyed in reverse order of declaration, so Form, which is built on Session, goes
// before Session.
struct TSheetFixture {
    TSheetFixture() : Session(nullptr, nullptr) {
        bench::StartApp<QApplication>("bench_sheet");
        MakeSheet(Session.Document());
        Form = std::make_unique<TfrmSheet>(Session);
        Form->resize(900, 1250);
        Form->SetZoom(100);
        Form->show();
        Form->ShowSheet();
        // The image is sized only after show and ShowSheet, once the canvas has its laid-out size.
        Image = QImage(Form->Canvas().size(), QImage::Format_RGB32);
    }
    // Renders the canvas into the offscreen image, which exercises the same drawing as a repaint.
    void Paint() { Form->Canvas().render(&Image); }
    TDocumentSession Session;
    std::unique_ptr<TfrmSheet> Form;
    QImage Image;
};

// The paint before the loop fills the card picture cache, so the loop measures cached repaints.
// RenderCount is read after all iterations.
void BM_SheetRepaintAt100Percent(benchmark::State& state) {
    TSheetFixture sheet;
    sheet.Paint();
    for (auto _ : state) sheet.Paint();
    state.counters["cards drawn"] = sheet.Form->Canvas().RenderCount();
}
BENCHMARK(BM_SheetRepaintAt100Percent)->Unit(benchmark::kMillisecond);

void BM_SheetRepaintAfterOneCardChanged(benchmark::State& state) {
    TSheetFixture sheet;
    sheet.Paint();
    int card = 0;
    for (auto _ : state) {
        // Cycles through cards 0 to 9, invalidating one per iteration before the paint.
        sheet.Form->Canvas().InvalidateCard(card++ % 10);
        sheet.Paint();
    }
}
BENCHMARK(BM_SheetRepaintAfterOneCardChanged)->Unit(benchmark::kMillisecond);

// Unlike the other two benchmarks there is no warm-up paint. Each iteration invalidates with -1
// and then paints.
void BM_SheetFirstPaint(benchmark::State& state) {
    TSheetFixture sheet;
    for (auto _ : state) {
        sheet.Form->Canvas().InvalidateCard(-1);
        sheet.Paint();
    }
}
BENCHMARK(BM_SheetFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
