#pragma once
// The thumbnails of a template list on the common gallery: the stored
// preview of each candidate card, a white card for a blank one, the
// placeholder for one whose preview cannot be read; captioned with the
// document's name, the sheet and card in the tip.

#include "document/TemplateList.h"
#include "galleries/ImageBrowser.h"

namespace vellum {

class TCustomImagePack;

class TTemplateThumbs : public TfrmImageBrowser {
public:
    explicit TTemplateThumbs(QWidget* parent = nullptr);
    ~TTemplateThumbs() override;

    // Choice 0..3 gives 50, 100, 150 or 200 pixels; any other 50.
    static int ThumbnailSize(int choice);
    void SetSizeChoice(int choice);
    // Lists the candidates; face gives the proportions of the thumbnails.
    void Show(const TTemplateList& list, const TRect& face);
    // The selected candidate, or null.
    const TTemplateInfo* Selected() const;
    const TTemplateList& List() const { return FList; }
    int count() const { return FList.Count(); }
    void setCurrentRow(int row) { SelectIndex(row); }
    int currentRow() const { return SelectedIndex(); }
    // The caption of a candidate and its tip.
    static QString Caption(const TTemplateInfo& info);
    static QString Tip(const TTemplateInfo& info);

private:
    TTemplateList FList;
    TRect FFace;
    std::unique_ptr<TCustomImagePack> FPack;
};

} // namespace vellum
