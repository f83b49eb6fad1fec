/*
 * Builds the template candidates of a folder from its label documents and reads the library index
 * of shipped templates. Fill opens each readable document through TLabelData and keeps every
 * non-empty card whose purpose and orientation class fit the face, and LoadTemplate reopens one
 * chosen candidate to read its card. TTemplateIndex reads a CP932 index into sections.
 * SelectPurpose must run before Genres, SubGenres and Folder, which read only the entries it
 * builds.
 */
#include "document/TemplateList.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "paper/PaperInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace vellum {

int OrientationClass(const TRect& r) {
    const int64_t w = r.Width(), h = r.Height();
    // A card without height has no ratio; it counts by its sides like any other.
    if (h > 0) {
        // For example 100 × 105 gives about 0.952, class 0; a card of zero height falls through,
        // so width 0 and height 0 gives class 2.
        const double ratio = double(w) / double(h);
        if (ratio > 0.9 && ratio < 1.1) return 0;
    }
    return w > h ? 1 : 2;
}

bool FaceMatches(const QString& purpose, const TRect& face, const QString& cardPurpose, const TRect& card) {
    // The purpose is checked first, so a wrong purpose rejects the card even when the face
    // rectangle is empty.
    if (!purpose.isEmpty() && purpose != QStringLiteral("*") && purpose != cardPurpose) return false;
    return face.IsEmpty() || OrientationClass(face) == OrientationClass(card);
}

const QStringList& TTemplateList::Extensions() {
    static const QStringList extensions{QStringLiteral("xv4"), QStringLiteral("xvt"), QStringLiteral("xvb"),
                                        QStringLiteral("xva"), QStringLiteral("xv2"), QStringLiteral("xv3")};
    return extensions;
}

void TTemplateList::Fill(const QString& folder, const QString& purpose, const TRect& face) {
    FItems.clear();
    const bool anyPurpose = purpose.isEmpty() || purpose == QStringLiteral("*");
    // The files are listed once, sorted by name regardless of case; the outer loop then takes them
    // extension by extension, so every xv4 comes before any xvt.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& extension : Extensions()) {
        for (const QFileInfo& file : files) {
            if (file.suffix().compare(extension, Qt::CaseInsensitive) != 0) continue;
            // First-version files are never loaded here; they reach the list only through the
            // fallback entry below.
            const bool version1 = extension == QStringLiteral("xvb") || extension == QStringLiteral("xva");
            const size_t before = FItems.size();
            if (!version1) {
                try {
                    TLabelData d;
                    d.Load(file.filePath());
                    // The second version keeps one card that counts.
                    const bool firstOnly = extension == QStringLiteral("xv2");
                    // An xv2 document gives at most its first sheet.
                    const int sheets = firstOnly ? std::min(1, d.SheetCount()) : d.SheetCount();
                    for (int s = 0; s < sheets; ++s) {
                        d.SwitchSheet(s);
                        const TPaperInfo* paper = d.Paper();
                        if (!paper) continue;
                        // Without a separate design every face shares card 0, so only that card is
                        // offered.
                        const int cards = firstOnly || !d.SeparatelyDesign() ? std::min(1, paper->FaceCount())
                                                                             : paper->FaceCount();
                        for (int c = 0; c < cards; ++c) {
                            if (!d.HasCard(c)) continue;
                            TOwnedDOList objects;
                            try {
                                d.LoadCard(c, objects);
                            } catch (const std::exception&) {
                                // Skipping only this card keeps the file's other cards as
                                // candidates.
                                continue; // an unreadable card is no template
                            }
                            if (objects.Empty()) continue;
                            if (FaceMatches(purpose, face, paper->FacePurposeName(c),
                                            paper->FacePlacedRect(c)))
                                FItems.push_back({file.filePath(), s, c, false});
                        }
                    }
                } catch (const std::exception&) {
                    // A file that is no document of ours offers nothing.
                }
            }
            // A file that gave no candidate (unreadable, only empty cards, or none fitting) is
            // still listed as sheet 0, card 0 when any purpose is asked, marked Blank unless it is
            // a first-version file; with a given purpose it is left out.
            if (FItems.size() == before && anyPurpose) FItems.push_back({file.filePath(), 0, 0, !version1});
        }
    }
}

