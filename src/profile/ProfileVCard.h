#pragma once
// vCard files of the profile database: every profile exported to one file,
// and the contacts of a file added as profiles.

#include "profile/VCard.h"

#include <QStringList>

#include <functional>

namespace vellum {

class TProfileDB2;

// Larger vCard files are refused before they are read.
inline constexpr qint64 kMaxVCardFileSize = 256LL * 1024 * 1024;

struct TVCardImportReport {
    int Added = 0;
    int Ignored = 0; // properties without a field
    int Damaged = 0; // lines and cards that could not be read
    // Contacts left out, each with its reason.
    QStringList Refused;
};

// The file's bytes; raises with the file name and the reason when it cannot be read or is too large.
QByteArray ReadVCardFile(const QString& fileName);

// Adds every contact whose values the database can hold (cp932); the others are refused with
// the reason. cancelled is asked between contacts; what was added stays.
TVCardImportReport ImportVCardProfiles(TProfileDB2& db, const QByteArray& bytes, bool clearFirst = false,
                                       const std::function<void(int, int)>& progress = {},
                                       const std::function<bool()>& cancelled = {});

// Every profile of the database into one UTF-8 file, written whole or not at all; the count
// written, or -1 when cancelled (nothing written).
int ExportVCardProfiles(TProfileDB2& db, const QString& fileName, TVCardVersion version,
                        const std::function<void(int, int)>& progress = {},
                        const std::function<bool()>& cancelled = {});

} // namespace vellum
