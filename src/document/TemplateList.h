#pragma once
// Templates: every non-empty card of a label document is one. A template
// list holds the cards of the documents in one folder that fit a face (by
// purpose and by orientation class); the library index names the folders of
// the shipped templates by genre and sub-genre.

#include "base/Numerics.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vellum {

class TOwnedDOList;

// 0: about square (0.9 < width / height < 1.1), 1: wider than high, 2: otherwise.
int OrientationClass(const TRect& r);
// A purpose "*" (or none) takes every card, else the card's purpose must be
// it; an empty face rectangle takes every card, else the orientation classes
// must be equal.
bool FaceMatches(const QString& purpose, const TRect& face, const QString& cardPurpose, const TRect& card);

struct TTemplateInfo {
    QString FileName;
    int Sheet = 0;
    int Card = 0;
    // The file gives no thumbnail: a white square stands for it.
    bool Blank = false;
};

class TTemplateList {
public:
    // The extensions of template folders, in the order files are taken.
    static const QStringList& Extensions();

    // The candidates of the folder's documents for the face. A file that
    // cannot be read is left out.
    void Fill(const QString& folder, const QString& purpose, const TRect& face);
    const std::vector<TTemplateInfo>& Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }

private:
    std::vector<TTemplateInfo> FItems;
};

// Loads a candidate's card: its objects into objects and its size (the
// card-local rectangle 0, 0, width, height) into card. Raises when the file
// or the card cannot be read.
void LoadTemplate(const TTemplateInfo& info, TOwnedDOList& objects, TRect& card);

// The library index "Template.dat": per purpose a section with "Name" (entries
// "genre/sub-genre|H" or "|V", the sub-genre optional) and "Dir" (folders
// relative to the index, parallel to Name).
class TTemplateIndex {
public:
    // False when the file cannot be read.
    bool Load(const QString& fileName);
    // Chooses the section of the purpose; false when the index has none.
    bool SelectPurpose(const QString& purpose);
    // "|H" for landscape cards, "|V" for portrait ones.
    static QString Marker(bool landscape) { return landscape ? QStringLiteral("|H") : QStringLiteral("|V"); }
    QStringList Genres(bool landscape) const;
    QStringList SubGenres(const QString& genre, bool landscape) const;
    // The folder of the entry, empty when none.
    QString Folder(const QString& genre, const QString& subGenre, bool landscape) const;

    struct TEntry {
        QString Genre;
        QString SubGenre;
        QString Marker;
        QString Dir;
    };
    const std::vector<TEntry>& Entries() const { return FEntries; }

private:
    QString FFolder;
    // Section name (lower case) to its Name and Dir values.
    std::vector<std::pair<QString, std::pair<QString, QString>>> FSections;
    std::vector<TEntry> FEntries;
};

} // namespace vellum
