#pragma once
// The batch field layout "LAYOUT.DAT": the profile fields each batch group
// offers, and the folder of layout documents that place them on a card.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace vellum {

class TFieldLayout {
public:
    // "個人/日本語", "個人/英語", "会社/日本語", "会社/英語".
    static constexpr int GroupCount = 4;
    // Where the file lies below the data root.
    static QString FileName();

    // False, and nothing offered, when the file cannot be read.
    bool Load(const QString& fileName);
    // text: the file's contents; folder: the file's own folder, which the
    // layout folder is relative to.
    void Parse(const QString& text, const QString& folder);

    // The group's 0-based profile field indexes in file order; indexes
    // outside 1..55 (and entries that are no number) are left out.
    const QList<int>& Fields(int group) const;
    // Batch creation needs every group to offer two fields at least.
    bool Usable() const;
    const QString& Folder() const { return FFolder; }
    // The layout documents: the folder's plain files, sorted by name.
    QStringList Documents() const;
    // The document for a group, writing direction and card shape, at
    // position 4 x group + (vertical ? 1 : 0) + (portrait ? 2 : 0) of the
    // sorted list; empty when the list is shorter.
    QString DocumentFor(int group, bool vertical, bool portrait) const;

private:
    std::array<QList<int>, GroupCount> FFields;
    QString FFolder;
};

} // namespace vellum
