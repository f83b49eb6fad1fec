/*
 * Tests the class information that TClassInfo::Make builds and the name registry. A derived table
 * starts with its ancestors' properties in order. A redeclared name keeps the ancestor's position
 * but takes the new accessor, spelling and storage rule, and the ancestor's own table is left as
 * it was. The tests set and read values through property entries, evaluate storage rules, create
 * instances through the factory, and compare declared defaults with a freshly made object. They
 * also check registry lookup regardless of case, aliases, removal and the exact error messages.
 */
#include "base/ClassRegistry.h"
#include "base/Component.h"
#include "base/Exceptions.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vellum;

namespace {

// Declared in the same order as the Shape identifiers below, so ordinal 1 is Round, matching both
// FShape's initial value and the declared default.
enum class TShape { Square, Round, Star };

// Three plain properties over their own fields: Left and Width are registered as not stored, and
// Visible with a default of true, which matches its initial value.
class TBaseShape : public TComponent {
    VELLUM_CLASS(TBaseShape)
public:
    using TComponent::TComponent;
    int Left() const { return FLeft; }
    void SetLeft(int v) { FLeft = v; }
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }

private:
    int FLeft = 0, FWidth = 0;
    bool FVisible = true;
};

// Adds one property of each kind the builder offers here. FLines belongs to the object and has
// only a getter, FBuddy is a plain reference, and FLogicalWidth backs the redeclared Width, so
// setting it leaves the ancestor's FWidth alone.
class TFancyShape : public TBaseShape {
    VELLUM_CLASS(TFancyShape)
public:
    using TBaseShape::TBaseShape;
    TShape Shape() const { return FShape; }
    void SetShape(TShape s) { FShape = s; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& c) { FCaption = c; }
    double Ratio() const { return FRatio; }
    void SetRatio(double r) { FRatio = r; }
    unsigned Styles() const { return FStyles; }
    void SetStyles(unsigned s) { FStyles = s; }
    TStringList* Lines() const { return FLines.get(); }
    TComponent* Buddy() const { return FBuddy; }
    void SetBuddy(TComponent* c) { FBuddy = c; }
    int LogicalWidth() const { return FLogicalWidth; }
    void SetLogicalWidth(int v) { FLogicalWidth = v; }

private:
    TShape FShape = TShape::Round;
    QString FCaption;
    double FRatio = 0;
    unsigned FStyles = 0;
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    TComponent* FBuddy = nullptr;
    int FLogicalWidth = 5;
};

// Declares a default its constructor does not give: the check must notice.
class TLyingShape : public TBaseShape {
    VELLUM_CLASS(TLyingShape)
public:
    using TBaseShape::TBaseShape;
};

// The pure virtual method makes the class abstract, so its factory must give null instead of an
// instance.
class TAbstractThing : public TComponent {
    VELLUM_CLASS(TAbstractThing)
public:
    using TComponent::TComponent;
    virtual void Draw() = 0;
};

} // namespace

// Built once, on the first call; Make takes the class, its parent and its name, and the lambda
// declares only what this class adds to the parent's table.
const TClassInfo& TBaseShape::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TBaseShape, TComponent>("TBaseShape", [](auto& b) {
        b.Integer(QStringLiteral("Left"), &TBaseShape::Left, &TBaseShape::SetLeft).Stored(false);
        b.Integer(QStringLiteral("Width"), &TBaseShape::Width, &TBaseShape::SetWidth).Stored(false);
        b.Boolean(QStringLiteral("Visible"), &TBaseShape::Visible, &TBaseShape::SetVisible).Default(true);
    });
    return info;
}

const TClassInfo& TFancyShape::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TFancyShape, TBaseShape>("TFancyShape", [](auto& b) {
        // The identifiers follow enum order, so the default 1 is shRound.
        b.Enumeration(QStringLiteral("Shape"),
                      {QStringLiteral("shSquare"), QStringLiteral("shRound"), QStringLiteral("shStar")},
                      &TFancyShape::Shape, &TFancyShape::SetShape)
            .Default(int64_t(1));
        // Redeclared: keeps the ancestor's slot, takes this accessor, spelling and storage.
        b.Integer(QStringLiteral("WIDTH"), &TFancyShape::LogicalWidth, &TFancyShape::SetLogicalWidth)
            .Stored(true);
        // Stored only while the caption has text, so the rule is evaluated for each object.
        b.String(QStringLiteral("Caption"), &TFancyShape::Caption, &TFancyShape::SetCaption)
            .StoredIf([](const TFancyShape& s) { return !s.Caption().isEmpty(); });
        b.Float(QStringLiteral("Ratio"), &TFancyShape::Ratio, &TFancyShape::SetRatio);
        // A default of 0 is the empty set.
        b.SetOf(QStringLiteral("Styles"), {QStringLiteral("fsBold"), QStringLiteral("fsItalic")},
                &TFancyShape::Styles, &TFancyShape::SetStyles)
            .Default(int64_t(0));
        // Registered with a getter only, since the string list belongs to the object.
        b.Owned(QStringLiteral("Lines"), TPropKind::StringList, &TFancyShape::Lines);
        b.Property(QStringLiteral("Buddy"), TPropKind::ComponentRef, &TFancyShape::Buddy,
                   &TFancyShape::SetBuddy);
    });
    return info;
}

