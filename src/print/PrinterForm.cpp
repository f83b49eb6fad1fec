/*
 * Looks up forms in the list by name, size, size within kTolerance or id. Each lookup returns the
 * index of the first match, or -1 when none matches. Names joins all the names into one string.
 */
#include "print/PrinterForm.h"

#include <cstdlib>

namespace vellum {

namespace {

template <class P>
int FindIf(const std::vector<TFormInfo>& forms, P match) {
    // A linear scan from the start, so the earliest match wins.
    for (size_t i = 0; i < forms.size(); ++i)
        if (match(forms[i])) return int(i);
    return -1;
}

} // namespace

int TPrinterForm::FindByName(const QString& name) const {
    return FindIf(FItems, [&](const TFormInfo& f) { return f.Name.compare(name, Qt::CaseInsensitive) == 0; });
}

int TPrinterForm::FindBySize(TPoint size) const {
    return FindIf(FItems, [&](const TFormInfo& f) { return f.Size == size; });
}

int TPrinterForm::FindBySizeWithTolerance(TPoint size) const {
    // An exact size wins even over an earlier form that only lies within tolerance.
    const int exact = FindBySize(size);
    if (exact >= 0) return exact;
    return FindIf(FItems, [&](const TFormInfo& f) {
        // Widening to int64_t keeps the difference from overflowing; both axes must lie within
        // kTolerance.
        return std::abs(int64_t(f.Size.X) - size.X) <= kTolerance &&
               std::abs(int64_t(f.Size.Y) - size.Y) <= kTolerance;
    });
}

int TPrinterForm::FindByID(int id) const {
    return FindIf(FItems, [&](const TFormInfo& f) { return f.ID == id; });
}

QString TPrinterForm::Names() const {
    QString names;
    for (size_t i = 0; i < FItems.size(); ++i) {
        // Names are separated by CRLF with none at the end, and an empty list gives an empty
        // string.
        if (i > 0) names += QStringLiteral("\r\n");
        names += FItems[i].Name;
    }
    return names;
}

} // namespace vellum
