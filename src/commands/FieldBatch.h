#pragma once
// Creating several profile-bound texts at once ("一括指定"), each placed,
// sized and written as a layout document places the same field.

#include "base/Numerics.h"
#include "core/DOList.h"

#include <QList>
#include <QString>

#include <vector>

namespace vellum {

class TActionList;
class TDrawSite;
class TLOTextMeishiV3;
class TProfileInfo2;

struct TFieldBatchOptions {
    bool AutoFontSize = true; // "自動フォントサイズ(&Z)": the layout's size, scaled to the card
    bool Vertical = false;    // "縦書きで配置(&V)": the layout's writing direction
    bool Convert = true;      // "半角・全角を自動変換(&H)": the layout's width conversions
    bool AutoFontName = true; // "自動フォント名(&F)": the layout's face, when installed
};

// The first card of a layout document and its card-local rectangle.
struct TFieldLayoutCard {
    TOwnedDOList Objects;
    TRect Card;
};

// Reads the first sheet's first card of the document; false when the file
// is no readable document or has no such card.
bool LoadFieldLayoutCard(const QString& fileName, TFieldLayoutCard& card);

// Adds one bound text per field (0-based profile indexes, in order) to the
// site in one undoable step "一括追加": each takes the look of settings, then
// the field and the profile's value, and is selected. When the layout has a
// bound text of the same field, the new one takes its place (plus the
// face margin) and, as the options say, its direction, size, face and
// conversions; the layout's objects are fitted to the face first. Returns
// the texts made.
std::vector<TLOTextMeishiV3*> CreateBatchFields(TDrawSite& site, const TLOTextMeishiV3& settings,
                                                const TProfileInfo2* profile, const QList<int>& fields,
                                                const TFieldBatchOptions& options, TFieldLayoutCard& layout,
                                                int32_t faceMargin, TActionList& history);

} // namespace vellum
