#pragma once
// Places new profile photos and marks: each shows the document's profile
// picture, or its placeholder while the profile has none, at a card-sized
// default. Existing ones are left to other designers.

#include "core/DODesigner.h"

#include <functional>

namespace vellum {

class TProfileInfo2;

class TDOProfilePhotoDesigner : public TDODesigner {
public:
    // source: the document's profile; none shows the placeholders.
    void SetSource(std::function<const TProfileInfo2*()> source) { FSource = std::move(source); }
    bool EditObject(TDrawObject* object, bool& cancelled) override;

private:
    std::function<const TProfileInfo2*()> FSource;
};

} // namespace vellum
