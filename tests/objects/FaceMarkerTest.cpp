// The face markers of a paper: one per face at its place with the bleed,
// numbered among their parent's markers, selected by clicks (an exclusive
// one stays selected and deselects the others), moved only when editable.
#include "objects/LOFace.h"

#include "../support/TenCardPaper.h"
#include "core/DOList.h"
#include "editing/DrawSite.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

std::vector<TLOFace*> Markers(const TDrawSite& site) {
    TDOList all;
    site.AllObjects(all);
    std::vector<TLOFace*> markers;
    for (TDrawObject* object : all)
        if (auto* face = dynamic_cast<TLOFace*>(object)) markers.insert(markers.begin(), face);
    return markers;
}

void Click(TLOFace& face) { face.MouseDown(TMouseButton::mbLeft, ssLeft, {1, 1}); }

TEST(FaceMarker, APapersMarkersSelectAndNumberThemselves) {
    const auto paper = test::TenCardPaper();
    for (const bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "toggling");
        TDrawSite site;
        MakeFaceMarkers(site, *paper, TLOFace::StaticClass(), exclusive, false);
        const std::vector<TLOFace*> markers = Markers(site);
        ASSERT_EQ(int(markers.size()), paper->FaceCount());
        TLOFace& third = *markers[3];
        EXPECT_EQ(third.FrameRect(), paper->FacePlacedRect(3));
        EXPECT_EQ(third.MarkerIndex(), 3);
        EXPECT_EQ(third.Label(), QStringLiteral("3 [角ラベル]"));
        int selects = 0;
        for (TLOFace* face : markers) face->OnSelect = [&selects](TLOFace*) { ++selects; };

        Click(*markers[2]);
        Click(*markers[5]);
        EXPECT_EQ(markers[2]->FaceSelected(), !exclusive);
        EXPECT_TRUE(markers[5]->FaceSelected());
        Click(*markers[5]);
        EXPECT_EQ(markers[5]->FaceSelected(), exclusive);
        EXPECT_EQ(selects, exclusive ? 2 : 3);

        // A sheet's markers stay where the paper puts them.
        third.SetRect({0, 0, 10, 10});
        EXPECT_EQ(third.FrameRect(), paper->FacePlacedRect(3));
        third.SetEditable(true);
        third.SetRect({0, 0, 910, 550});
        EXPECT_EQ(third.Face().FaceRect, (TRect{0, 0, 910, 550}));
    }
}

} // namespace
} // namespace vellum
