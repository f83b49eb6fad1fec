#pragma once
// What kinds of drawing objects built on top of the document need from it
// beyond their capabilities (IDOCardRead fixes an object up in place,
// IDOProfileField renumbers its field): replacing an object or inserting
// others as a card is read, and the lists that are stored as an empty card.
// A kind that needs them installs its hooks at start-up; the document knows
// no kind by name.
#include <functional>
#include <vector>

namespace vellum {

class TDOList;
class TDrawObject;
class TLabelData;
class TOwnedDOList;

struct TCardObjectHooks {
    // Called for an object just appended to list while card `card` is read.
    // It may replace the object (TOwnedDOList::Replace, storing the new one
    // in object too) and insert others anywhere in the list.
    std::function<void(TLabelData& doc, int card, TOwnedDOList& list, TDrawObject*& object)> Loaded;
    // True for a list whose card is stored empty.
    std::function<bool(const TDOList& list)> StoresNothing;
};

// Returns an id for RemoveCardObjectHooks. Hooks apply in the order added.
int AddCardObjectHooks(TCardObjectHooks hooks);
void RemoveCardObjectHooks(int id);
std::vector<TCardObjectHooks> InstalledCardObjectHooks();

} // namespace vellum
