/*
 * Registers in one call the six component classes the paper catalogue stores: paper layouts, the
 * extra paper and card records, image papers and the update stamp.
 */
#include "paper/PaperClasses.h"

#include "base/ClassRegistry.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/FreePaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperUpdate.h"

namespace vellum {

void RegisterPaperClasses() {
    RegisterClasses({&TMatrixPaperInfo::StaticClass(), &TFreePaperInfo::StaticClass(),
                     &TExPaperInfo::StaticClass(), &TExMeishiInfo::StaticClass(),
                     &TImagePaperInfo::StaticClass(), &TPaperUpdate::StaticClass()});
}

} // namespace vellum
