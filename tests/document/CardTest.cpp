/*
 * Tests how a label document stores each card's object list as a stream of its own. It covers
 * write order and reversal, the item used when all cards share one design, cards dropped by a
 * smaller paper, children that are not drawing objects, refusal of a record of another class, load
 * hooks that insert or replace objects, and the card-read capability that receives the document's
 * times and face. Fixture helpers such as SetMatrixPaper, AddShapes and Lefts build papers and
 * shape lists, and CardBytes reads a card's raw stored stream. Load hooks run in the order they
 * were installed.
 */
#include "DocumentFixture.h"

#include "../core/CoreTestKinds.h"
#include "base/ClassRegistry.h"
#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "core/CardRead.h"
#include "core/ObjectHelpers.h"
#include "document/CardObjectHooks.h"
#include "paper/FaceInfo.h"
#include "paper/MatrixPaperInfo.h"

using namespace vellum;
using namespace vellum::test;

namespace {

QByteArray CardBytes(TLabelData& doc, int i) {
    std::unique_ptr<TStream> stream = doc.CardStream(i, false, false);
    // The stream is opened without creating it and is null when the card has none, which gives
    // empty bytes.
    return stream ? stream->ReadAll() : QByteArray();
}

// Keeps what the card reader told it; the document knows it only by its capability.
class TFactsShape : public TTestShape, public IDOCardRead {
    VELLUM_CLASS(TFactsShape)

public:
    using TTestShape::TTestShape;
    int Reads = 0;
    TCardReadFacts Facts;
    TRect FaceRect;
    // Counts reads and keeps the last facts; the face rectangle is copied only when the facts
    // carry a face.
    void CardRead(const TCardReadFacts& facts) override {
        ++Reads;
        Facts = facts;
        if (facts.Face) FaceRect = facts.Face->FaceRect;
    }
};

} // namespace

const TClassInfo& TFactsShape::StaticClass() {
    // No properties of its own; the class is registered so records read back as TFactsShape and
    // offer IDOCardRead.
    static const TClassInfo info = TClassInfo::Make<TFactsShape, TTestShape>("TFactsShape", [](auto&) {});
    return info;
}

TEST_F(DocumentTest, CardsAreWrittenLastToFirstAndAReversedReloadKeepsTheOrder) {
    TLabelData doc;
    SetMatrixPaper(doc, 2, 5);
    TOwnedDOList cards;
    AddShapes(cards, {100, 200, 300});
    // The flag is cleared first so that the check below sees SaveCard set it.
    doc.SetModified(false);
    doc.SaveCard(1, cards);
    EXPECT_TRUE(doc.Modified());
    EXPECT_TRUE(doc.HasCard(1));
    EXPECT_FALSE(doc.HasCard(0));
    const QByteArray stored = CardBytes(doc, 1);

    TOwnedDOList back;
    doc.LoadCard(1, back);
    // Objects are stored last to first and read back in stored order, so the lefts come back
    // reversed and without names.
    EXPECT_EQ(Lefts(back), (std::vector<int>{300, 200, 100}));
    for (TDrawObject* object : back) EXPECT_TRUE(object->Name().isEmpty());
    ReverseList(back);
    doc.SaveCard(1, back);
    // Reversing the reloaded list and saving it again writes exactly the first bytes.
    EXPECT_EQ(CardBytes(doc, 1), stored);

    // Saving compresses the card; loading reads through the compression.
    doc.Save(PathOf(QStringLiteral("cards.vlm")));
    EXPECT_TRUE(doc.IsCardCompressed(1));
    TLabelData reopened;
    reopened.Load(PathOf(QStringLiteral("cards.vlm")));
    TOwnedDOList again;
    reopened.LoadCard(1, again);
    EXPECT_EQ(Lefts(again), (std::vector<int>{300, 200, 100}));
}

