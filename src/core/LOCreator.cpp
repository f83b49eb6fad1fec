/*
 * Turns a kind name from the editor's commands into a registered class and creates an object of it
 * without an owner. It then applies that kind's set-up row: published properties by name, plus
 * optional steps such as the current date, filling the site, or taking clipboard text or a
 * picture. CreateObject drives the order: set up, adopt into the site's owner, run the site's
 * new-object hook, open the property dialog for edit-first kinds (freeing the object if it is not
 * confirmed), and add it to the site. It then either starts interactive drawing or fits, records
 * and selects the object. The undo recorder and picture paster are process-wide function slots,
 * empty until installed, and each use of them is skipped while empty.
 */
#include "core/LOCreator.h"

#include "base/ClassRegistry.h"
#include "base/DateTime.h"
#include "base/StringList.h"
#include "core/DrawObject.h"
#include "core/DrawSiteInterface.h"
#include "core/LORectBase.h"
#include "core/ObjectHelpers.h"
#include "platform/Canvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>

#include <utility>
#include <vector>

namespace vellum {

namespace {

// A function-local static, so the slot exists on first use whatever the order of static
// initialisation; SetAddedObjectRecorder replaces it and CreateObject calls it only when
// non-empty.
TAddedObjectRecorder& AddedObjectRecorder() {
    static TAddedObjectRecorder recorder;
    return recorder;
}

// Same pattern for the picture paster, called only for set-up rows with ssClipboardPicture.
TPicturePaster& PicturePaster() {
    static TPicturePaster paster;
    return paster;
}

// Edit first: the property dialog opens before the object is placed;
// interactive: the user draws it; direct: placed as it is.
enum class TPlacing { EditFirst, Direct, Interactive };

// Bit flags combined in TKindSetUp::Steps; SetUp tests each bit on its own, in the order date,
// fill site, clipboard text, clipboard picture.
enum TSetUpStep : unsigned {
    ssDateNow = 1,       // Date := now
    ssFillsSite = 2,     // frame = the whole card; disabled, not selectable
    ssClipboardText = 4, // Text := the clipboard's text
    // Done by the installed picture paster; skipped when none is installed.
    ssClipboardPicture = 8,
};

// One row per kind name: how CreateObject places the object and what SetUp applies before it is
// adopted.
struct TKindSetUp {
    // Matched against the kind name the editor passes, not against the class name ClassForKind
    // returns.
    const char* Kind;
    TPlacing Placing;
    // Set by name where the kind publishes them; a dotted path reaches into
    // nested objects.
    std::vector<std::pair<QString, TPropValue>> Properties;
    // Zero means no extra steps beyond the properties.
    unsigned Steps = 0;
};

// Held as an int64 so ValueFits accepts it for an integer-kind property such as a colour value.
constexpr int64_t GreyShadow = 8421504;

const std::vector<TKindSetUp>& KindSetUps() {
    using P = TPlacing;
    // Built once, on the first call, by an immediately invoked lambda; the shared pairs and helper
    // lambdas only keep the rows short.
    static const std::vector<TKindSetUp> table = [] {
        // A bool value, so it is applied only where AutoSize is a Boolean property; a kind with
        // another kind of AutoSize keeps its own default.
        const std::pair<QString, TPropValue> autoSize{QStringLiteral("AutoSize"), true};
        const std::pair<QString, TPropValue> shadow{QStringLiteral("ShadowColor.Color"), GreyShadow};
        // ImageSource and PhotoType values are int64 so they fit Integer, Int64, Enumeration or
        // Set properties alike.
        const auto source = [](int64_t s) {
            return std::pair<QString, TPropValue>{QStringLiteral("ImageSource"), s};
        };
        const auto photo = [](int64_t t) {
            return std::pair<QString, TPropValue>{QStringLiteral("PhotoType"), t};
        };
        return std::vector<TKindSetUp>{
            {"TLOJANCode", P::EditFirst, {}},
            {"TLOQRCode", P::EditFirst, {}},
            {"TLODecoLine", P::EditFirst, {}},
            {"TLODecoString", P::EditFirst, {}},
            {"TLOAlphaMask", P::EditFirst, {}},
            {"TLOImage", P::EditFirst, {source(0)}},
            {"TLOImagePaste", P::Direct, {source(0)}, ssClipboardPicture},
            {"TLOOnePoint", P::EditFirst, {source(1)}},
            {"TLOTwain", P::EditFirst, {source(2)}},
            {"TLOText", P::EditFirst, {autoSize, shadow}},
            {"TLOTextPaste", P::Direct, {autoSize, shadow}, ssClipboardText},
            {"TLODate", P::EditFirst, {autoSize, shadow}, ssDateNow},
            {"TLOBackImage",
             P::EditFirst,
             {{QStringLiteral("FrameColor.Color"), int64_t(clWhite)}},
             ssFillsSite},
            {"TLOFacePhoto", P::EditFirst, {photo(0)}},
            {"TLOLogoPhoto", P::EditFirst, {photo(1)}},
            {"TLOField", P::EditFirst, {{QStringLiteral("FieldNo"), int64_t(2)}, autoSize, shadow}},
            {"TLOLogo", P::EditFirst, {}},
        };
    }();
    return table;
}

// Every other kind is drawn by the user.
const TKindSetUp& SetUpFor(const QString& kindName) {
    // Returned for any name absent from the table, e.g. TLOLine, TLOCircle or TLORect: no
    // properties, no steps, drawn interactively.
    static const TKindSetUp drawn{"", TPlacing::Interactive, {}};
    // Linear, case-sensitive search; the first matching row wins.
    for (const TKindSetUp& s : KindSetUps())
        if (kindName == QLatin1String(s.Kind)) return s;
    return drawn;
}

// Checks the variant's alternative against the property kind so Set is only called with a matching
// type; for example an int64 5 fits an Enumeration property but not a Float one, and any unlisted
// kind, such as StringList, accepts nothing.
bool ValueFits(TPropKind kind, const TPropValue& value) {
    switch (kind) {
    case TPropKind::Integer:
    case TPropKind::Int64:
    case TPropKind::Enumeration:
    case TPropKind::Set:
        return std::holds_alternative<int64_t>(value);
    case TPropKind::Boolean:
        return std::holds_alternative<bool>(value);
    case TPropKind::Float:
    case TPropKind::DateTime:
        return std::holds_alternative<double>(value);
    case TPropKind::String:
        return std::holds_alternative<QString>(value);
    default:
        return false;
    }
}

// The published property at path, when the object has one that can be set.
const TPropInfo* SettableProperty(TPersistent& object, const QString& path, TPersistent*& target) {
    QString last;
    target = ResolvePropertyPath(object, path, last);
    // A path that does not resolve leaves target null and nothing is set.
    if (!target) return nullptr;
    const TPropInfo* p = target->ClassType().FindProperty(last);
    // A read-only property, one without Set, counts as absent.
    return p && p->Set ? p : nullptr;
}

// Nothing happens when the kind has no such property.
void SetPublished(TPersistent& object, const QString& path, const TPropValue& value) {
    TPersistent* target = nullptr;
    // Missing properties and values of the wrong kind are skipped without error, so one table row
    // can serve kinds that publish only some of its properties.
    if (const TPropInfo* p = SettableProperty(object, path, target); p && ValueFits(p->Kind, value))
        p->Set(*target, value);
}

void SetClipboardText(TDrawObject& object) {
    // Without a GUI application there is no clipboard to read, so the text stays as created.
    if (!qGuiApp) return;
    TPersistent* target = nullptr;
    const TPropInfo* p = SettableProperty(object, QStringLiteral("Text"), target);
    // Text must be a string-list property; its getter's list object is filled in place with
    // SetText instead of being replaced through Set.
    if (!p || p->Kind != TPropKind::StringList) return;
    if (auto* lines = dynamic_cast<TStringList*>(std::get<TPersistent*>(p->Get(*target))))
        lines->SetText(QGuiApplication::clipboard()->text());
}

void SetUp(TDrawObject& object, const TKindSetUp& setUp, const IDrawSite& site) {
    for (const auto& [path, value] : setUp.Properties) SetPublished(object, path, value);
    // Goes through SetPublished, so a kind without a settable Date of a matching kind is left
    // alone.
    if (setUp.Steps & ssDateNow) SetPublished(object, QStringLiteral("Date"), NowDateTime());
    if (setUp.Steps & ssFillsSite) {
        // Only a frame-based object gets the site's logical size as its rectangle, from the
        // origin; every object with this step is still disabled and made unselectable.
        if (auto* framed = dynamic_cast<TLORectBase*>(&object)) {
            const TPoint size = site.LogicalSize();
            framed->SetRect({0, 0, size.X, size.Y});
        }
        // Being unselectable also means CreateObject neither fits it to the site nor selects it
        // afterwards.
        object.SetEnabled(false);
        object.SetSelectable(false);
    }
    if (setUp.Steps & ssClipboardText) SetClipboardText(object);
    if ((setUp.Steps & ssClipboardPicture) && PicturePaster()) PicturePaster()(object);
}

} // namespace

// Several kind names share one class and differ only in their set-up row; e.g. TLOImage,
// TLOImagePaste, TLOOnePoint and TLOTwain all create TLOImageV3.
QString TLOCreator::ClassForKind(const QString& kindName) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"TLOLine", "TLOLine"},
        {"TLODecoLine", "TLODecoLine"},
        {"TLOCurve", "TLOCurve"},
        {"TLOCircle", "TLOCircle"},
        {"TLORect", "TLORect"},
        {"TLOJANCode", "TLOJANCode"},
        {"TLOQRCode", "TLOQRCode"},
        {"TLOImage", "TLOImageV3"},
        {"TLOImagePaste", "TLOImageV3"},
        {"TLOOnePoint", "TLOImageV3"},
        {"TLOTwain", "TLOImageV3"},
        {"TLOText", "TLOTextMeishiV3"},
        {"TLOTextPaste", "TLOTextMeishiV3"},
        {"TLOField", "TLOTextMeishiV3"},
        {"TLODate", "TLODate"},
        {"TLOBackImage", "TLOBackImageV3"},
        {"TLODecoString", "TLODecoString"},
        {"TLOFacePhoto", "TLOProfilePhoto"},
        {"TLOLogoPhoto", "TLOProfilePhoto"},
        {"TLOLogo", "TLOMeishiLogo"},
    };
    for (const auto& [kind, cls] : kinds)
        if (kindName == QLatin1String(kind)) return QString::fromLatin1(cls);
    // A name not in the list is taken as the class name itself, so a kind whose class has the same
    // name needs no entry here.
    return kindName;
}

