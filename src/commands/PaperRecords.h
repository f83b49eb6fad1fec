#pragma once
// The extra records a sheet takes with its paper: maker and purpose label
// ("ExtraInfos"), the pre-printed design ("PaperImages") and the card-paper
// details ("ExtraMeishiInfo"), each as the catalogue holds it for the paper.

#include <QString>

#include <memory>

namespace vellum {

class TExMeishiInfo;
class TExPaperInfo;
class TImagePaperInfo;
class TLabelData;
class TPapers;

struct TPaperRecords {
    TPaperRecords();
    ~TPaperRecords();
    TPaperRecords(TPaperRecords&&) noexcept;
    TPaperRecords& operator=(TPaperRecords&&) noexcept;

    std::unique_ptr<TExPaperInfo> Extra;
    std::unique_ptr<TImagePaperInfo> Image;
    std::unique_ptr<TExMeishiInfo> Card;

    // The catalogue's records of that paper; none of them from a catalogue
    // without extra records, or for a paper it has none for.
    static TPaperRecords Find(const TPapers& catalogue, const QString& paperName);
    // The current sheet takes copies (an absent record empties the sheet's).
    void ApplyTo(TLabelData& document) const;
};

} // namespace vellum
