#pragma once
// The catalogue the program opens: the papers with their extra records
// ("ExtraInfos": maker and purpose label, "ExtraMeishiInfo": card-paper
// details), and the maker and group order lists the paper chooser sorts by.

#include "paper/ExInfoBase.h"
#include "paper/Papers.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace vellum {

class TExMeishiInfo;
class TExPaperInfo;

class TPapersV2 : public TPapers {
public:
    TPapersV2();
    ~TPapersV2() override;

    static QString ExtraInfosName() { return QStringLiteral("ExtraInfos"); }
    static QString ExtraMeishiInfoName() { return QStringLiteral("ExtraMeishiInfo"); }

    // Also reads the maker and group lists and registers the two extra bases.
    void Open(const QString& fileName, bool readOnly) override;
    void Close() override;
    // Removes the paper's extra records too.
    void Delete(int i) override;

    TExInfoBase* ExtraInfoBase(const QString& name) const;
    // A copy of the record, none when the base or the paper has none.
    std::unique_ptr<TExtraPaperInfo> FindExtraInfo(const QString& baseName, const QString& paperName) const;
    std::unique_ptr<TExPaperInfo> FindExPaperInfo(const QString& paperName) const;
    std::unique_ptr<TExMeishiInfo> FindMeishiInfo(const QString& paperName) const;
    // Stored when the record names a paper and the base is registered.
    void StoreExtraInfo(const QString& baseName, const TExtraPaperInfo& info);

    const QStringList& CompanyList() const { return FCompanies; }
    void SetCompanyList(const QStringList& makers);
    const QStringList& GroupList() const { return FGroups; }
    void SetGroupList(const QStringList& groups);

    // The text stream GlobalInfo\name (the printer rules are "PrinterSetting");
    // false, leaving strings alone, when the catalogue has none.
    bool ReadGlobalInfo(const QString& name, QStringList& strings) const;
    void WriteGlobalInfo(const QString& name, const QStringList& strings);

private:
    QStringList ReadList(const QString& path);
    void WriteList(const QString& path, const QStringList& lines);

    std::vector<std::unique_ptr<TExInfoBase>> FBases;
    QStringList FCompanies;
    QStringList FGroups;
};

} // namespace vellum
