#pragma once
// An undo step over whole card designs of one sheet: the stored bytes of
// each card it touches, before and after, written back as they were.

#include "editing/ActionList.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace vellum {

class TLabelData;

class TCardDesignAction : public TActionBase {
public:
    // Takes the cards' bytes as they are now; document must outlive the
    // history's records (the sheet view clears the history when it goes).
    TCardDesignAction(TLabelData& document, std::vector<int> cards, const QString& caption);

    // Takes the cards' bytes after the change and hands the step to the
    // history; nothing is recorded when no card changed.
    static void Commit(std::unique_ptr<TCardDesignAction> action, TActionList& history = ActionList());

    void Undo() override;
    void Redo() override;

    // Told each card written back, to draw it again.
    std::function<void(int card)> OnRestored;

private:
    struct TCard {
        int Index;
        QByteArray Before;
        QByteArray After;
    };
    QByteArray Read(int card) const;
    void Write(bool before);

    TLabelData& FDocument;
    int FSheet;
    std::vector<TCard> FCards;
};

} // namespace vellum
