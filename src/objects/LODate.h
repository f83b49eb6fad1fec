#pragma once
// The date field: a text showing a date formatted by a pattern, refreshed
// from the document's open, print or save time when asked to.

#include "core/CardRead.h"
#include "objects/LOText.h"

namespace vellum {

enum class TDateUpdateFlag { dufNo, dufOpen, dufPrint, dufSave };

// The pattern with its month-name macros ($(LongMonthA) … $(ShortMonthC),
// the date's month in quotes) expanded, then formatted by FormatDateTime.
// Raises EMacroString for any other, empty or unclosed macro reference.
QString FormatDate(const QString& pattern, double date);

class TLODate : public TLOText, public IDOCardRead {
    VELLUM_CLASS(TLODate)

public:
    explicit TLODate(TComponent* owner = nullptr);

    const QString& Format() const { return FFormat; }
    // Outside reading a bad pattern raises and nothing is stored; while
    // reading it is stored and the text keeps its stored lines.
    void SetFormat(const QString& pattern);
    double Date() const { return FDate; }
    // Never raises: with a pattern that cannot be formatted the lines stay.
    void SetDate(double date);
    TDateUpdateFlag UpdateFlag() const { return FUpdateFlag; }
    void SetUpdateFlag(TDateUpdateFlag flag);
    // IDOCardRead: the document's open, print or save time, as the flag asks.
    void CardRead(const TCardReadFacts& facts) override;

protected:
    void AssignTo(TPersistent* dest) const override;

private:
    // False when the pattern failed; the lines are then left as they were.
    bool Reformat(bool raise);

    QString FFormat;
    double FDate = 0;
    TDateUpdateFlag FUpdateFlag = TDateUpdateFlag::dufNo;
};

} // namespace vellum
