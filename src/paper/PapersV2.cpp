/*
 * Opening layers extra state onto the plain catalogue: it reads (or, unless read only, creates)
 * the update stamp and the maker and group lists, registers the three extra-record bases, and on
 * any failure resets that state and discards the catalogue before rethrowing. Lookups return owned
 * copies narrowed to their record kind, while deletes reach every registered base by paper name.
 * Lists and the stamp are written by replacing a whole stream one storage below the root, lists as
 * CP932 text. The merge reads everything first, then stores papers and records, then the
 * fixed-paper extras.
 */
#include "paper/PapersV2.h"

#include "base/Cp932.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "paper/ExInfoBase.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/ImageInfoBase.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PaperUpdate.h"

#include <utility>

namespace vellum {
namespace {

// Each path is a storage name and a stream name split at the backslash, as ReplaceStream expects;
// kGlobalInfo ends in the backslash so a stream name can be appended.
const QString kCompanyList = QStringLiteral("CompanyList\\CompanyList");
const QString kGroupList = QStringLiteral("GroupList\\GroupList");
const QString kGlobalInfo = QStringLiteral("GlobalInfo\\");
const QString kUpdateInfo = QStringLiteral("UpdateInfo\\UpdateInfo");

// Ownership passes to a T pointer only when the record is of that kind; otherwise info frees the
// record on return and null comes back.
template <typename T>
std::unique_ptr<T> TakeKind(std::unique_ptr<TExtraPaperInfo> info) {
    if (auto* kind = dynamic_cast<T*>(info.get())) {
        // Released before the new pointer takes the record, so it is deleted once, not twice.
        info.release();
        return std::unique_ptr<T>(kind);
    }
    return nullptr;
}

// Writes path (a stream one storage down) anew: the old stream goes first.
void ReplaceStream(TDocStorage& root, const QString& path, const QByteArray& bytes) {
    // For "GroupList\\GroupList" the slash is at 9, giving storage "GroupList" and stream
    // "GroupList".
    const int slash = int(path.indexOf(u'\\'));
    TDocStorage folder(root, true, path.left(slash));
    folder.DeleteElement(path.mid(slash + 1));
    TDocStream stream(folder, kModeCreate, path.mid(slash + 1));
    stream.WriteBytes(bytes);
}

} // namespace

TPapersV2::TPapersV2() : FUpdate(std::make_unique<TPaperUpdate>()) {}

// Only Exception is swallowed here; a destructor must not let it escape.
TPapersV2::~TPapersV2() {
    try {
        Close();
    } catch (const Exception&) {
        // As the plain catalogue: callers that care close it themselves.
    }
}

void TPapersV2::Open(const QString& fileName, bool readOnly) {
    // Closing first clears the bases, lists and stamp of any catalogue opened before.
    Close();
    TPapers::Open(fileName, readOnly);
    try {
        ReadUpdateInfo();
        FGroups = ReadList(kGroupList);
        FCompanies = ReadList(kCompanyList);
        RegisterExtraInfo(std::make_unique<TExInfoBase>(ExtraInfosName()));
        RegisterExtraInfo(std::make_unique<TImageInfoBase>(PaperImagesName()));
        RegisterExtraInfo(std::make_unique<TExInfoBase>(ExtraMeishiInfoName()));
    } catch (...) {
        // Back to the same state Close leaves, so UpdateInfo and the lists read as empty after a
        // failed open.
        FBases.clear();
        FUpdate = std::make_unique<TPaperUpdate>();
        FGroups.clear();
        FCompanies.clear();
        // A catalogue that could not be opened is never written.
        Discard();
        throw;
    }
}

void TPapersV2::Close() {
    FBases.clear();
    FUpdate = std::make_unique<TPaperUpdate>();
    FCompanies.clear();
    FGroups.clear();
    TPapers::Close();
}

void TPapersV2::Delete(int i) {
    // The name is taken first: after TPapers::Delete the index may already name another paper.
    const QString name = Papers(i)->PaperName();
    for (const auto& base : FBases) base->Delete(name);
    TPapers::Delete(i);
}

void TPapersV2::RegisterExtraInfo(std::unique_ptr<TExtraInfoBase> base) {
    if (!IsOpen()) throw EPaperError(NotOpenMessage());
    base->Attach(*Storage());
    // A base of the same name is replaced in place, keeping its position, and the old one is
    // destroyed by the move.
    for (auto& held : FBases)
        if (held->Name() == base->Name()) {
            held = std::move(base);
            return;
        }
    FBases.push_back(std::move(base));
}

TExtraInfoBase* TPapersV2::ExtraInfoBase(const QString& name) const {
    for (const auto& base : FBases)
        if (base->Name() == name) return base.get();
    return nullptr;
}

std::unique_ptr<TExtraPaperInfo> TPapersV2::FindExtraInfo(const QString& baseName,
                                                          const QString& paperName) const {
    TExtraInfoBase* base = ExtraInfoBase(baseName);
    // An empty paper name yields null without asking the base.
    return base && !paperName.isEmpty() ? base->Find(paperName) : nullptr;
}

std::unique_ptr<TExPaperInfo> TPapersV2::FindExPaperInfo(const QString& paperName) const {
    return TakeKind<TExPaperInfo>(FindExtraInfo(ExtraInfosName(), paperName));
}

std::unique_ptr<TExMeishiInfo> TPapersV2::FindMeishiInfo(const QString& paperName) const {
    return TakeKind<TExMeishiInfo>(FindExtraInfo(ExtraMeishiInfoName(), paperName));
}

std::unique_ptr<TImagePaperInfo> TPapersV2::FindImagePaperInfo(const QString& paperName) const {
    return TakeKind<TImagePaperInfo>(FindExtraInfo(PaperImagesName(), paperName));
}

void TPapersV2::StoreExtraInfo(const QString& baseName, const TExtraPaperInfo& info) {
    TExtraInfoBase* base = ExtraInfoBase(baseName);
    if (base && !info.PaperName().isEmpty()) base->Store(info);
}

void TPapersV2::ReadUpdateInfo() {
    // A catalogue without a stamp gets a fresh one, written unless read only so later opens find
    // it.
    if (!Storage()->StreamExists(kUpdateInfo)) {
        FUpdate = std::make_unique<TPaperUpdate>();
        if (!IsReadOnly()) WriteUpdateInfo(*FUpdate);
        return;
    }
    TDocStream stream(*Storage(), 0, kUpdateInfo);
    std::unique_ptr<TComponent> component(ReadComponent(stream));
    std::unique_ptr<TPaperUpdate> update = TakeAs<TPaperUpdate>(component);
    // A stream holding another component type raises; Open then resets the stamp.
    if (!update) throw EConvertError(QStringLiteral("無効なクラス型キャストです"));
    FUpdate = std::move(update);
}

void TPapersV2::WriteUpdateInfo(const TPaperUpdate& update) {
    if (!IsOpen()) throw EPaperError(NotOpenMessage());
    // FUpdate is replaced only after the write succeeds, so a failed write keeps the old stamp,
    // and the clone lets update be the current stamp itself.
    std::unique_ptr<TPaperUpdate> kept = update.Clone();
    TMemoryStream bytes;
    WriteComponent(bytes, *kept);
    ReplaceStream(*Storage(), kUpdateInfo, bytes.Data());
    FUpdate = std::move(kept);
}

void TPapersV2::SetCompanyList(const QStringList& makers) {
    WriteList(kCompanyList, makers);
    FCompanies = makers;
}

void TPapersV2::SetGroupList(const QStringList& groups) {
    WriteList(kGroupList, groups);
    FGroups = groups;
}

bool TPapersV2::ReadGlobalInfo(const QString& name, QStringList& strings) const {
    // False while there is no storage, for an empty name, or when the stream is missing.
    if (!Storage() || name.isEmpty() || !Storage()->StreamExists(kGlobalInfo + name)) return false;
    TDocStream stream(*Storage(), 0, kGlobalInfo + name);
    TStringList lines;
    lines.SetText(cp932::Decode(stream.ReadAll()));
    strings = lines.Items();
    return true;
}

void TPapersV2::WriteGlobalInfo(const QString& name, const QStringList& strings) {
    WriteList(kGlobalInfo + name, strings);
}

QStringList TPapersV2::ReadList(const QString& path) {
    if (!Storage()->StreamExists(path)) {
        // As with the stamp, a missing list is created empty unless the catalogue is read only.
        if (!IsReadOnly()) WriteList(path, {});
        return {};
    }
    TDocStream stream(*Storage(), 0, path);
    TStringList lines;
    lines.SetText(cp932::Decode(stream.ReadAll()));
    return lines.Items();
}

void TPapersV2::WriteList(const QString& path, const QStringList& lines) {
    if (!IsOpen()) throw EPaperError(NotOpenMessage());
    ReplaceStream(*Storage(), path, cp932::Encode(TStringList(lines).Text()));
}

void TPapersV2::MergeFrom(const TPapersV2& source, bool takeUserPapers, bool takeFixedPapers,
                          const TMergeProgress& progress) {
    if (!IsOpen() || !source.IsOpen()) throw EPaperError(NotOpenMessage());
    // Merging a catalogue into itself changes nothing.
    if (&source == this) return;
    struct TTaken {
        std::unique_ptr<TPaperInfo> Paper;
        std::vector<std::pair<TExtraInfoBase*, std::unique_ptr<TExtraPaperInfo>>> Records;
    };
    // Everything that may fail to read is read first.
    for (const auto& base : FBases) base->Verify();
    // Indexed like the source; papers not asked for stay empty and are skipped when storing.
    std::vector<TTaken> taken(size_t(source.Count()));
    for (int i = 0; i < source.Count(); ++i) {
        const TPaperInfo& paper = *source.Papers(i);
        if (!(paper.ReadOnly() ? takeFixedPapers : takeUserPapers)) continue;
        TTaken& t = taken[size_t(i)];
        t.Paper = paper.Clone();
        // Only records of bases registered here under the same name are taken; records of other
        // source bases are dropped.
        for (const auto& base : source.FBases)
            if (TExtraInfoBase* mine = ExtraInfoBase(base->Name()))
                if (auto record = base->Find(paper.PaperName()))
                    t.Records.emplace_back(mine, std::move(record));
    }

    const int total = source.Count();
    for (int i = 0; i < total; ++i) {
        // Progress is reported for every source paper, skipped ones included.
        if (progress) progress(i + 1, total);
        TTaken& t = taken[size_t(i)];
        if (!t.Paper) continue;
        TPaperInfo& paper = *t.Paper;
        const int existing = IndexOfName(paper.PaperName());
        // Only a user paper meeting a fixed paper of its name is renamed: "A4 10面" becomes "A4
        // 10面$", or "A4 10面$$" when that is taken too.
        if (existing >= 0 && Papers(existing)->ReadOnly() && !paper.ReadOnly())
            while (IndexOfName(paper.PaperName()) >= 0) paper.SetPaperName(paper.PaperName() + u'$');
        Store(paper);
        for (auto& [base, record] : t.Records) {
            // Records follow the paper under its possibly changed name.
            record->SetPaperName(paper.PaperName());
            base->Store(*record);
        }
    }

    if (takeFixedPapers) {
        // A copy of this catalogue's stamp carries the source's number and the current time.
        std::unique_ptr<TPaperUpdate> update = FUpdate->Clone();
        update->SetLastUpdate(NowDateTime());
        update->SetPPRNo(source.UpdateInfo().PPRNo());
        WriteUpdateInfo(*update);
        SetCompanyList(source.CompanyList());
        SetGroupList(source.GroupList());
        TTemporaryStorage& from = *source.Storage();
        // The global storage is copied only when the source has one.
        if (from.StorageExists(GlobalInfoName())) {
            TDocStorage global(from, false, GlobalInfoName());
            TDocStorage mine(*Storage(), true, GlobalInfoName());
            global.CopyTo(mine);
        }
    }
    // Saved on closing even when the merge changed nothing.
    Storage()->TakeStamp(true);
}

} // namespace vellum
