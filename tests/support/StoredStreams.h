#pragma once
// Every stream of a compound file by its path ("Storage\\Stream"), for
// comparing saved documents stream by stream, and the paper they use.

#include "base/StringList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "document/LabelData.h"
#include "paper/MatrixPaperInfo.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace vellum::test {

inline QMap<QString, QByteArray> StreamsOf(const QString& fileName) {
    TTemporaryStorage root;
    root.LoadFromFile(fileName);
    QMap<QString, QByteArray> out;
    std::function<void(TDocStorage&)> walk = [&](TDocStorage& storage) {
        TStringList streams;
        storage.GetStreamNames(streams);
        for (const QString& name : streams.Items()) {
            TDocStream stream(storage, 0, name);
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

// The two files hold the same streams with the same bytes.
inline void ExpectSameStreams(const QString& expected, const QString& actual) {
    const QMap<QString, QByteArray> a = StreamsOf(expected), b = StreamsOf(actual);
    EXPECT_EQ(a.keys(), b.keys());
    for (auto it = a.begin(); it != a.end(); ++it)
        EXPECT_EQ(b.value(it.key()), it.value()) << it.key().toStdString();
}

// The card paper of the document tests: 91 x 55 mm cards, 2 x 5 on A4.
inline void SetCardPaper(TLabelData& doc) {
    TMatrixPaperInfo paper;
    paper.SetPortraitSize(2100, 2970);
    paper.FaceWidth = 910;
    paper.FaceHeight = 550;
    paper.FaceCountX = 2;
    paper.FaceCountY = 5;
    paper.SetPaperName(QStringLiteral("名刺用紙"));
    doc.SetPaper(&paper);
}

} // namespace vellum::test
