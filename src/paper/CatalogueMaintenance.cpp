/*
 * Catalogue-wide upkeep of paper catalogues: marking papers read-only, listing groups and makers,
 * clearing or spreading purposes, reordering papers from typed lines and saving group names. Each
 * routine walks the catalogue by index. Routines that change papers work on a clone or a looked-up
 * info object and write it back through Store or StoreExtraInfo.
 */
#include "paper/CatalogueMaintenance.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/StringList.h"
#include "paper/ExPaperInfo.h"
#include "paper/PapersUI.h"
#include "paper/PapersV2.h"
#include "platform/AtomicFile.h"

namespace vellum {
namespace {

// Format fills %s with the offending paper name, and ReorderByLines throws the message as
// EPaperError.
const QString kNoSuchPaper = QStringLiteral("用紙順を変更できません。「%s」という用紙はありません");
const QString kNamedTwice = QStringLiteral("用紙順を変更できません。「%s」が二度書かれています");

void AppendMissing(QStringList& list, const QString& name) {
    // Case-insensitive, so "Acme" and "ACME" are listed once; new names go to the end.
    if (!list.contains(name, Qt::CaseInsensitive)) list << name;
}

} // namespace

void MakeAllSystemPapers(TPapers& catalogue) {
    for (int i = 0; i < catalogue.Count(); ++i) {
        // Papers already read-only are left alone.
        if (catalogue.Papers(i)->ReadOnly()) continue;
        std::unique_ptr<TPaperInfo> copy = catalogue.Papers(i)->Clone();
        copy->SetReadOnly(true);
        catalogue.Store(*copy);
    }
}

QStringList GroupListWithPapers(const TPapersV2& catalogue) {
    QStringList groups = catalogue.GroupList();
    catalogue.GetGroupNames(groups);
    return groups;
}

QStringList MakerListWithPapers(const TPapersV2& catalogue) {
    QStringList makers = catalogue.CompanyList();
    for (int i = 0; i < catalogue.Count(); ++i) {
        const std::unique_ptr<TExPaperInfo> extra =
            catalogue.FindExPaperInfo(catalogue.Papers(i)->PaperName());
        // A paper with no extra info, or an empty company, counts under TPapersUI::Other().
        AppendMissing(makers, extra && !extra->Company().isEmpty() ? extra->Company() : TPapersUI::Other());
    }
    return makers;
}

void ClearAllPurposes(TPapersV2& catalogue) {
    for (int i = 0; i < catalogue.Count(); ++i) {
        std::unique_ptr<TExPaperInfo> extra = catalogue.FindExPaperInfo(catalogue.Papers(i)->PaperName());
        // Papers without extra info are skipped; the cleared info is saved under ExtraInfosName.
        if (!extra) continue;
        extra->SetPurpose(QString());
        catalogue.StoreExtraInfo(TPapersV2::ExtraInfosName(), *extra);
    }
}

void SpreadCataloguePurposes(TPapers& catalogue) {
    for (int i = 0; i < catalogue.Count(); ++i) {
        std::unique_ptr<TPaperInfo> copy = catalogue.Papers(i)->Clone();
        copy->PurposeList().Assign(&catalogue.PurposeList());
        // Stored, or the papers would take back their old purposes when read again.
        catalogue.Store(*copy);
    }
}

void ReorderByLines(TPapers& catalogue, const QString& text) {
    QStringList names;
    // Trimming also drops a trailing carriage return, so CRLF text works; blank lines are ignored.
    for (const QString& line : text.split(u'\n')) {
        const QString name = line.trimmed();
        if (name.isEmpty()) continue;
        // Any error throws before Reorder, so the catalogue stays as it was.
        if (catalogue.IndexOfName(name) < 0) throw EPaperError(Format(kNoSuchPaper, name));
        // This duplicate check is case-sensitive.
        if (names.contains(name)) throw EPaperError(Format(kNamedTwice, name));
        names << name;
    }
    // Papers not named keep their current order after the named ones: with A, B, C and the text
    // "C\nA", the order becomes C, A, B.
    for (int i = 0; i < catalogue.Count(); ++i)
        if (!names.contains(catalogue.Papers(i)->PaperName())) names << catalogue.Papers(i)->PaperName();
    catalogue.Reorder(names);
}

void WriteGroupNames(const TPapersV2& catalogue, const QString& fileName) {
    // The lines are joined by TStringList::Text and encoded as CP932 before the atomic write.
    WriteFileAtomically(fileName, cp932::Encode(TStringList(GroupListWithPapers(catalogue)).Text()));
}

} // namespace vellum
