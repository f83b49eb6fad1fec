#pragma once
// The browsing model of the paper chooser: one entry per catalogue paper
// with its maker, purpose label, group and genre, the maker and group lists
// of a genre, the filter and search over the entries, the texts of a row,
// and the lookup of a document's paper in the catalogue.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vellum {

class TPaperInfo;
class TPapersV2;

struct TPaperInfoUI {
    int Index = -1;                    // position in the catalogue; -1 for the pending paper
    const TPaperInfo* Paper = nullptr; // not owned
    QString Name;
    QString Maker;   // "その他" when the paper has none
    QString Purpose; // "その他" when the paper has none
    QString Group;
    QString Memo;
    bool UserPaper = false;
    // A back-side paper: its card-paper record names a front paper.
    bool BackSide = false;
    int Genre = -1;
};

class TPapersUI {
public:
    static constexpr int kRecentGenre = 0;
    static constexpr int kUserGenre = 2;
    static constexpr int kDefaultGenre = -1;
    static QString AllMakers() { return QStringLiteral("すべてのメーカー"); }
    static QString AllGroups() { return QStringLiteral("すべての用途"); }
    static QString Other() { return QStringLiteral("その他"); }

    TPapersUI();

    const QStringList& GenreNames() const { return FGenreNames; }
    // Lines "group=genre name".
    void SetGroupToGenre(const QStringList& lines) { FGroupToGenre = lines; }
    // Names of the used-paper history, for the genre "★最近使った用紙★".
    void SetUsedPapers(const QStringList& names) { FUsedPapers = names; }
    const QStringList& UsedPapers() const { return FUsedPapers; }

    // One entry per catalogue paper, then the pending paper (a document's
    // paper the catalogue lacks) when given, with its maker.
    void Build(const TPapersV2& catalogue, const TPaperInfo* pending = nullptr,
               const QString& pendingMaker = QString());
    const std::vector<TPaperInfoUI>& Entries() const { return FEntries; }
    // The entry of that paper name, -1 when none.
    int IndexOfName(const QString& name) const;

    // An entry's genre while genre `chosen` is shown.
    int GenreOf(const TPaperInfoUI& entry, int chosen) const;
    // "すべてのメーカー", then the makers of the genre's papers, those of order first.
    QStringList Makers(int genre, const QStringList& order) const;
    // "すべての用途", then the groups of the genre's papers, those of order first.
    QStringList Groups(int genre, const QStringList& order) const;
    // Entry positions shown, in catalogue order; an empty maker or group, or
    // the first ("all") entry, takes any.
    std::vector<int> Filter(int genre, const QString& maker, const QString& group, bool advanced) const;
    // Entries whose name holds the key, compared in one width and case.
    std::vector<int> Search(const QString& key, bool advanced) const;
    // The form a name is compared in by the search.
    static QString SearchKey(const QString& text);

private:
    QStringList Ordered(int genre, const QStringList& order, QString TPaperInfoUI::*field,
                        const QString& all) const;
    int GenreOfGroup(const QString& group) const;

    QStringList FGenreNames;
    QStringList FGroupToGenre;
    QStringList FUsedPapers;
    std::vector<TPaperInfoUI> FEntries;
};

// The texts of a list row: card count ("10面") and sheet size ("A4", else
// "210x297mm").
QString PaperFaceCountText(const TPaperInfo& paper);
QString PaperSizeText(const TPaperInfo& paper);
// Orders two rows by a column (0 name, 1 card count by its number, others as texts).
int ComparePaperRows(int column, const QStringList& a, const QStringList& b);

// A document's paper made into the paper the chooser starts from.
struct TDocumentPaper {
    std::unique_ptr<TPaperInfo> Paper;
    // True when Paper is the catalogue's paper of that name; false when the
    // catalogue lacks it (it is then offered as a pending user paper).
    bool InCatalogue = false;
    // The maker prefix taken off the name, empty when none.
    QString MakerPrefix;
};
// Looks the paper up by name, then (a system paper) by its name without a
// maker prefix; a paper not found keeps its faces under the stripped name,
// in the group "名刺".
TDocumentPaper FindDocumentPaper(const TPapersV2& catalogue, const TPaperInfo& paper);
// The name without the first known maker prefix that begins it (in either
// character width), blanks trimmed; prefix receives it.
QString StripMakerPrefix(const QString& name, QString* prefix = nullptr);

} // namespace vellum
