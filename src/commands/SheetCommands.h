#pragma once
// What the sheet view does to the document, without a widget: the card a
// design command acts on, copying, pasting, clearing and dragging card
// designs with their questions, the card-design clipboard format, and the
// sheet commands (add, delete, copy, move, rename, front and back). Every
// change of a card design is one step of the undo history.

#include "base/Numerics.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vellum {

class TDocumentSession;
class TLabelData;
class TOwnedDOList;

class TSheetCommands {
public:
    explicit TSheetCommands(TDocumentSession& session);

    TLabelData& Document() const;
    // Told each card whose design changed, to draw it again.
    std::function<void(int card)> OnCardChanged;

    // --- the card-design clipboard format: the application title + ".SheetLabel"
    static QString ClipboardFormat();
    // "Size" and the card width and height as eight hexadecimal digits each.
    static QString SizeName(TPoint size);
    // The size a copied design was made for; false when the name holds none.
    static bool ReadSizeName(const QString& name, TPoint& size);

    // --- cards
    int CardCount() const;
    // The current card when cards are designed separately, else card 0.
    int DesignCard() const;
    // The card's size: its placed rectangle, bleed included.
    TPoint CardSize(int card) const;
    bool CardHasObjects(int card) const;
    // Cards are designed separately and there are two or more of them.
    bool CanDragCards() const;

    enum class TOverwrite { owNone, owReplace, owSize };
    // Which question copying a design made for source onto target asks: the
    // size question when the sizes differ by more than 2 mm, else the
    // overwrite question when target has objects, else none.
    TOverwrite OverwriteQuestion(int target, TPoint source) const;
    // Asks it; true to go on.
    bool ConfirmOverwrite(int target, TPoint source) const;
    // The clear question for the design mode; true to go on.
    bool ConfirmClear() const;

    // --- card design commands on DesignCard; false when nothing was done
    bool CanCopy() const { return CardHasObjects(DesignCard()); }
    // The design card's objects, the first named after the card's size.
    void CopyDesign(TOwnedDOList& list) const;
    bool Copy();
    bool Cut();
    bool Clear();
    bool CanPaste() const;
    bool Paste();
    // Pastes a design read from the clipboard (the first object's name
    // gives its size) onto the design card.
    bool PasteDesign(TOwnedDOList list);
    // Copies the source card's design onto target, and with move clears the
    // source; only between two different cards designed separately, and
    // only when the source has objects.
    bool DropCard(int source, int target, bool move);

    // --- sheets; each leaves the changed sheet current
    QStringList SheetNames();
    void AddSheet();
    bool CanDeleteSheet() const;
    // Asks first; false when cancelled or the last sheet.
    bool DeleteSheet();
    // The copy of the current sheet goes to position (0 .. sheet count).
    void CopySheet(int position);
    bool CanMoveSheet() const;
    void MoveSheet(int position);
    // Empty when name is free (or the current sheet's own), else the message.
    QString CheckSheetName(const QString& name);
    // False when refused (the message has been shown).
    bool RenameSheet(const QString& name);
    // The front (0) or the back (1), when there is such a sheet.
    bool CanSwitchTo(int sheet) const;
    // The sheet becomes current, the current card mapped to the same physical card.
    void SwitchSide(int sheet);

private:
    // Saves list (in the order LoadCard gives) as card's design.
    void StoreDesign(int card, TOwnedDOList& list);
    // Clears the design card as one undo step under caption.
    void ClearDesign(const QString& caption);

    TDocumentSession& FSession;
};

} // namespace vellum
