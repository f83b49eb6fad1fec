#pragma once
// The thumbnails of a template list: the stored preview of each candidate
// card, a white square for a blank one, the placeholder for one whose
// preview cannot be read; each fitted into a square of the chosen size with
// the face's proportions.

#include "document/TemplateList.h"

#include <QListWidget>

namespace vellum {

class TTemplateThumbs : public QListWidget {
public:
    explicit TTemplateThumbs(QWidget* parent = nullptr);

    // Choice 0..3 gives 50, 100, 150 or 200 pixels; any other 50.
    static int ThumbnailSize(int choice);
    void SetThumbnailSize(int choice);
    // Lists the candidates; face gives the proportions of the thumbnails.
    void Show(const TTemplateList& list, const TRect& face);
    // The selected candidate, or null.
    const TTemplateInfo* Selected() const;
    const TTemplateList& List() const { return FList; }

private:
    void Refill();

    TTemplateList FList;
    TRect FFace;
    int FSize = 100;
};

} // namespace vellum
