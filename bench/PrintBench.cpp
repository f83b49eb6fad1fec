// Printing 100 sheets of ten cards to PDF: each card a filled rectangle, a
// photo (a 1200 x 800 picture) and three lines of text; wall time, peak
// memory and PDF bytes.
// VELLUM_BENCH_PDF=FILE keeps a copy of the PDF.
// Merge printing 1,000 and 10,000 profiles, one per card, onto the card of
// the peer comparison (bench/merge_vs_peer.sh): a box, a 64 x 64 logo and
// three bound texts (title, name, phone). The records are the comparison's
// (VELLUM_BENCH_CSV=FILE, UTF-8 "name,title,phone"), else made here; they
// are imported into a new profile database inside the timed run.
// VELLUM_BENCH_MERGE_PDF=DIR keeps merge-N.pdf there. VELLUM_BENCH_BOLD_NAME=1
// sets the name in bold ＭＳ 明朝 (IPAMincho, which has no bold face), as the
// peer's card sets it in bold.
#include "BenchSheet.h"
#include "base/StringList.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "imaging/ColorSpec.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LORect.h"
#include "objects/LOTextMeishi.h"
#include "print/DatabaseProfiles.h"
#include "print/PrintSite.h"
#include "print/PrintTarget.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace vellum;

namespace {

// Starts the shared offscreen QGuiApplication and the program's registrations once. Each benchmark
// calls it before it builds a document, because the text and bitmap objects need the running
// application.
QGuiApplication& App() { return bench::StartApp<QGuiApplication>("bench_print"); }

// Builds one design on the ten-card sheet with separate design off. Only card 0 receives objects.
void MakeDocument(TLabelData& doc) {
    bench::SetTenCardPaper(doc, false);
    TOwnedDOList card;
    // Coordinates are in 0.1 mm on a 910 x 550 card. The frame is inset 3 mm on every side: 30 to
    // 880 across and 30 to 520 down.
    auto& frame = card.Give(std::make_unique<TLORect>());
    frame.SetRect({30, 30, 880, 520});
    TColorSpec blue;
    blue.SetColor(0xC08040);
    frame.SetFillColor(blue);
    frame.SetFillInside(true);
    // The photo is a rectangle with a bitmap fill, not an image object. Its 240 x 160 units keep
    // the 3:2 shape of the 1200 x 800 picture.
    auto& photo = card.Give(std::make_unique<TLORect>());
    photo.SetRect({600, 80, 840, 240});
    TColorSpec picture;
    TSafetyBitmap photoBitmap;
    photoBitmap.SetDIB(bench::Photo());
    picture.SetBitmap(photoBitmap);
    picture.SetKind(TColorSpecKind::cskBitmap);
    photo.SetFillColor(picture);
    photo.SetFillInside(true);
    // One entry per text object: its frame, its point size and its single line.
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
        // Each text gets its line as a one-item string list.
        TStringList lines;
        lines.SetItems({QString::fromUtf16(t.Line)});
        text.SetText(lines);
        text.SetRect(t.Frame);
    }
    doc.SaveCard(0, card);
}

// ru_maxrss is the process's peak resident size since it started (kilobytes on Linux). It
// therefore also covers any benchmark that ran earlier in the same process.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// range(0) is the sheet count. The file and the counters reflect the last iteration only.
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
        // The site and the PDF target are rebuilt each iteration, so every run writes the same
        // path afresh.
        TPrintSite site(doc, nullptr, job);
        TPdfPrintTarget pdf(file);
        site.Execute(pdf);
    }
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
    state.counters["peak_rss_kb"] = double(PeakKilobytes());
    state.counters["sheets"] = double(job.PageCount);
    // A copy to look at, when asked for.
    const QString keep = qEnvironmentVariable("VELLUM_BENCH_PDF");
    // QFile::copy does not overwrite, so any earlier copy is removed first.
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(file, keep);
    }
}
// One iteration prints 100 sheets, so the peak memory and PDF size belong to that single print.
BENCHMARK(BM_PrintSheetsToPdf)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// Field numbers of the bound texts: 役職, 氏名, 会社TEL1.
constexpr int kTitleField = 27, kNameField = 2, kPhoneField = 31;

// Makes an auto-sized text bound to a field and hands it to the card list, which owns it. The
// returned reference lets callers set a style or added text afterwards.
TLOTextMeishiV3& BoundText(TOwnedDOList& card, const TRect& frame, int fieldNo, const QString& face,
                           int points) {
    auto& text = card.Give(std::make_unique<TLOTextMeishiV3>());
    text.SetRect(frame);
    text.Font().SetName(face);
    text.Font().SetCharset(128);
    text.Font().SetSize(points);
    text.SetAutoSize(true);
    text.SetFieldNo(fieldNo);
    return text;
}