std::unique_ptr<TDrawObject> TLOCreator::NewObject(const QString& kindName) {
    const TClassInfo* info = GetClass(ClassForKind(kindName));
    // An unregistered class, or one outside the drawing-object family, yields null rather than an
    // object of the wrong type.
    if (!info || !info->InheritsFrom(TDrawObject::StaticClass())) return nullptr;
    // Created without an owner: the caller holds it until a site's owner adopts it.
    std::unique_ptr<TPersistent> made(info->Create(nullptr));
    return TakeAs<TDrawObject>(made);
}

bool TLOCreator::CreateObject(IDrawSite* site, const QString& kindName) {
    if (!site) return false;
    // Created through DODesigners() rather than this object's own NewObject, so the designer
    // returned there decides the class.
    std::unique_ptr<TDrawObject> made = DODesigners().NewObject(kindName);
    if (!made) return false;
    const TKindSetUp& setUp = SetUpFor(kindName);
    // Set up before adoption, so the owner, the new-object hook and the dialog all see the
    // configured object.
    SetUp(*made, setUp, *site);

    TComponent& owner = site->ObjectOwner();
    // Ownership passes to the site's object owner; from here on the object is freed with
    // FreeComponent, not by a unique_ptr.
    TDrawObject* object = &owner.Adopt(std::move(made));
    site->ClearGhosts();
    // The hook may act on the new object; its selection is cleared afterwards so only the last
    // step of this method selects it.
    if (const auto& hook = site->NewObjectHook()) {
        hook(object);
        object->SetSelected(false);
    }
    site->SetCursor(crDefault);

    // Direct and Interactive kinds count as already edited; only EditFirst kinds must get through
    // the property dialog.
    bool edited = setUp.Placing != TPlacing::EditFirst;
    {
        // An object the user did not finish editing goes again.
        auto discard = qScopeGuard([&owner, object] { owner.FreeComponent(*object); });
        // The guard above frees the adopted object on any exit from this block that comes before
        // dismiss, including an exception from PreplaceObject or EditObject.
        if (!edited) {
            PreplaceObject(*object, *site);
            edited = DODesigners().EditObject(object);
        }
        // Returning here fires the guard, so a refused or cancelled dialog leaves no object
        // behind.
        if (!edited) return false;
        discard.dismiss();
    }
    object->SetCursor(crHandPoint);
    // Only now does the object join the site's objects, once it has got through editing.
    site->AddObject(*object);

    if (setUp.Placing == TPlacing::Interactive) {
        // Hidden until the user has drawn it, with the site showing the cross cursor meanwhile.
        object->SetVisible(false);
        site->SetCursor(crCross);
        // Returns at once on success: the fit, undo record and selection below are not done here
        // for an interactively drawn object.
        if (DODesigners().StartGhost(object, -2)) return true;
        // Nobody lets the user draw it: a hidden object must not stay behind.
        owner.FreeComponent(*object);
        site->SetCursor(crDefault);
        return false;
    }
    // Unselectable objects, such as those that fill the site, are not fitted.
    if (object->Selectable()) FitObjectToSite(*object, *site);
    // Recorded after fitting, so the undo entry sees the fitted geometry; skipped when no recorder
    // is installed.
    if (AddedObjectRecorder()) AddedObjectRecorder()(*object, QStringLiteral("追加"));
    if (object->Selectable()) {
        // Everything else is deselected first so the new object ends up the only selection, then
        // the handles are rebuilt.
        site->SelectAll(false);
        object->SetSelected(true);
        site->RefreshHandles();
    }
    return true;
}

// Replaces any earlier recorder; an empty function uninstalls it, and HasAddedObjectRecorder then
// reports false.
void TLOCreator::SetAddedObjectRecorder(TAddedObjectRecorder recorder) {
    AddedObjectRecorder() = std::move(recorder);
}

void TLOCreator::SetPicturePaster(TPicturePaster paster) { PicturePaster() = std::move(paster); }

bool TLOCreator::HasAddedObjectRecorder() { return bool(AddedObjectRecorder()); }

bool TLOCreator::HasPicturePaster() { return bool(PicturePaster()); }

} // namespace vellum
