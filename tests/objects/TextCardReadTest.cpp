// What the document asks of the text kinds through their capabilities: date
// fields take the document's times as a card is read, bound texts give and
// take their field numbers.
#include "base/DateTime.h"
#include "core/DOList.h"
#include "core/ProfilePicture.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "objects/LODate.h"
#include "objects/LORect.h"
#include "objects/LOTextMeishi.h"
#include "objects/ObjectClasses.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperClasses.h"

#include "../support/TenCardPaper.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

TEST(TextCardRead, DateFieldsShowTheDocumentsTimesAsACardIsRead) {
    RegisterPaperClasses();
    RegisterDocumentClasses();
    RegisterObjectClasses();
    TLabelData doc;
    doc.SetPaper(test::TenCardPaper().get());
    const TDateUpdateFlag flags[] = {TDateUpdateFlag::dufNo, TDateUpdateFlag::dufPrint,
                                     TDateUpdateFlag::dufSave, TDateUpdateFlag::dufOpen};
    TOwnedDOList card;
    for (const TDateUpdateFlag flag : flags) {
        auto& date = card.Give(std::make_unique<TLODate>());
        date.SetRect({0, 0, 400, 100});
        date.SetDate(EncodeDateTime(2001, 2, 3));
        date.SetFormat(QStringLiteral("yyyy/m/d"));
        date.SetUpdateFlag(flag);
    }
    doc.SaveCard(0, card.View());
    doc.SetLastPrint(EncodeDateTime(2006, 3, 5));
    doc.SetLastSave(0);
    TOwnedDOList read;
    doc.LoadCard(0, read);
    ASSERT_EQ(read.Count(), 4);
    const auto shown = [&read](TDateUpdateFlag flag) {
        for (int i = 0; i < read.Count(); ++i)
            if (auto* date = dynamic_cast<TLODate*>(read.Items(i)); date && date->UpdateFlag() == flag)
                return date->Text().Items();
        return QStringList();
    };
    EXPECT_EQ(shown(TDateUpdateFlag::dufNo), QStringList{QStringLiteral("2001/2/3")});
    EXPECT_EQ(shown(TDateUpdateFlag::dufPrint), QStringList{QStringLiteral("2006/3/5")});
    // Never saved: the zero date.
    EXPECT_EQ(shown(TDateUpdateFlag::dufSave), QStringList{QStringLiteral("1899/12/30")});
    EXPECT_EQ(shown(TDateUpdateFlag::dufOpen),
              QStringList{FormatDate(QStringLiteral("yyyy/m/d"), doc.OpenTime())});
}

TEST(TextCardRead, OnlyTheNewerTextIsBoundByFieldNumber) {
    TLOTextMeishiV3 bound;
    bound.SetFieldNo(7);
    auto* field = bound.Capability<IDOProfileField>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetProfileField(), 7);
    field->SetProfileField(9);
    EXPECT_EQ(bound.FieldNo(), 9);
    // A date field carries a field number too, but is never renumbered.
    EXPECT_EQ(TLODate().Capability<IDOProfileField>(), nullptr);
    EXPECT_EQ(TLORect().Capability<IDOProfileField>(), nullptr);
}

} // namespace
} // namespace vellum