// Same ten-card paper as MakeDocument. The box is inset 2 mm: 20 to 890 across, 20 to 530 down.
void MakeMergeDocument(TLabelData& doc) {
    bench::SetTenCardPaper(doc, false);
    TOwnedDOList card;
    auto& box = card.Give(std::make_unique<TLORect>());
    box.SetRect({20, 20, 890, 530});
    TColorSpec light;
    light.SetColor(0xFBF6F3);
    box.SetFillColor(light);
    box.SetFillInside(true);
    // The 64 x 64 logo, 15 mm square.
    auto& logo = card.Give(std::make_unique<TLORect>());
    // 150 x 150 units is 15 mm, so the 64-pixel bitmap is stretched to fill it.
    logo.SetRect({700, 50, 850, 200});
    TDIB dib(64, 64, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) dib.SetRawPixel(x, y, uint32_t(((x * 4) << 16) | ((y * 4) << 8) | 0x80));
    TSafetyBitmap bitmap;
    bitmap.SetDIB(std::move(dib));
    TColorSpec picture;
    picture.SetBitmap(bitmap);
    picture.SetKind(TColorSpecKind::cskBitmap);
    logo.SetFillColor(picture);
    logo.SetFillInside(true);
    BoundText(card, {80, 80, 660, 140}, kTitleField, QStringLiteral("IPAGothic"), 8);
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, and then
    // the plain face is used.
    if (qEnvironmentVariableIntValue("VELLUM_BENCH_BOLD_NAME") != 0)
        BoundText(card, {80, 200, 780, 320}, kNameField, QStringLiteral("ＭＳ 明朝"), 18)
            .Font()
            .SetStyle(fsBold);
    else
        BoundText(card, {80, 200, 780, 320}, kNameField, QStringLiteral("IPAMincho"), 18);
    BoundText(card, {80, 420, 780, 480}, kPhoneField, QStringLiteral("IPAGothic"), 8)
        .SetAddedText(QStringLiteral("TEL "));
    doc.SaveCard(0, card.View());
}

// name, title, phone per record.
QList<QStringList> Records(int n) {
    QList<QStringList> records;
    // With VELLUM_BENCH_CSV unset the file name is empty, and the open is skipped.
    QFile csv(qEnvironmentVariable("VELLUM_BENCH_CSV"));
    if (!csv.fileName().isEmpty() && csv.open(QIODevice::ReadOnly)) {
        // The first line is skipped as the header.
        csv.readLine();
        // Each line is decoded as UTF-8, stripped of its line ending and split at every comma. A
        // field containing a comma therefore splits into two.
        while (records.size() < n && !csv.atEnd())
            records << QString::fromUtf8(csv.readLine()).trimmed().split(u',');
    }
    // Tops up a missing or short file to n records, numbering on from the count already read. For
    // example, i = 42 gives "社員 43" and 03-0000-0042; i % 10000 wraps to 0000 at i = 10000.
    for (int i = int(records.size()); i < n; ++i)
        records << QStringList{QStringLiteral("社員 %1").arg(i + 1), QStringLiteral("営業部"),
                               QStringLiteral("03-0000-%1").arg(i % 10000, 4, 10, QLatin1Char('0'))};
    return records;
}

void BM_MergePrintToPdf(benchmark::State& state) {
    App();
    const int n = int(state.range(0));
    TLabelData doc;
    MakeMergeDocument(doc);
    const QList<QStringList> records = Records(n);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("merge.pdf"));
    TPrintSpec job;
    job.AllFaces = true;
    job.FixedProfile = false;
    job.LabelsPerProfile = 1;
    job.SheetsPerProfile = 1;
    job.FirstProfile = 1;
    job.LastProfile = n;
    job.PageCount = RequiredSheets(job, 10, 0);
    double importMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Removing the file means each iteration imports into an empty new database, so its
        // creation counts toward the import time.
        QFile::remove(dir.filePath(QStringLiteral("people.mdp")));
        TProfileDB2 db;
        db.SetFileName(dir.filePath(QStringLiteral("people.mdp")));
        db.Open();
        db.BeginUpdate();
        for (const QStringList& r : records) {
            TProfileInfo2 p;
            p.Clear();
            // Values are stored at the field number minus one; the name, field 2, goes to index 1.
            // QStringList::value gives an empty string for a short record.
            p.SetValue(kNameField - 1, r.value(0));
            p.SetValue(kTitleField - 1, r.value(1));
            p.SetValue(kPhoneField - 1, r.value(2));
            db.Add(p);
        }
        db.EndUpdate();
        // Only the import is measured here; the benchmark's own time covers the import and the
        // print together.
        importMs = double(clock.elapsed());
        // The site takes its profiles from the freshly filled database, driven by the same job's
        // profile range.
        TPrintSite site(doc, nullptr, job, DatabaseProfiles(db, job));
        TPdfPrintTarget pdf(file);
        site.Execute(pdf);
    }
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
    state.counters["peak_rss_kb"] = double(PeakKilobytes());
    state.counters["sheets"] = double(job.PageCount);
    // Taken from the last iteration only.
    state.counters["import_ms"] = importMs;
    // The rate counter, inverted, is the run time divided by n / 1000. For example, 10,000
    // profiles in 5 s reads 0.5 per thousand.
    state.counters["ms_per_1000"] =
        benchmark::Counter(double(n) / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const QString keep = qEnvironmentVariable("VELLUM_BENCH_MERGE_PDF");
    if (!keep.isEmpty()) {
        // The kept file is named after n, so the 1,000 and 10,000 runs do not overwrite each
        // other. The folder must already exist.
        const QString target = QDir(keep).filePath(QStringLiteral("merge-%1.pdf").arg(n));
        QFile::remove(target);
        QFile::copy(file, target);
    }
}
BENCHMARK(BM_MergePrintToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
