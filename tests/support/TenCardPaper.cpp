/*
 * Builds a caller-owned A4 matrix paper of 2100 x 2970 tenths of a millimetre, with a 2 x 5 grid
 * of 910 x 550 faces at the given offsets.
 */
#include "TenCardPaper.h"

namespace vellum::test {

std::unique_ptr<TMatrixPaperInfo> TenCardPaper(const QString& name, int32_t leftOffset, int32_t topOffset) {
    auto paper = std::make_unique<TMatrixPaperInfo>();
    paper->SetPaperName(name);
    paper->SetPortraitSize(2100, 2970);
    paper->LeftOffset = leftOffset;
    paper->TopOffset = topOffset;
    paper->FaceWidth = 910;
    paper->FaceHeight = 550;
    paper->FaceCountX = 2;
    paper->FaceCountY = 5;
    return paper;
}

} // namespace vellum::test