TEST_F(DocumentTest, WithoutSeparateDesignEveryCardIsItemZero) {
    TLabelData doc;
    SetMatrixPaper(doc, 2, 5);
    doc.SetSeparatelyDesign(false);
    TOwnedDOList cards;
    AddShapes(cards, {100});
    doc.SaveCard(3, cards);
    // With one shared design, saving card 3 wrote item 0, which every card reports; switching
    // separate design back on shows that item 0 exists and card 3 does not.
    EXPECT_TRUE(doc.HasCard(5));
    doc.SetSeparatelyDesign(true);
    EXPECT_TRUE(doc.HasCard(0));
    EXPECT_FALSE(doc.HasCard(3));

    // An empty list leaves an empty stream, which is no card.
    TOwnedDOList none;
    doc.SaveCard(0, none);
    EXPECT_FALSE(doc.HasCard(0));
    ASSERT_NE(doc.CardStream(0, false, false), nullptr);
    doc.ClearCard(0);
    // ClearCard removes the stream itself, while the empty save above left an empty one.
    EXPECT_EQ(doc.CardStream(0, false, false), nullptr);
}

TEST_F(DocumentTest, ASmallerPaperDropsTheSurplusCards) {
    TLabelData doc;
    SetMatrixPaper(doc, 2, 5);
    TOwnedDOList cards;
    AddShapes(cards, {100});
    doc.SaveCard(9, cards);
    doc.SaveCard(1, cards);
    // A 1×2 paper holds 2 cards, so card 9 of the 2×5 paper is dropped while card 1 survives;
    // growing the paper back does not restore it.
    SetMatrixPaper(doc, 1, 2);
    EXPECT_TRUE(doc.HasCard(1));
    EXPECT_FALSE(doc.HasCard(9));
    SetMatrixPaper(doc, 2, 5);
    EXPECT_FALSE(doc.HasCard(9));
}

TEST_F(DocumentTest, ChildrenOfACardThatAreNotDrawingObjectsAreFreed) {
    TLabelData doc;
    // A card container holding a paper between two shapes.
    TMemoryStream record;
    // The record is written by hand: signature, container class, empty name, empty property list,
    // three children, then the end of the children.
    TWriter writer(record);
    writer.WriteSignature();
    writer.WriteStr(QStringLiteral("TLDObjects"));
    writer.WriteStr(QString());
    writer.WriteListEnd();
    TTestShape first;
    first.SetRect(TRect{10, 10, 20, 20});
    TMatrixPaperInfo paper;
    TTestShape second;
    second.SetRect(TRect{30, 10, 40, 20});
    writer.WriteComponent(first);
    writer.WriteComponent(paper);
    writer.WriteComponent(second);
    writer.WriteListEnd();
    {
        std::unique_ptr<TStream> card = doc.CardStream(0, true, false);
        const QByteArray name("LABELDATA");
        // The card stream gets a header, written field by field, in front of the record, followed
        // by the record's size and bytes.
        WriteU8(*card, 0xFF);
        WriteU16(*card, 10);
        card->WriteBytes(name + '\0');
        WriteU16(*card, 0x1030);
        WriteU32(*card, uint32_t(record.Size()));
        card->WriteBytes(record.Data());
    }
    TOwnedDOList back;
    doc.LoadCard(0, back);
    // Only the two shapes are kept; the paper between them is freed.
    EXPECT_EQ(Lefts(back), (std::vector<int>{10, 30}));
}

TEST_F(DocumentTest, ACardOfAnotherClassIsRefused) {
    TLabelData doc;
    {
        std::unique_ptr<TStream> card = doc.CardStream(0, true, false);
        TMatrixPaperInfo paper;
        WriteComponentRes(*card, QStringLiteral("LabelData"), paper);
    }
    TOwnedDOList back;
    // Refused with a message that names the card.
    EXPECT_THROW(doc.LoadCard(0, back), EReadError);
    EXPECT_TRUE(back.Empty());
}

