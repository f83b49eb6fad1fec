// Writes the shipped paper catalogue from its text table:
//   vellum-make-catalogue papers.txt vellum4.ppr
#include "GeneratorMain.h"
#include "base/Exceptions.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/FreePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperClasses.h"
#include "paper/PapersV2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <stdexcept>

using namespace vellum;

namespace {

// One bracketed section of the table, with the line of its header for error messages; a multimap
// keeps every value of a key that repeats, such as "face", and equal_range returns them in file
// order.
struct TEntry {
    QString Name;
    int Line = 0;
    std::multimap<QString, QString> Values; // keys in file order per key
};

[[noreturn]] void Fail(const TEntry& e, const QString& what) {
    throw std::runtime_error(
        QStringLiteral("%1 (line %2): %3").arg(e.Name).arg(e.Line).arg(what).toStdString());
}

// Returns fallback for an absent key unless required is set, in which case Fail throws and
// fallback is never returned; a key present with an empty value returns the empty string.
QString Value(const TEntry& e, const char* key, const QString& fallback = QString(), bool required = false) {
    auto it = e.Values.find(QString::fromLatin1(key));
    if (it == e.Values.end()) {
        if (required) Fail(e, QStringLiteral("missing \"%1\"").arg(QString::fromLatin1(key)));
        return fallback;
    }
    return it->second;
}

// The integers of a value ("2100 x 2970", "140, 110"), exactly count of them.
std::vector<int32_t> Numbers(const TEntry& e, const QString& text, size_t count) {
    // Compiled once; only optionally signed runs of digits count, so " x " and ", " are skipped
    // and "2100 x 2970" gives {2100, 2970}.
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    std::vector<int32_t> out;
    for (auto it = number.globalMatch(text); it.hasNext();) out.push_back(it.next().captured().toInt());
    // The count must match exactly: "140" asked for two numbers fails, and so does "1, 2, 3".
    if (out.size() != count) Fail(e, QStringLiteral("expected %1 numbers in \"%2\"").arg(count).arg(text));
    return out;
}

TFaceShape Shape(const TEntry& e, const QString& name) {
    // The position of the trimmed name in FaceShapeNames() is used directly as the TFaceShape
    // value; a name not in the list fails.
    const int index = int(FaceShapeNames().indexOf(name.trimmed()));
    if (index < 0) Fail(e, QStringLiteral("unknown shape \"%1\"").arg(name));
    return TFaceShape(index);
}

// Lines before the first [header] fill defaults, which holds the catalogue settings; each header
// then opens a new entry that takes the following key = value lines.
std::vector<TEntry> Parse(const QString& text, TEntry& defaults) {
    std::vector<TEntry> entries;
    // current is re-pointed at entries.back() after every push_back, so growth of the vector never
    // leaves it on an older element.
    TEntry* current = &defaults;
    int lineNo = 0;
    for (QString line : text.split(u'\n')) {
        ++lineNo;
        // A '#' anywhere ends the line's text, so a value can never contain '#'.
        if (int hash = int(line.indexOf(u'#')); hash >= 0) line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // "[ A4 ]" gives the name "A4": the text between the brackets, trimmed.
            entries.push_back({line.mid(1, line.size() - 2).trimmed(), lineNo, {}});
            current = &entries.back();
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        // eq <= 0 rejects both a line with no '=' and one with an empty key such as "= 5".
        if (eq <= 0)
            throw std::runtime_error(
                QStringLiteral("line %1: expected key = value").arg(lineNo).toStdString());
        // Only the first '=' splits, so "a = b = c" stores key "a" with value "b = c".
        current->Values.emplace(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return entries;
}

std::unique_ptr<TPaperInfo> MakePaper(const TEntry& e, const QString& purpose) {
    const QString kind = Value(e, "kind", {}, true);
    // The sheet is portrait width then height, applied to the paper only after its faces are
    // built.
    const std::vector<int32_t> sheet = Numbers(e, Value(e, "sheet", {}, true), 2);
    std::unique_ptr<TPaperInfo> paper;
    if (kind == QStringLiteral("matrix")) {
        auto m = std::make_unique<TMatrixPaperInfo>();
        const auto grid = Numbers(e, Value(e, "grid", {}, true), 2);
        const auto offset = Numbers(e, Value(e, "offset", {}, true), 2);
        const auto face = Numbers(e, Value(e, "face", {}, true), 2);
        // Only gap has a default ("0, 0"); grid, offset and face must be given.
        const auto gap = Numbers(e, Value(e, "gap", QStringLiteral("0, 0")), 2);
        m->FaceCountX = grid[0];
        m->FaceCountY = grid[1];
        m->LeftOffset = offset[0];
        m->TopOffset = offset[1];
        m->FaceWidth = face[0];
        m->FaceHeight = face[1];
        m->RightMargin = gap[0];
        m->BottomMargin = gap[1];
        m->Face.Shape = Shape(e, Value(e, "shape", QStringLiteral("fsRect")));
        m->Face.RoundSize = Numbers(e, Value(e, "round", QStringLiteral("100")), 1)[0];
        m->Face.Margin = Numbers(e, Value(e, "margin", QStringLiteral("0")), 1)[0];
        m->Face.Purpose = purpose;
        paper = std::move(m);
    } else if (kind == QStringLiteral("free")) {
        auto f = std::make_unique<TFreePaperInfo>();
        // Each "face" line adds one face, in file order.
        auto [first, last] = e.Values.equal_range(QStringLiteral("face"));
        for (auto it = first; it != last; ++it) {
            // A face reads "left, top, width x height" with optional shape, margin and round parts
            // after it, for example "100, 200, 910 x 550, fsRoundRect".
            const QStringList parts = it->second.split(u',');
            if (parts.size() < 3) Fail(e, QStringLiteral("a face needs left, top, width x height"));
            TFaceItem* item = f->Faces().Add();
            const auto size = Numbers(e, parts[2], 2);
            item->Rect = Bounds(Numbers(e, parts[0], 1)[0], Numbers(e, parts[1], 1)[0], size[0], size[1]);
            if (parts.size() > 3) item->Face.Shape = Shape(e, parts[3]);
            if (parts.size() > 4) item->Face.Margin = Numbers(e, parts[4], 1)[0];
            if (parts.size() > 5) item->Face.RoundSize = Numbers(e, parts[5], 1)[0];
            item->Face.Purpose = purpose;
        }
        // Fail throws, so a free paper always leaves this branch with at least one face.
        if (f->FaceCount() == 0) Fail(e, QStringLiteral("a free paper needs faces"));
        paper = std::move(f);
    } else {
        // Fail never returns, so paper is non-null at the calls below.
        Fail(e, QStringLiteral("unknown kind \"%1\"").arg(kind));
    }
    paper->SetPortraitSize(sheet[0], sheet[1]);
    paper->SetPaperName(e.Name);
    paper->SetReadOnly(true);
    // The outside and overlap checks run on the finished paper, after its sheet size has been set;
    // they return a face index, or a negative value when no face fails.
    if (paper->FirstFaceOutside() >= 0)
        Fail(e, QStringLiteral("face %1 leaves the sheet").arg(paper->FirstFaceOutside()));
    if (paper->FirstOverlappingFace() >= 0)
        Fail(e, QStringLiteral("face %1 overlaps another").arg(paper->FirstOverlappingFace()));
    return paper;
}

// The lines of a text file named relative to the table.
QStringList ReadLines(const QString& tableFile, const QString& name) {
    QFile file(QFileInfo(tableFile).dir().filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

void Generate(const QString& tableFile, const QString& outFile) {
    QFile table(tableFile);
    if (!table.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + tableFile.toStdString());
    TEntry defaults{QStringLiteral("(settings)"), 0, {}};
    const std::vector<TEntry> entries = Parse(QString::fromUtf8(table.readAll()), defaults);
    const QString group = Value(defaults, "group", {}, true);
    const QString purpose = Value(defaults, "purpose", {}, true);
    // Without purpose-name, the purpose id is also shown as its display name.
    const QString purposeName = Value(defaults, "purpose-name", purpose);

    RegisterPaperClasses();
    // Always written anew, so the output follows the table only.
    if (QFile::exists(outFile) && !QFile::remove(outFile))
        throw std::runtime_error("cannot replace " + outFile.toStdString());
    TPapersV2 papers;
    papers.Open(outFile, false);
    papers.SetGroupList({group});
    // Empty pieces are skipped before trimming, so "A,,B" gives two makers, but "A, ,B" keeps an
    // empty middle one.
    QStringList makers = Value(defaults, "makers").split(u',', Qt::SkipEmptyParts);
    for (QString& maker : makers) maker = maker.trimmed();
    papers.SetCompanyList(makers);
    for (const TEntry& e : entries) {
        // Names are checked against the papers already stored, before this one is built, so a
        // repeated section name fails at its second occurrence.
        if (papers.IndexOfName(e.Name) >= 0) Fail(e, QStringLiteral("the name is used twice"));
        std::unique_ptr<TPaperInfo> paper = MakePaper(e, purpose);
        paper->SetGroupName(group);
        // The purpose list is reset to its default, then gains the table's purpose, which allows
        // rectangle and rounded-rectangle faces.
        paper->PurposeList().SetDefault();
        TPurposeInfo* own = paper->PurposeList().AddItem();
        own->ID = purpose;
        own->DisplayName = purposeName;
        own->ShapeMask = FaceShapeBit(TFaceShape::fsRect) | FaceShapeBit(TFaceShape::fsRoundRect);
        papers.Store(*paper);
        // The chooser lists papers by maker; the memo shows in its details box.
        TExPaperInfo extra;
        extra.SetPaperName(e.Name);
        extra.SetCompany(Value(e, "maker"));
        // An entry's own purpose text replaces the display name in the chooser's extra info only.
        extra.SetPurpose(Value(e, "purpose", purposeName));
        papers.StoreExtraInfo(TPapersV2::ExtraInfosName(), extra);
        TExMeishiInfo card;
        card.SetPaperName(e.Name);
        card.SetPaperMemo(Value(e, "memo"));
        // Only the exact value "yes" makes a paper borderless.
        card.SetFullPaint(Value(e, "borderless") == QStringLiteral("yes"));
        papers.StoreExtraInfo(TPapersV2::ExtraMeishiInfoName(), card);
    }
    // printer-setting names a text file beside the table; its lines are written unchanged as the
    // PrinterSetting global info.
    const QString rules = Value(defaults, "printer-setting");
    if (!rules.isEmpty())
        papers.WriteGlobalInfo(QStringLiteral("PrinterSetting"), ReadLines(tableFile, rules));
    papers.Close();
}

} // namespace

int main(int argc, char** argv) {
    return vellum::RunGenerator(argc, argv, "papers.txt vellum4.ppr", Generate);
}
