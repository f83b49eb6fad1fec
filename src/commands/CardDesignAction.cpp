/*
 * Records an undo step over whole card designs. The constructor captures each card's stored bytes
 * before the edit, Commit captures them after it, and Undo or Redo write one set back. Both
 * captures go through Read, so a card without a stream is held as empty bytes, and Write turns
 * empty bytes back into a cleared card. The step remembers the sheet that was current when it was
 * built and writes nothing while another sheet is current.
 */
#include "commands/CardDesignAction.h"

#include "base/Stream.h"
#include "document/LabelData.h"

#include <utility>

namespace vellum {

TCardDesignAction::TCardDesignAction(TLabelData& document, std::vector<int> cards, const QString& caption)
    : FDocument(document), FSheet(document.CurrentSheet()) {
    SetCaption(caption);
    SetFlags(afUndo | afRedo);
    // Before is read now; After stays empty until Commit fills it.
    for (int card : cards) FCards.push_back({card, Read(card), {}});
}

QByteArray TCardDesignAction::Read(int card) const {
    std::unique_ptr<TStream> stream = FDocument.CardStream(card, false, false);
    // A card without a stream counts as empty, which Write later maps back to ClearCard.
    if (!stream) return {};
    stream->SetPosition(0);
    return stream->ReadAll();
}

void TCardDesignAction::Commit(std::unique_ptr<TCardDesignAction> action, TActionList& history) {
    bool changed = false;
    for (TCard& card : action->FCards) {
        card.After = action->Read(card.Index);
        // One differing card is enough to record the whole step with every card it lists.
        changed = changed || card.After != card.Before;
    }
    if (changed) history.Add(std::move(action));
}

void TCardDesignAction::Write(bool before) {
    // The sheet the step was made on; a step of another sheet is not written anywhere.
    if (FDocument.CurrentSheet() != FSheet) return;
    for (const TCard& card : FCards) {
        const QByteArray& bytes = before ? card.Before : card.After;
        if (bytes.isEmpty())
            FDocument.ClearCard(card.Index);
        else
            FDocument.CardStream(card.Index, true, false)->WriteBytes(bytes);
    }
    FDocument.SetModified(true);
    // Called only after every card has been written, so a redraw never sees a half-restored set.
    if (OnRestored)
        for (const TCard& card : FCards) OnRestored(card.Index);
}

void TCardDesignAction::Undo() { Write(true); }

void TCardDesignAction::Redo() { Write(false); }

} // namespace vellum
