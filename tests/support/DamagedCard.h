#pragma once
// A document file with one byte of a card's stored (compressed) bytes flipped:
// the rest of the file still reads, that card does not.

#include "base/Stream.h"
#include "document/LabelData.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>

namespace vellum::test {

// Writes the damaged copy of good to bad (card of the first sheet, byte at of
// its stored bytes); returns the card's stored bytes as they are in bad, or
// nothing when the card's bytes do not lie in the file as one run.
inline QByteArray WriteWithDamagedCard(const QString& good, const QString& bad, int card, int at = 30) {
    QByteArray stored;
    {
        TLabelData document;
        document.Load(good);
        stored = document.CardStream(card, false, false)->ReadAll();
    }
    QFile in(good);
    if (stored.size() <= at || !in.open(QIODevice::ReadOnly)) return {};
    QByteArray image = in.readAll();
    // A stored stream starts a (64-byte) sector of its own: its first bytes lie together.
    const qsizetype start = image.indexOf(stored.left(std::max(at + 2, 64)));
    if (start < 0) return {};
    image[start + at] = char(image[start + at] ^ 0xFF);
    stored[at] = char(stored[at] ^ 0xFF);
    QFile out(bad);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(image) != image.size()) return {};
    return stored;
}

} // namespace vellum::test
