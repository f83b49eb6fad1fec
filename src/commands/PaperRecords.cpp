/*
 * Looks up a paper's three extra records in a catalogue and copies them onto a document: Find
 * fills the struct, and ApplyTo hands each record, or null, to the sheet.
 */
#include "commands/PaperRecords.h"

#include "document/LabelData.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PapersV2.h"

namespace vellum {

// These are defined here, where the record types are complete, because unique_ptr's destructor
// needs them and the header only forward-declares them.
TPaperRecords::TPaperRecords() = default;
TPaperRecords::~TPaperRecords() = default;
TPaperRecords::TPaperRecords(TPaperRecords&&) noexcept = default;
TPaperRecords& TPaperRecords::operator=(TPaperRecords&&) noexcept = default;

TPaperRecords TPaperRecords::Find(const TPapers& catalogue, const QString& paperName) {
    TPaperRecords records;
    // Only a TPapersV2 catalogue holds these records, so any other catalogue yields a struct with
    // all three pointers null.
    const auto* v2 = dynamic_cast<const TPapersV2*>(&catalogue);
    if (!v2) return records;
    records.Extra = v2->FindExPaperInfo(paperName);
    records.Image = v2->FindImagePaperInfo(paperName);
    records.Card = v2->FindMeishiInfo(paperName);
    return records;
}

void TPaperRecords::ApplyTo(TLabelData& document) const {
    document.SetExtraPaperInfo(Extra.get());
    document.SetImagePaperInfo(Image.get());
    document.SetExtraCardInfo(Card.get());
}

} // namespace vellum
