#include "paper/PapersV2.h"

#include "base/Cp932.h"
#include "base/StringList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"

namespace vellum {
namespace {

const QString kCompanyList = QStringLiteral("CompanyList\\CompanyList");
const QString kGroupList = QStringLiteral("GroupList\\GroupList");
const QString kGlobalInfo = QStringLiteral("GlobalInfo\\");

template <typename T>
std::unique_ptr<T> TakeKind(std::unique_ptr<TExtraPaperInfo> info) {
    if (auto* kind = dynamic_cast<T*>(info.get())) {
        info.release();
        return std::unique_ptr<T>(kind);
    }
    return nullptr;
}

} // namespace

TPapersV2::TPapersV2() = default;

TPapersV2::~TPapersV2() {
    try {
        Close();
    } catch (const Exception&) {
        // As the plain catalogue: callers that care close it themselves.
    }
}

void TPapersV2::Open(const QString& fileName, bool readOnly) {
    Close();
    TPapers::Open(fileName, readOnly);
    try {
        FGroups = ReadList(kGroupList);
        FCompanies = ReadList(kCompanyList);
        for (const QString& name : {ExtraInfosName(), ExtraMeishiInfoName()}) {
            auto base = std::make_unique<TExInfoBase>(name);
            base->Attach(*Storage());
            FBases.push_back(std::move(base));
        }
    } catch (...) {
        FBases.clear();
        TPapers::Close();
        throw;
    }
}

void TPapersV2::Close() {
    FBases.clear();
    FCompanies.clear();
    FGroups.clear();
    TPapers::Close();
}

void TPapersV2::Delete(int i) {
    const QString name = Papers(i)->PaperName();
    for (const auto& base : FBases) base->Delete(name);
    TPapers::Delete(i);
}

TExInfoBase* TPapersV2::ExtraInfoBase(const QString& name) const {
    for (const auto& base : FBases)
        if (base->Name() == name) return base.get();
    return nullptr;
}

std::unique_ptr<TExtraPaperInfo> TPapersV2::FindExtraInfo(const QString& baseName,
                                                          const QString& paperName) const {
    TExInfoBase* base = ExtraInfoBase(baseName);
    return base ? base->Find(paperName) : nullptr;
}

std::unique_ptr<TExPaperInfo> TPapersV2::FindExPaperInfo(const QString& paperName) const {
    return TakeKind<TExPaperInfo>(FindExtraInfo(ExtraInfosName(), paperName));
}

std::unique_ptr<TExMeishiInfo> TPapersV2::FindMeishiInfo(const QString& paperName) const {
    return TakeKind<TExMeishiInfo>(FindExtraInfo(ExtraMeishiInfoName(), paperName));
}

void TPapersV2::StoreExtraInfo(const QString& baseName, const TExtraPaperInfo& info) {
    TExInfoBase* base = ExtraInfoBase(baseName);
    if (base && !info.PaperName().isEmpty()) base->Store(info);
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
        if (!IsReadOnly()) WriteList(path, {});
        return {};
    }
    TDocStream stream(*Storage(), 0, path);
    TStringList lines;
    lines.SetText(cp932::Decode(stream.ReadAll()));
    return lines.Items();
}

void TPapersV2::WriteList(const QString& path, const QStringList& lines) {
    const int slash = int(path.indexOf(u'\\'));
    TDocStorage folder(*Storage(), true, path.left(slash));
    folder.DeleteElement(path.mid(slash + 1));
    TDocStream stream(folder, kModeCreate, path.mid(slash + 1));
    stream.WriteBytes(cp932::Encode(TStringList(lines).Text()));
}

} // namespace vellum
