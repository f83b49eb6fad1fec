/*
 * Turns the open catalogue into rows for the paper chooser and answers its filters. Build makes
 * one TPaperInfoUI per paper, taking maker and purpose from the paper's extra record and memo and
 * back-side flag from its card record. Each entry's genre comes from the group mapping, or is the
 * user genre for papers that are not read only, and an optional pending paper is added with index
 * -1. Makers, Groups, Filter and Search then work on those entries and return entry indexes, so
 * Build has to run again after the catalogue changes. The free functions format face counts and
 * sizes, compare table rows and match a document's paper to the catalogue.
 */
#include "paper/PapersUI.h"

#include "base/WidthConversions.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PapersV2.h"

#include <QPageSize>

#include <algorithm>

namespace vellum {
namespace {

const QString kCardGroup = QStringLiteral("名刺");

// Longer names before the shorter ones they begin with.
const char16_t* const kMakerPrefixes[] = {u"エイブリィデニソンマクセル",
                                          u"エイブリィデニソン",
                                          u"サンワサプライ",
                                          u"ナナクリエイト",
                                          u"ＳＡＮＷＡ",
                                          u"サンワ",
                                          u"Ａ－ＯＮＥ",
                                          u"エーワン",
                                          u"ナナ",
                                          u"nana",
                                          u"ＨＩＳＡＧＯ",
                                          u"ヒサゴ",
                                          u"ＥＬＥＣＯＭ",
                                          u"エレコム",
                                          u"エイブリイ",
                                          u"AVERY",
                                          u"エイブリィ",
                                          u"ソフマップ",
                                          u"Sofmap",
                                          u"ＫＯＫＵＹＯ",
                                          u"コクヨ",
                                          u"ＮＩＣＨＩＢＡＮ",
                                          u"ニチバン",
                                          u"ＰＬＵＳ",
                                          u"プラス",
                                          u"アルプス",
                                          u"三菱化学",
                                          u"ライオン事務機",
                                          u"RISO",
                                          u"花王",
                                          u"キヤノン"};

// An empty maker or purpose is shown as Other().
QString OrOther(const QString& s) { return s.isEmpty() ? TPapersUI::Other() : s; }

// The number a card-count text starts with ("10面" gives 10).
int LeadingNumber(const QString& text) {
    int value = 0;
    for (QChar c : text) {
        // Stops at the first non-digit, so text without a leading digit gives 0; QChar counts
        // full-width digits as digits too.
        if (!c.isDigit()) break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

QString Millimetres(int32_t length) {
    // Lengths are in tenths of a millimetre: 2100 gives "210" and 1485 gives "148.5".
    return length % 10 == 0 ? QString::number(length / 10) : QString::number(length / 10.0, 'f', 1);
}

} // namespace

// Genres are indexes into this name list, and each FGroupToGenre line maps a group to one of these
// names as "group=genre name".
TPapersUI::TPapersUI()
    : FGenreNames{QStringLiteral("★最近使った用紙★"), QStringLiteral("名刺用紙"),
                  QStringLiteral("ユーザー定義")},
      FGroupToGenre{QStringLiteral("名刺=名刺用紙")} {}

int TPapersUI::GenreOfGroup(const QString& group) const {
    for (const QString& line : FGroupToGenre) {
        const int eq = int(line.indexOf(u'='));
        // Lines without "=" are skipped; only the first line whose group matches, ignoring case,
        // decides.
        if (eq < 0 || line.left(eq).compare(group, Qt::CaseInsensitive) != 0) continue;
        const int genre = int(FGenreNames.indexOf(line.mid(eq + 1)));
        // The genre name must match exactly, and a name not in the list falls back to
        // kDefaultGenre, as does a group no line maps. Group "名刺" meets "名刺=名刺用紙", and "名刺用紙"
        // stands at index 1.
        return genre < 0 ? kDefaultGenre : genre;
    }
    return kDefaultGenre;
}

void TPapersUI::Build(const TPapersV2& catalogue, const TPaperInfo* pending, const QString& pendingMaker) {
    FEntries.clear();
    const auto add = [&](int index, const TPaperInfo& paper, const TExPaperInfo* extra,
                         const TExMeishiInfo* card) {
        TPaperInfoUI e;
        e.Index = index;
        // The entry points at the catalogue's own paper, so entries stay valid only while the
        // catalogue keeps that paper; extra and card records are only read here, never kept.
        e.Paper = &paper;
        e.Name = paper.PaperName();
        e.Maker = OrOther(extra ? extra->Company() : QString());
        e.Purpose = OrOther(extra ? extra->Purpose() : QString());
        e.Group = paper.GroupName();
        e.Memo = card ? card->PaperMemo() : QString();
        e.UserPaper = !paper.ReadOnly();
        e.BackSide = card && !card->FrontPaper().isEmpty();
        e.Genre = e.UserPaper ? kUserGenre : GenreOfGroup(e.Group);
        FEntries.push_back(std::move(e));
    };
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TPaperInfo& paper = *catalogue.Papers(i);
        // The found records live until the end of this statement, which is enough, since add
        // copies what it needs.
        add(i, paper, catalogue.FindExPaperInfo(paper.PaperName()).get(),
            catalogue.FindMeishiInfo(paper.PaperName()).get());
    }
    if (pending) {
        // The pending paper has no stored records, so a temporary one carries the caller's maker
        // and the card fields stay empty.
        TExPaperInfo extra;
        extra.SetCompany(pendingMaker);
        add(-1, *pending, &extra, nullptr);
    }
}

int TPapersUI::IndexOfName(const QString& name) const {
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Name == name) return int(i);
    return -1;
}

int TPapersUI::GenreOf(const TPaperInfoUI& entry, int chosen) const {
    // A recently used paper shows under the recent genre only while that genre is chosen; under
    // any other choice it keeps its own genre.
    if (chosen == kRecentGenre && FUsedPapers.contains(entry.Name)) return kRecentGenre;
    return entry.Genre;
}

QStringList TPapersUI::Ordered(int genre, const QStringList& order, QString TPaperInfoUI::*field,
                               const QString& all) const {
    QStringList found;
    for (const TPaperInfoUI& e : FEntries)
        if (GenreOf(e, genre) == genre && !found.contains(e.*field)) found << e.*field;
    QStringList out;
    for (const QString& name : order)
        if (found.contains(name) && !out.contains(name)) out << name;
    for (const QString& name : found)
        if (!out.contains(name)) out << name;
    out.prepend(all);
    return out;
}

QStringList TPapersUI::Makers(int genre, const QStringList& order) const {
    return Ordered(genre, order, &TPaperInfoUI::Maker, AllMakers());
}

QStringList TPapersUI::Groups(int genre, const QStringList& order) const {
    return Ordered(genre, order, &TPaperInfoUI::Group, AllGroups());
}

std::vector<int> TPapersUI::Filter(int genre, const QString& maker, const QString& group,
                                   bool advanced) const {
    std::vector<int> shown;
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TPaperInfoUI& e = FEntries[i];
        if (GenreOf(e, genre) != genre) continue;
        // An empty choice or the all-entry matches every maker; the same holds for the group
        // below.
        if (!maker.isEmpty() && maker != AllMakers() && maker != e.Maker) continue;
        if (!group.isEmpty() && group != AllGroups() && group != e.Group) continue;
        // Back-side card papers are shown only in advanced mode.
        if (!advanced && e.BackSide) continue;
        shown.push_back(int(i));
    }
    return shown;
}

