// Any bytes in the catalogue's list and record streams either read or raise
// one of the reading errors: the maker and group lists, the update stamp,
// the records of "ExtraInfos" and "ExtraMeishiInfo", an image paper's record
// and design, and a paper. The input is the streams' contents separated by
// kSeparator, in the order of kPaths; a missing part leaves its stream out.
// Every record is then looked up, and the catalogue is merged into a new
// one, which is saved and read back without a crash, overflow or leak.
// Designs hold groups, the drawing objects the catalogue's own libraries know.
#include "base/Exceptions.h"
#include "core/CoreClasses.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "paper/ExtraInfoBase.h"
#include "paper/PaperClasses.h"
#include "paper/PaperUpdate.h"
#include "paper/PapersV2.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace {

using namespace vellum;

const QByteArray kSeparator("#~#");
const char* const kPaths[] = {
    "CompanyList\\CompanyList",
    "GroupList\\GroupList",
    "UpdateInfo\\UpdateInfo",
    "ExtraInfos\\$00000001",
    "ExtraInfos\\$00000002",
    "ExtraMeishiInfo\\$00000001",
    "PaperImages\\$00000001\\ImageInfo",
    "PaperImages\\$00000001\\$00000001",
    "Papers\\$00000001",
};

QString FileName(const char* role) {
    return QDir::temp().filePath(
        QStringLiteral("vellum-fuzz-catalogue-%1-%2.ppr").arg(getpid()).arg(QLatin1String(role)));
}

const QString kBases[] = {TPapersV2::ExtraInfosName(), TPapersV2::PaperImagesName(),
                          TPapersV2::ExtraMeishiInfoName()};

void LookUpEverything(const TPapersV2& papers) {
    QStringList names;
    for (int i = 0; i < papers.Count(); ++i) names << papers.Papers(i)->PaperName();
    for (const QString& baseName : kBases) {
        const TExtraInfoBase* base = papers.ExtraInfoBase(baseName);
        if (!base) std::abort();
        for (int i = 0; i < base->Count(); ++i) {
            try {
                names << base->GetAt(i)->PaperName();
            } catch (const Exception&) {
            }
        }
    }
    for (const QString& name : names)
        for (const QString& baseName : kBases) {
            try {
                papers.FindExtraInfo(baseName, name);
            } catch (const Exception&) {
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterPaperClasses();
    RegisterCoreClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString sourceFile = FileName("source");
    const QString destFile = FileName("dest");
    try {
        TTemporaryStorage image;
        qsizetype from = 0;
        for (const char* path : kPaths) {
            if (from > input.size()) break;
            qsizetype end = input.indexOf(kSeparator, from);
            if (end < 0) end = input.size();
            TDocStream stream(image, kModeCreate, QString::fromLatin1(path));
            stream.WriteBytes(input.mid(from, end - from));
            from = end + kSeparator.size();
        }
        image.SaveToFile(sourceFile);
    } catch (const Exception&) {
        return 0;
    }
    QFile::remove(destFile);
    TPapersV2 source;
    try {
        source.Open(sourceFile, true);
    } catch (const Exception&) {
        return 0;
    }
    LookUpEverything(source);
    TPapersV2 dest;
    dest.Open(destFile, false);
    try {
        dest.MergeFrom(source, true, true);
    } catch (const Exception&) {
        // Everything is read before anything changes.
        if (dest.Count() != 0 || dest.UpdateInfo().PPRNo() != 0) std::abort();
        return 0;
    }
    const int count = dest.Count();
    dest.Close();
    dest.Open(destFile, true);
    if (dest.Count() != count || dest.UpdateInfo().PPRNo() != source.UpdateInfo().PPRNo()) std::abort();
    LookUpEverything(dest);
    return 0;
}
