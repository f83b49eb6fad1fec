/*
 * Copies one card's pre-printed design from a paper's image record into the caller's list, turned
 * for landscape sheets and put on the design layer.
 */
#include "commands/PaperDesign.h"

#include "core/DOList.h"
#include "core/DrawObject.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PaperInfo.h"

namespace vellum {

void AppendPaperDesign(const TImagePaperInfo& info, const TPaperInfo& paper, int card,
                       TOwnedDOList& objects) {
    TOwnedDOList design;
    info.GetDesign(card, design);
    if (paper.Landscape()) TurnDesignForLandscape(paper, card, design.View());
    // The design's objects are moved out of the local list, so the caller's list ends up owning
    // them.
    for (std::unique_ptr<TDrawObject>& object : design.TakeAll()) {
        object->SetLayerGroup(LayerPaperDesign);
        objects.Give(std::move(object));
    }
}

} // namespace vellum