QString TPapersUI::SearchKey(const QString& text) {
    // Hiragana becomes katakana, full width turns to half width, letters go upper case and
    // half-width spaces are removed, so kana, width, case and spacing do not affect a match.
    return FullToHalfWidth(HiraganaToKatakana(text)).toUpper().remove(u' ');
}

std::vector<int> TPapersUI::Search(const QString& key, bool advanced) const {
    std::vector<int> shown;
    const QString wanted = SearchKey(key);
    // An empty key, even after normalising, finds nothing rather than everything.
    if (wanted.isEmpty()) return shown;
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TPaperInfoUI& e = FEntries[i];
        // A substring match on the normalised name that ignores genre, maker and group.
        if ((advanced || !e.BackSide) && SearchKey(e.Name).contains(wanted)) shown.push_back(int(i));
    }
    return shown;
}

QString PaperFaceCountText(const TPaperInfo& paper) {
    if (const auto* m = dynamic_cast<const TMatrixPaperInfo*>(&paper))
        return QStringLiteral("%1面").arg(qint64(m->FaceCountX) * m->FaceCountY);
    return QStringLiteral("%1面").arg(paper.FaceCount());
}

QString PaperSizeText(const TPaperInfo& paper) {
    const QSizeF size(paper.PortraitWidth() / 10.0, paper.PortraitHeight() / 10.0);
    // Width and height are in tenths of a millimetre. Only an exact match with a standard size
    // gives that size's name; anything else is written out, e.g. "91x55mm" for 910 by 550.
    const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Millimeter, QPageSize::ExactMatch);
    if (id != QPageSize::Custom) return QPageSize::name(id);
    return Millimetres(paper.PortraitWidth()) + u'x' + Millimetres(paper.PortraitHeight()) +
           QStringLiteral("mm");
}

