/*
 * Reads the batch layout file as CP932 ini text. Each group's section gives a comma list of field
 * indexes, kept only within 1..55, and the [Layout] Dir entry names the layout document folder
 * relative to the file's own folder. Layout documents are chosen by their position in a sorted
 * listing of that folder. The folder is listed again on each call.
 */
#include "commands/FieldLayout.h"

#include "base/Cp932.h"
#include "print/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vellum {

namespace {

const char* const kSections[TFieldLayout::GroupCount] = {"Private/Japanese", "Private/English",
                                                         "Company/Japanese", "Company/English"};
// Field 0 is the merge mark and no text to place; the list has 56 fields.
constexpr int kFirstField = 1;
constexpr int kLastField = 55;

} // namespace

QString TFieldLayout::FileName() { return QStringLiteral("Data\\Template\\LAYOUT.DAT"); }

bool TFieldLayout::Load(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened still goes through Parse with empty text, so fields and folder
    // from an earlier load are cleared.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Parse(QString(), QString());
        return false;
    }
    Parse(cp932::Decode(file.readAll()), QFileInfo(fileName).absolutePath());
    return true;
}

void TFieldLayout::Parse(const QString& text, const QString& folder) {
    const TIniText ini(text);
    for (int g = 0; g < GroupCount; ++g) {
        // Cleared first, so a missing or blank section leaves the group empty.
        FFields[size_t(g)].clear();
        const QString list = ini.ReadString(QString::fromLatin1(kSections[g]), QStringLiteral("Fields"));
        if (list.trimmed().isEmpty()) continue;
        for (const QString& entry : list.split(u',')) {
            // For example, "3, x, 60, 7, 3" keeps [3, 7, 3]: "x" reads as 0, 60 is out of range,
            // and duplicates stay.
            const int index = entry.trimmed().toInt(); // not a number: 0
            if (index >= kFirstField && index <= kLastField) FFields[size_t(g)].append(index);
        }
    }
    FFolder.clear();
    const QString dir = ini.ReadString(QStringLiteral("Layout"), QStringLiteral("Dir")).trimmed();
    // With no folder given, the Dir entry is ignored and Documents returns an empty list.
    if (!dir.isEmpty() && !folder.isEmpty()) {
        QString relative = dir;
        // Backslashes become slashes so the path joins on any platform; cleanPath folds "..", so
        // folder /d/Template with Dir "..\Layout" gives /d/Layout.
        relative.replace(u'\\', u'/');
        FFolder = QDir::cleanPath(QDir(folder).filePath(relative));
    }
}

const QList<int>& TFieldLayout::Fields(int group) const {
    // An out-of-range group gets a shared empty list, so the returned reference stays valid.
    static const QList<int> none;
    return group >= 0 && group < GroupCount ? FFields[size_t(group)] : none;
}

bool TFieldLayout::Usable() const {
    // A group with fewer than two fields makes the whole layout unusable.
    for (const QList<int>& fields : FFields)
        if (fields.size() < 2) return false;
    return true;
}

QStringList TFieldLayout::Documents() const {
    QStringList files;
    if (FFolder.isEmpty()) return files;
    // Hidden and system entries are left out, as are folders.
    for (const QFileInfo& file : QDir(FFolder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        files << file.filePath();
    return files;
}

QString TFieldLayout::DocumentFor(int group, bool vertical, bool portrait) const {
    if (group < 0 || group >= GroupCount) return QString();
    const QStringList files = Documents();
    // For example, group 2, vertical and portrait gives 8 + 1 + 2 = 11, so the folder needs at
    // least 12 files.
    const int position = 4 * group + (vertical ? 1 : 0) + (portrait ? 2 : 0);
    return position < files.size() ? files[position] : QString();
}

} // namespace vellum