void LoadTemplate(const TTemplateInfo& info, TOwnedDOList& objects, TRect& card) {
    TLabelData d;
    d.Load(info.FileName);
    // The message counts sheets from 1, so index 0 is reported as sheet 1.
    if (info.Sheet < 0 || info.Sheet >= d.SheetCount())
        throw EReadError(QStringLiteral("テンプレート %1 にシート %2 がありません")
                             .arg(info.FileName)
                             .arg(info.Sheet + 1));
    d.SwitchSheet(info.Sheet);
    const TPaperInfo* paper = d.Paper();
    // The card index is checked against the paper's faces; LoadCard itself reads card 0 when the
    // sheet is not designed separately.
    if (!paper || info.Card < 0 || info.Card >= paper->FaceCount())
        throw EReadError(
            QStringLiteral("テンプレート %1 にラベル %2 がありません").arg(info.FileName).arg(info.Card + 1));
    d.LoadCard(info.Card, objects);
    const TRect placed = paper->FacePlacedRect(info.Card);
    // Only the size of the placed face is kept, moved to the origin.
    card = {0, 0, placed.Width(), placed.Height()};
}

bool TTemplateIndex::Load(const QString& fileName) {
    // Both lists are emptied first, so a file that cannot be opened leaves an empty index; FFolder
    // changes only after the open succeeds.
    FSections.clear();
    FEntries.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    FFolder = QFileInfo(fileName).absolutePath();
    QString section;
    // Trimming each line also drops the carriage return of CRLF files.
    for (QString line : cp932::Decode(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Section names are lower-cased; a repeated section is kept, and SelectPurpose finds
            // the first one.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            FSections.push_back({section, {}});
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        // A line before any section or with an empty key is ignored; a repeated Name or Dir
        // replaces the earlier value.
        if (eq <= 0 || FSections.empty()) continue;
        const QString key = line.left(eq).trimmed();
        if (key.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0)
            FSections.back().second.first = line.mid(eq + 1).trimmed();
        else if (key.compare(QStringLiteral("Dir"), Qt::CaseInsensitive) == 0)
            FSections.back().second.second = line.mid(eq + 1).trimmed();
    }
    return true;
}

bool TTemplateIndex::SelectPurpose(const QString& purpose) {
    FEntries.clear();
    const auto it = std::find_if(FSections.begin(), FSections.end(),
                                 [&](const auto& s) { return s.first == purpose.toLower(); });
    if (it == FSections.end()) return false;
    const QStringList names = it->second.first.split(u',');
    const QStringList dirs = it->second.second.split(u',');
    // Lists of different lengths: the entries that pair up are used.
    const qsizetype count = std::min(names.size(), dirs.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString name = names[i].trimmed();
        // An entry without a bar is skipped. "Cards/Business|H" gives Marker "|H", Genre "Cards",
        // SubGenre "Business"; the split is at the first slash.
        const int bar = int(name.lastIndexOf(u'|'));
        if (bar < 0) continue;
        TEntry e;
        e.Marker = name.mid(bar);
        const QString genre = name.left(bar);
        const int slash = int(genre.indexOf(u'/'));
        e.Genre = slash < 0 ? genre : genre.left(slash);
        e.SubGenre = slash < 0 ? QString() : genre.mid(slash + 1);
        e.Dir = dirs[i].trimmed();
        FEntries.push_back(std::move(e));
    }
    return true;
}

QStringList TTemplateIndex::Genres(bool landscape) const {
    QStringList genres;
    for (const TEntry& e : FEntries)
        if (e.Marker == Marker(landscape) && !genres.contains(e.Genre)) genres << e.Genre;
    return genres;
}

QStringList TTemplateIndex::SubGenres(const QString& genre, bool landscape) const {
    QStringList subs;
    for (const TEntry& e : FEntries)
        if (e.Marker == Marker(landscape) && e.Genre == genre && !e.SubGenre.isEmpty() &&
            !subs.contains(e.SubGenre))
            subs << e.SubGenre;
    return subs;
}

QString TTemplateIndex::Folder(const QString& genre, const QString& subGenre, bool landscape) const {
    for (const TEntry& e : FEntries) {
        // An empty subGenre matches only entries without a sub-genre; the first matching entry
        // wins.
        if (e.Marker != Marker(landscape) || e.Genre != genre || e.SubGenre != subGenre) continue;
        QString dir = e.Dir;
        // Backslashes become slashes so the folder resolves relative to the index's own folder.
        dir.replace(u'\\', u'/');
        return QDir(FFolder).filePath(dir);
    }
    return QString();
}

} // namespace vellum