const TClassInfo& TLyingShape::StaticClass() {
    // Both defaults differ from what the constructor gives (Visible starts true, Left starts at
    // 0), which is what CheckDeclaredDefaults has to catch.
    static const TClassInfo info = TClassInfo::Make<TLyingShape, TBaseShape>("TLyingShape", [](auto& b) {
        b.Boolean(QStringLiteral("Visible"), &TBaseShape::Visible, &TBaseShape::SetVisible).Default(false);
        b.Integer(QStringLiteral("Left"), &TBaseShape::Left, &TBaseShape::SetLeft).Default(int64_t(3));
    });
    return info;
}

const TClassInfo& TAbstractThing::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TAbstractThing, TComponent>("TAbstractThing", [](auto&) {});
    return info;
}

TEST(ClassInfo, PropertiesInStreamOrderWithRedeclarationsInPlace) {
    const TClassInfo& info = TFancyShape::StaticClass();
    QStringList names;
    for (const TPropInfo& p : info.Properties()) names << p.Name;
    // Name and Tag come first from TComponent, then the base class's properties with WIDTH in
    // Width's slot, then the properties this class adds.
    EXPECT_EQ(names, (QStringList{"Name", "Tag", "Left", "WIDTH", "Visible", "Shape", "Caption", "Ratio",
                                  "Styles", "Lines", "Buddy"}));
    // Index is the position in the full table, counting inherited entries.
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(info.Properties()[size_t(i)].Index, i);
    // The ancestor's own table is untouched by the redeclaration.
    EXPECT_EQ(TBaseShape::StaticClass().FindProperty(QStringLiteral("width"))->Name, QStringLiteral("Width"));
    EXPECT_EQ(info.Parent(), &TBaseShape::StaticClass());
    EXPECT_TRUE(info.InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TBaseShape::StaticClass().InheritsFrom(info));
}

TEST(ClassInfo, AccessorsStoredRulesAndFactory) {
    const TClassInfo& info = TFancyShape::StaticClass();
    TComponent owner;
    std::unique_ptr<TPersistent> made(info.Create(nullptr));
    // Create with an owner sets it as the owner, which frees the object later; the unowned object
    // is held by the unique_ptr.
    auto* shape = dynamic_cast<TFancyShape*>(info.Create(&owner)); // owned: freed by owner
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Owner(), &owner);
    EXPECT_EQ(shape->ClassName(), QStringLiteral("TFancyShape"));

    auto prop = [&](const char* n) { return info.FindProperty(QString::fromLatin1(n)); };
    // The lookup reaches the redeclared entry, so 910 lands in LogicalWidth while the ancestor's
    // field stays at 0.
    prop("Width")->Set(*shape, int64_t(910));
    EXPECT_EQ(shape->LogicalWidth(), 910);
    EXPECT_EQ(shape->Width(), 0);
    // Enumerations travel as integer ordinals: 2 sets Star and reads back as 2.
    prop("Shape")->Set(*shape, int64_t(2));
    EXPECT_EQ(shape->Shape(), TShape::Star);
    EXPECT_EQ(prop("Shape")->Get(*shape), TPropValue(int64_t(2)));
    EXPECT_EQ(prop("Shape")->Idents->Names.at(2), QStringLiteral("shStar"));
    prop("Ratio")->Set(*shape, 1.5);
    EXPECT_EQ(shape->Ratio(), 1.5);
    prop("Visible")->Set(*shape, false);
    EXPECT_FALSE(shape->Visible());
    prop("Tag")->Set(*shape, int64_t(-7));
    EXPECT_EQ(shape->Tag(), -7);
    TComponent buddy;
    // Component references are passed as TPersistent pointers.
    prop("Buddy")->Set(*shape, static_cast<TPersistent*>(&buddy));
    EXPECT_EQ(shape->Buddy(), &buddy);
    EXPECT_EQ(prop("Lines")->Get(*shape), TPropValue(static_cast<TPersistent*>(shape->Lines())));

    // On the same object, Width counts as stored through the redeclared entry, while the
    // ancestor's entry for that name says it is not stored.
    EXPECT_FALSE(prop("Name")->IsStored(*shape));
    EXPECT_TRUE(prop("Width")->IsStored(*shape));
    EXPECT_FALSE(TBaseShape::StaticClass().FindProperty(QStringLiteral("Width"))->IsStored(*shape));
    // Caption's rule changes its answer once the caption has text.
    EXPECT_FALSE(prop("Caption")->IsStored(*shape));
    shape->SetCaption(QStringLiteral("名刺"));
    EXPECT_TRUE(prop("Caption")->IsStored(*shape));
    EXPECT_TRUE(prop("Caption")->IsReadWrite());

    EXPECT_TRUE(TAbstractThing::StaticClass().IsAbstract());
    // Create on an abstract class gives null instead of an object.
    EXPECT_EQ(TAbstractThing::StaticClass().Create(), nullptr);
}