int ComparePaperRows(int column, const QStringList& a, const QStringList& b) {
    const QString x = a.value(column);
    const QString y = b.value(column);
    // The face-count column sorts by its number, so "8面" comes before "10面". Other columns use a
    // plain case-sensitive comparison, and a missing column counts as empty.
    if (column == 1) return LeadingNumber(x) - LeadingNumber(y);
    return x.compare(y);
}

QString StripMakerPrefix(const QString& name, QString* prefix) {
    // The first prefix that matches wins; each is tried as written and in its half- and full-width
    // forms, and the rest of the name is returned with blanks trimmed.
    for (const char16_t* p : kMakerPrefixes) {
        const QString written = QString::fromUtf16(p);
        for (const QString& form : {written, FullToHalfWidth(written), HalfToFullWidth(written)}) {
            if (!name.startsWith(form)) continue;
            if (prefix) *prefix = form;
            return TrimBlanks(name.mid(form.size())).trimmed();
        }
    }
    // With no known prefix, the name comes back unchanged and prefix is emptied.
    if (prefix) prefix->clear();
    return name;
}

TDocumentPaper FindDocumentPaper(const TPapersV2& catalogue, const TPaperInfo& paper) {
    TDocumentPaper result;
    const auto fromCatalogue = [&](int index) {
        result.Paper = catalogue.Papers(index)->Clone();
        // The catalogue's paper is used, turned the way the document has it.
        result.Paper->SetLandscape(paper.Landscape());
        result.InCatalogue = true;
    };
    if (const int index = catalogue.IndexOfName(paper.PaperName()); index >= 0) {
        fromCatalogue(index);
        return result;
    }
    QString name = paper.PaperName();
    // Only read-only papers are tried again without their maker prefix; a name that strips to
    // nothing keeps its full form.
    if (paper.ReadOnly()) {
        name = StripMakerPrefix(name, &result.MakerPrefix);
        if (const int index = name.isEmpty() ? -1 : catalogue.IndexOfName(name); index >= 0) {
            fromCatalogue(index);
            return result;
        }
        if (name.isEmpty()) name = paper.PaperName();
    }
    // A paper the catalogue lacks becomes a user paper of the card group under the possibly
    // shortened name; MakerPrefix stays as the stripping set it.
    result.Paper = paper.Clone();
    result.Paper->SetPaperName(name);
    result.Paper->SetGroupName(kCardGroup);
    result.Paper->SetReadOnly(false);
    return result;
}

} // namespace vellum
