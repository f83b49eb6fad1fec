#include "appgui/ProgramIcon.h"

#include "appgui/ActionIcons.h"

#include <QAction>

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace vellum {
namespace {

// The drawing is linked in and drawn at every size a scaled screen asks for.
TEST(ProgramIcon, IsDrawnAtEverySizeFromTheBuiltInDrawing) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 64, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        // Transparent outside the rounded square, opaque inside it.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

// The card commands no icon theme has carry drawings of their own; captions
// lose their accelerator and ellipsis on the toolbar.
TEST(ActionIcons, CardCommandsHaveTheirOwnDrawingsAndToolbarTextsNoMnemonics) {
    for (const char* name :
         {"actPaperLandscapeTrue", "actPaperLandscapeFalse", "actPaperSeparatelyDesignTrue",
          "actPaperSeparatelyDesignFalse", "actFront", "actBack"}) {
        SCOPED_TRACE(name);
        const QImage image = ActionIcon(QString::fromLatin1(name)).pixmap(QSize(22, 22)).toImage();
        ASSERT_FALSE(image.isNull());
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(ink, 20);
        EXPECT_LT(ink, 22 * 22 / 2);
    }
    EXPECT_TRUE(ActionIcon(QStringLiteral("actNoSuchCommand")).isNull());

    const struct {
        const char* Caption;
        const char* Toolbar;
    } cases[] = {{"保存(&S)", "保存"},
                 {"印刷(&P)...", "印刷"},
                 {"横長", "横長"},
                 {"$(AppName)の終了(&X)", "$(AppName)の終了"}};
    for (const auto& c : cases) {
        QAction action(QString::fromUtf8(c.Caption));
        DecorateAction(action);
        EXPECT_EQ(action.iconText(), QString::fromUtf8(c.Toolbar));
        EXPECT_EQ(action.toolTip(), QString::fromUtf8(c.Toolbar));
    }
}

} // namespace
} // namespace vellum
