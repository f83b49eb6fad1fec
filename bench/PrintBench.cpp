// Printing 100 sheets of ten cards to PDF: each card a filled rectangle, a
// photo (a 1200 x 800 picture) and three lines of text; wall time, peak
// memory and PDF bytes.
// VELLUM_BENCH_PDF=FILE keeps a copy of the PDF.
#include "BenchSheet.h"
#include "base/StringList.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "imaging/ColorSpec.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LORect.h"
#include "objects/LOTextMeishi.h"
#include "print/PrintSite.h"
#include "print/PrintTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace vellum;

namespace {

QGuiApplication& App() { return bench::StartApp<QGuiApplication>("bench_print"); }

void MakeDocument(TLabelData& doc) {
    bench::SetTenCardPaper(doc, false);
    TOwnedDOList card;
    auto& frame = card.Give(std::make_unique<TLORect>());
    frame.SetRect({30, 30, 880, 520});
    TColorSpec blue;
    blue.SetColor(0xC08040);
    frame.SetFillColor(blue);
    frame.SetFillInside(true);
    auto& photo = card.Give(std::make_unique<TLORect>());
    photo.SetRect({600, 80, 840, 240});
    TColorSpec picture;
    TSafetyBitmap photoBitmap;
    photoBitmap.SetDIB(bench::Photo());
    picture.SetBitmap(photoBitmap);
    picture.SetKind(TColorSpecKind::cskBitmap);
    photo.SetFillColor(picture);
    photo.SetFillInside(true);
    const struct {
        TRect Frame;
        int Size;
        const char16_t* Line;
    } texts[] = {{{60, 60, 560, 130}, 9, u"営業部 課長"},
                 {{60, 200, 560, 320}, 24, u"山田 太郎"},
                 {{60, 420, 860, 490}, 8, u"TEL 03-1234-5678  yamada@example.jp"}};
    for (const auto& t : texts) {
        auto& text = card.Give(std::make_unique<TLOTextMeishiV3>());
        text.Font().SetName(QStringLiteral("IPAPGothic"));
        text.Font().SetCharset(128);
        text.Font().SetSize(t.Size);
        TStringList lines;
        lines.SetItems({QString::fromUtf16(t.Line)});
        text.SetText(lines);
        text.SetRect(t.Frame);
    }
    doc.SaveCard(0, card);
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_PrintSheetsToPdf(benchmark::State& state) {
    App();
    TLabelData doc;
    MakeDocument(doc);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cards.pdf"));
    TPrintSpec job;
    job.PageCount = int32_t(state.range(0));
    job.AllFaces = true;
    job.FixedProfile = true;
    job.CutLineKind = TCutLineKind::clkCropMarks;
    for (auto _ : state) {
        TPrintSite site(doc, nullptr, job);
        TPdfPrintTarget pdf(file);
        site.Execute(pdf);
    }
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
    state.counters["peak_rss_kb"] = double(PeakKilobytes());
    state.counters["sheets"] = double(job.PageCount);
    // A copy to look at, when asked for.
    const QString keep = qEnvironmentVariable("VELLUM_BENCH_PDF");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(file, keep);
    }
}
BENCHMARK(BM_PrintSheetsToPdf)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