TEST(ClassInfo, DeclaredDefaultsAreCheckedAgainstAFreshObject) {
    EXPECT_TRUE(CheckDeclaredDefaults(TFancyShape::StaticClass()).isEmpty());
    // Each mismatch is named as class and property, and Left is listed before Visible even though
    // Visible was declared first.
    EXPECT_EQ(CheckDeclaredDefaults(TLyingShape::StaticClass()),
              (QStringList{"TLyingShape.Left", "TLyingShape.Visible"}));
}

// Clears the registry before and after each test, so no registration carries over between tests.
class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ClearClassRegistry(); }
    void TearDown() override { ClearClassRegistry(); }
};

TEST_F(ClassRegistryTest, AncestorsAliasesAndRetiredClasses) {
    // Registering a class also registers its ancestors, and lookup ignores case.
    RegisterClass(TFancyShape::StaticClass());
    EXPECT_EQ(GetClass(QStringLiteral("tbaseshape")), &TBaseShape::StaticClass());
    EXPECT_EQ(GetClass(QStringLiteral("TComponent")), &TComponent::StaticClass());
    // A retired ancestor taken out stays out when a descendant registers again.
    UnRegisterClass(TBaseShape::StaticClass());
    RegisterClass(TFancyShape::StaticClass());
    EXPECT_EQ(GetClass(QStringLiteral("TBaseShape")), nullptr);
    // An alias maps another name, in any case, to a registered class.
    RegisterClassAlias(TFancyShape::StaticClass(), QStringLiteral("TBaseShape"));
    EXPECT_EQ(GetClass(QStringLiteral("TBASESHAPE")), &TFancyShape::StaticClass());
    EXPECT_EQ(&FindClass(QStringLiteral("TFancyShape")), &TFancyShape::StaticClass());
    // A registered name wins over an alias of the same spelling.
    RegisterClass(TBaseShape::StaticClass());
    EXPECT_EQ(GetClass(QStringLiteral("TBaseShape")), &TBaseShape::StaticClass());
}

TEST_F(ClassRegistryTest, ErrorsCarryTheExactMessages) {
    try {
        FindClass(QStringLiteral("TNoSuch"));
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("クラス TNoSuch が見つかりません"));
    }
    // A name from a damaged file: control characters and a lone surrogate
    // would break the one-line message and text searches over it.
    try {
        // In the message, the two control characters and the lone surrogate each become one
        // question mark.
        FindClass(QStringLiteral("TPaper") + QChar(0) + QStringLiteral("\n") + QChar(0xD800));
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("クラス TPaper??? が見つかりません"));
    }
    static const TClassInfo impostor =
        TClassInfo::Make<TLyingShape, TBaseShape>("TFancyShape", [](auto&) {}); // a second class, same name
    RegisterClass(TFancyShape::StaticClass());
    RegisterClass(TFancyShape::StaticClass()); // the same class again is fine
    try {
        // A different class under a name that is already registered raises EFilerError, while
        // registering the same class twice above does not.
        RegisterClass(impostor);
        FAIL();
    } catch (const EFilerError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("クラス名 TFancyShape はすでに使われています"));
    }
}
