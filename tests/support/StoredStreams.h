#pragma once
// Every stream of a compound file by its path ("Storage\\Stream"), for
// comparing saved documents stream by stream; the paper they use; and the
// save-load-save round trip that proves a card is stored without loss.

#include "core/DOList.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace vellum {
class TLabelData;
}

namespace vellum::test {

QMap<QString, QByteArray> StreamsOf(const QString& fileName);

// The two files hold the same streams with the same bytes.
void ExpectSameStreams(const QString& expected, const QString& actual);

// The card paper of the document tests: 91 x 55 mm cards, 2 x 5 on A4.
void SetCardPaper(TLabelData& doc);

// Saves objects as card 1 of a document on the card paper to folder/first.<ext>, reads the card
// back and writes it again, in the order it was read, to folder/second.<ext>; the two files must
// hold the same bytes. Returns the objects read, in the order of objects.
// VELLUM_KEEP_DOCUMENT=file keeps the first document for a look with the programs.
TOwnedDOList SaveLoadSave(const TDOList& objects, const QString& folder,
                          const QString& ext = QStringLiteral("xv4"));

} // namespace vellum::test
