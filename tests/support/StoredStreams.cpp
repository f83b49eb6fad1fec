/*
 * Collects every stream of a compound file into a map keyed by storage path, so saved documents
 * can be compared stream by stream. SaveLoadSave saves a card, reloads it into a fresh document,
 * saves it again and compares the two files, returning the objects it loaded.
 */
#include "StoredStreams.h"

#include "TenCardPaper.h"
#include "base/StringList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "core/ObjectHelpers.h"
#include "document/LabelData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace vellum::test {

QMap<QString, QByteArray> StreamsOf(const QString& fileName) {
    TTemporaryStorage root;
    root.LoadFromFile(fileName);
    QMap<QString, QByteArray> out;
    // The walk is recursive: a storage's streams are recorded before its child storages are
    // visited, and std::function lets the lambda call itself.
    std::function<void(TDocStorage&)> walk = [&](TDocStorage& storage) {
        TStringList streams;
        storage.GetStreamNames(streams);
        for (const QString& name : streams.Items()) {
            TDocStream stream(storage, 0, name);
            // Root streams keep their bare name, and deeper ones are prefixed with the storage
            // path and a backslash.
            out.insert(storage.Path().isEmpty() ? name : storage.Path() + u'\\' + name, stream.ReadAll());
        }
        TStringList storages;
        storage.GetStorageNames(storages);
        for (const QString& name : storages.Items()) {
            TDocStorage child(storage, false, name);
            walk(child);
        }
    };
    walk(root);
    return out;
}

void ExpectSameStreams(const QString& expected, const QString& actual) {
    const QMap<QString, QByteArray> a = StreamsOf(expected), b = StreamsOf(actual);
    // Comparing the key lists first reports missing or extra streams, and value() then yields an
    // empty array for any key b lacks.
    EXPECT_EQ(a.keys(), b.keys());
    for (auto it = a.begin(); it != a.end(); ++it)
        EXPECT_EQ(b.value(it.key()), it.value()) << it.key().toStdString();
}

void SetCardPaper(TLabelData& doc) { doc.SetPaper(TenCardPaper(QStringLiteral("名刺用紙")).get()); }

TOwnedDOList SaveLoadSave(const TDOList& objects, const QString& folder, const QString& ext) {
    const QString first = QDir(folder).filePath(QStringLiteral("first.") + ext);
    const QString second = QDir(folder).filePath(QStringLiteral("second.") + ext);
    TLabelData doc;
    SetCardPaper(doc);
    doc.SaveCard(0, objects);
    doc.Save(first);
    if (const QString keep = qEnvironmentVariable("VELLUM_KEEP_DOCUMENT"); !keep.isEmpty()) {
        // QFile::copy does not overwrite, so any file already at that path is removed first.
        QFile::remove(keep);
        QFile::copy(first, keep);
    }

    TLabelData reopened;
    reopened.Load(first);
    TOwnedDOList loaded;
    reopened.LoadCard(0, loaded);
    // A card reads back in reverse of the order it was saved in.
    ReverseList(loaded);
    // The card is saved in the order the objects were first given, so this card stream can match
    // the first file byte for byte.
    reopened.SaveCard(0, loaded);
    // The second reversal undoes the first, so the returned list is in the order LoadCard
    // produced.
    ReverseList(loaded);
    reopened.Save(second);
    ExpectSameStreams(first, second);
    return loaded;
}

} // namespace vellum::test
