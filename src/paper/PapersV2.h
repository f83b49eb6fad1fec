#pragma once
// The catalogue the program opens: the papers with their extra records
// ("ExtraInfos": maker and purpose label, "PaperImages": pre-printed designs,
// "ExtraMeishiInfo": card-paper details), the update stamp, the maker and
// group order lists the paper chooser sorts by, and the global information
// storage; and the merge of another catalogue into it.

#include "paper/ExtraInfoBase.h"
#include "paper/Papers.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vellum {

class TExMeishiInfo;
class TExPaperInfo;
class TImagePaperInfo;
class TPaperUpdate;

class TPapersV2 : public TPapers {
public:
    TPapersV2();
    ~TPapersV2() override;

    static QString ExtraInfosName() { return QStringLiteral("ExtraInfos"); }
    static QString PaperImagesName() { return QStringLiteral("PaperImages"); }
    static QString ExtraMeishiInfoName() { return QStringLiteral("ExtraMeishiInfo"); }
    static QString GlobalInfoName() { return QStringLiteral("GlobalInfo"); }

    // Also reads the update stamp and the maker and group lists (each
    // created when missing unless read only) and registers the three extra
    // bases.
    void Open(const QString& fileName, bool readOnly) override;
    void Close() override;
    // Removes the paper's extra records too.
    void Delete(int i) override;

    // Adds the base under its name (replacing one of that name) and attaches
    // it to the storage of that name. Raises EPaperError while closed.
    void RegisterExtraInfo(std::unique_ptr<TExtraInfoBase> base);
    TExtraInfoBase* ExtraInfoBase(const QString& name) const;
    // A copy of the record, none when the base or the paper has none.
    std::unique_ptr<TExtraPaperInfo> FindExtraInfo(const QString& baseName, const QString& paperName) const;
    std::unique_ptr<TExPaperInfo> FindExPaperInfo(const QString& paperName) const;
    std::unique_ptr<TExMeishiInfo> FindMeishiInfo(const QString& paperName) const;
    std::unique_ptr<TImagePaperInfo> FindImagePaperInfo(const QString& paperName) const;
    // Stored when the record names a paper and the base is registered.
    void StoreExtraInfo(const QString& baseName, const TExtraPaperInfo& info);

    // The update stamp; a fresh one (number 0, never updated) while closed.
    const TPaperUpdate& UpdateInfo() const { return *FUpdate; }
    // Replaces the stored stamp with a copy of update.
    void WriteUpdateInfo(const TPaperUpdate& update);

    const QStringList& CompanyList() const { return FCompanies; }
    void SetCompanyList(const QStringList& makers);
    const QStringList& GroupList() const { return FGroups; }
    void SetGroupList(const QStringList& groups);

    // The text stream GlobalInfo\name (the printer rules are "PrinterSetting");
    // false, leaving strings alone, when the catalogue has none.
    bool ReadGlobalInfo(const QString& name, QStringList& strings) const;
    void WriteGlobalInfo(const QString& name, const QStringList& strings);

    // Called before each paper of the source with its number (from 1) and
    // the source's paper count.
    using TMergeProgress = std::function<void(int done, int total)>;
    // Stores the source's fixed (read-only) and user papers as asked, with
    // their extra records. A user paper whose name a fixed paper here has
    // is stored with "$" appended until the name is free. Merging fixed
    // papers also takes the source's update number (stamped now), maker and
    // group lists and global information. Every record to be read, here and
    // in the source, is read before anything changes, so a damaged one
    // raises with this catalogue untouched. The catalogue is saved when
    // closed.
    void MergeFrom(const TPapersV2& source, bool takeUserPapers, bool takeFixedPapers,
                   const TMergeProgress& progress = {});

private:
    QStringList ReadList(const QString& path);
    void WriteList(const QString& path, const QStringList& lines);
    void ReadUpdateInfo();

    std::vector<std::unique_ptr<TExtraInfoBase>> FBases;
    std::unique_ptr<TPaperUpdate> FUpdate;
    QStringList FCompanies;
    QStringList FGroups;
};

} // namespace vellum