TEST_F(DocumentTest, EveryReadObjectIsFixedUpOnceAndInsertedOnesAreNot) {
    TLabelData doc;
    SetMatrixPaper(doc, 2, 5);
    doc.SetSeparatelyDesign(false);
    TOwnedDOList cards;
    AddShapes(cards, {100, 200, 300});
    doc.SaveCard(0, cards);

    std::vector<std::pair<int, int>> seen; // card, left
    TScopedHooks inserting(
        TScopedHooks::Loaded([](TLabelData&, int, TOwnedDOList& list, TDrawObject*& object) {
            // The one of left 200 brings a companion at position 1; the one of
            // left 100 is replaced by a wider one.
            auto* shape = dynamic_cast<TTestShape*>(object);
            // The companion goes in at index 1, between the object read before and this one: [300,
            // 20, 200].
            if (shape->GetBounds().Left == 200) {
                auto companion = std::make_unique<TTestShape>(nullptr);
                companion->SetRect(TRect{20, 20, 60, 60});
                list.Insert(1, std::move(companion));
            } else if (shape->GetBounds().Left == 100) {
                auto wider = std::make_unique<TTestShape>(nullptr);
                wider->SetRect(TRect{100, 0, 400, 50});
                TDrawObject* next = wider.get();
                // The replacement takes the read object's index, and the reference is pointed at
                // it so later hooks see the wider shape.
                list.Replace(list.IndexOf(object), std::move(wider));
                object = next;
            }
        }));
    TScopedHooks recording(
        TScopedHooks::Loaded([&seen](TLabelData&, int card, TOwnedDOList&, TDrawObject*& object) {
            seen.emplace_back(card, object->GetBounds().Left);
        }));

    TOwnedDOList back;
    doc.LoadCard(5, back);
    // The later hook sees each read object once, after the earlier one.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 300}, {5, 200}, {5, 100}}));
    EXPECT_EQ(Lefts(back), (std::vector<int>{300, 20, 200, 100}));
    // The wider replacement in place of the left-100 shape is 400 minus 100 = 300 wide.
    EXPECT_EQ(back.Items(3)->GetBounds().Width(), 300);
}

TEST_F(DocumentTest, AReadObjectOfferingTheCapabilityLearnsTheDocumentsTimesAndItsFace) {
    RegisterClass(TFactsShape::StaticClass());
    TLabelData doc;
    SetMatrixPaper(doc, 2, 5);
    // One design for all faces: card item 0 read for face 5.
    doc.SetSeparatelyDesign(false);
    TOwnedDOList cards;
    cards.Give(std::make_unique<TFactsShape>()).SetRect(TRect{10, 10, 50, 50});
    doc.SaveCard(0, cards);
    doc.SetLastPrint(7000.25);
    doc.SetLastSave(7001.5);

    TOwnedDOList back;
    doc.LoadCard(5, back);
    ASSERT_EQ(back.Count(), 1);
    const auto& read = dynamic_cast<const TFactsShape&>(*back.Items(0));
    EXPECT_EQ(read.Reads, 1);
    // The facts carry the requested card 5, not the stored item 0, and the document's open, print
    // and save times.
    EXPECT_EQ(read.Facts.Card, 5);
    EXPECT_EQ(read.Facts.OpenTime, doc.OpenTime());
    EXPECT_EQ(read.Facts.LastPrint, 7000.25);
    EXPECT_EQ(read.Facts.LastSave, 7001.5);
    TFaceInfo face;
    doc.Paper()->GetFaceInfo(5, face);
    EXPECT_EQ(read.FaceRect, face.FaceRect);
    // The face size is the value checked for the 2×5 paper the fixture sets up.
    EXPECT_EQ(read.Facts.FaceWidth, 910);
    EXPECT_EQ(read.Facts.FaceHeight, 550);
}

TEST_F(DocumentTest, AListAHookCallsBlankIsStoredAsAnEmptyCard) {
    TLabelData doc;
    SetMatrixPaper(doc, 2, 5);
    TCardObjectHooks hooks;
    hooks.StoresNothing = [](const TDOList& list) {
        // Only a one-object list whose object has left 7 counts as blank.
        return list.Count() == 1 && list.Items(0)->GetBounds().Left == 7;
    };
    const TScopedHooks blank(hooks);
    TOwnedDOList lone, two;
    AddShapes(lone, {7});
    AddShapes(two, {7, 8});
    doc.SaveCard(0, lone);
    doc.SaveCard(1, two);
    EXPECT_FALSE(doc.HasCard(0));
    // The blank list is stored as an empty stream: the stream exists but is no card, while the
    // two-object list is stored normally.
    EXPECT_NE(doc.CardStream(0, false, false), nullptr);
    EXPECT_TRUE(doc.HasCard(1));
}
