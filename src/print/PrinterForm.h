#pragma once
// The paper forms a printer offers, in the driver's order, and the lookups
// the paper rules use. Every find gives the index of the first match or -1.

#include "base/Numerics.h"

#include <QString>

#include <vector>

namespace vellum {

struct TFormInfo {
    QString Name;
    // The driver's paper number; dmpaperUser is the user-defined size.
    int ID = 0;
    // Width and height in 0.1 mm.
    TPoint Size;
    friend bool operator==(const TFormInfo&, const TFormInfo&) = default;
};

class TPrinterForm {
public:
    // A form within this much of a sheet in width and height fits it (2.0 mm).
    static constexpr int32_t kTolerance = 20;

    TPrinterForm() = default;
    explicit TPrinterForm(std::vector<TFormInfo> forms) : FItems(std::move(forms)) {}

    int Count() const { return int(FItems.size()); }
    const TFormInfo& Items(int i) const { return FItems.at(size_t(i)); }
    const std::vector<TFormInfo>& List() const { return FItems; }

    // Without regard to case.
    int FindByName(const QString& name) const;
    int FindBySize(TPoint size) const;
    // The exact size first, else the first form within kTolerance.
    int FindBySizeWithTolerance(TPoint size) const;
    int FindByID(int id) const;
    // Every name, joined by CR LF.
    QString Names() const;

private:
    std::vector<TFormInfo> FItems;
};

} // namespace vellum
