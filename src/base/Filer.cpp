/*
 * Serializes a tree of components to a tagged binary stream and reads it back. TWriter writes the
 * signature, then one record per component: the class name, the name, the properties as
 * length-prefixed names each followed by a value-type byte and its payload, a null marker, the
 * child records and another null marker. TReader mirrors this. ReadRootComponent checks the
 * signature, ReadComponentRecord makes each object through the class registry or the
 * unknown-record factory, and ReadComponentBody reads its properties and then its children.
 * Component references are queued and resolved only after the whole tree exists, and then Loaded
 * runs on every component in the order it was read. The free functions at the end wrap this in an
 * optional resource header.
 */
#include "base/Filer.h"

#include "base/ClassRegistry.h"
#include "base/Collection.h"
#include "base/Component.h"
#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Extended.h"
#include "base/Format.h"
#include "base/ReadingState.h"
#include "base/Stream.h"

#include <QScopeGuard>

#include <algorithm>
#include <climits>
#include <cstring>

namespace vellum {
namespace {

// One limit serves both record nesting (CheckDepth) and list or collection nesting (FListDepth),
// so deeply nested input raises a read error before the recursion can exhaust the stack.
constexpr int kMaxDepth = 64;

// The four integer codes: ReadFloat accepts them in place of a float, and collection items may
// begin with one as an index that is read and dropped.
bool IsIntegerCode(TValueType t) {
    return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32 ||
           t == TValueType::vaInt64;
}

// Searches breadth-first. The root's own name is compared case-insensitively first, then each
// queued component's FindComponent is tried before its owned components are queued, so a shallower
// match wins over a deeper one. Returns null for a null root or when nothing matches.
TComponent* FindByName(TComponent* root, const QString& name) {
    if (!root) return nullptr;
    if (root->Name().compare(name, Qt::CaseInsensitive) == 0) return root;
    std::vector<TComponent*> queue{root};
    for (size_t i = 0; i < queue.size(); ++i) {
        TComponent* c = queue[i];
        if (TComponent* found = c->FindComponent(name)) return found;
        for (int k = 0; k < c->ComponentCount(); ++k) queue.push_back(c->Components(k));
    }
    return nullptr;
}

[[noreturn]] void BadValue();

} // namespace

// Each call builds the user-visible text that the read and write errors carry.
QString InvalidStreamMessage() { return QStringLiteral("不正なストリーム フォーマット"); }
QString InvalidPropertyPathMessage() { return QStringLiteral("不正なプロパティのパスです"); }
QString PropertyDoesNotExistMessage() { return QStringLiteral("プロパティが存在しません"); }
QString InvalidPropertyValueMessage() { return QStringLiteral("不正なプロパティの値です"); }

namespace {
// Marked noreturn, so a switch case that ends in it needs no return and cannot fall into the next
// case.
void BadValue() { throw EReadError(InvalidPropertyValueMessage()); }
} // namespace

// ---------------------------------------------------------------- writing

void TWriter::WriteSignature() { FStream.WriteBuffer("TPF0", 4); }

// A value type is always exactly one byte, so the reader can peek one byte and seek back one.
void TWriter::WriteValueType(TValueType type) { WriteU8(FStream, uint8_t(type)); }

// The limit counts encoded bytes, not characters, because the length prefix is one byte. For
// example, 128 characters that each encode to two bytes make 256 bytes and throw; the message
// quotes only the first 32 characters.
void TWriter::WriteStr(const QString& text) {
    const QByteArray bytes = cp932::Encode(text);
    if (bytes.size() > 255)
        throw EWriteError(
            Format(QStringLiteral("名前が長すぎます (%d バイト): %s"), int(bytes.size()), text.left(32)));
    WriteU8(FStream, uint8_t(bytes.size()));
    FStream.WriteBytes(bytes);
}

// Picks the narrowest signed width. For example, 100 becomes vaInt8, 200 and -129 become vaInt16,
// 40000 becomes vaInt32, and 2^31 becomes vaInt64. ReadInteger sign-extends each width back to
// int64.
void TWriter::WriteInteger(int64_t v) {
    if (v >= -128 && v <= 127) {
        WriteValueType(TValueType::vaInt8);
        WriteI8(FStream, int8_t(v));
    } else if (v >= -32768 && v <= 32767) {
        WriteValueType(TValueType::vaInt16);
        WriteI16(FStream, int16_t(v));
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        WriteValueType(TValueType::vaInt32);
        WriteI32(FStream, int32_t(v));
    } else {
        WriteValueType(TValueType::vaInt64);
        WriteI64(FStream, v);
    }
}

// A boolean is only its type code, with no payload byte.
void TWriter::WriteBoolean(bool value) { WriteValueType(value ? TValueType::vaTrue : TValueType::vaFalse); }

// Every float is written as the 10-byte extended form, even when a shorter form would hold it. The
// reader also accepts single, currency, date and integer codes.
void TWriter::WriteFloat(double value) {
    WriteValueType(TValueType::vaExtended);
    const auto bytes = DoubleToExtended(value);
    FStream.WriteBuffer(bytes.data(), 10);
}

// Chooses between three forms. Text the code page can encode becomes a short string up to 255
// bytes or a long string above that. Any other text becomes vaWString, whose count is in UTF-16
// units and whose payload is two bytes per unit.
void TWriter::WriteString(const QString& value) {
    const std::optional<QByteArray> encoded = cp932::TryEncode(value);
    if (!encoded) {
        // A text the code page lacks a character for (a file name, say) is kept whole as UTF-16,
        // which every reader of these streams takes for a string.
        WriteValueType(TValueType::vaWString);
        WriteI32(FStream, int32_t(value.size()));
        for (const QChar c : value) WriteU16(FStream, c.unicode());
        return;
    }
    const QByteArray& bytes = *encoded;
    // The boundary is inclusive: 255 encoded bytes still take the one-byte length, and 256 bytes
    // switch to the int32 length.
    if (bytes.size() <= 255) {
        WriteValueType(TValueType::vaString);
        WriteU8(FStream, uint8_t(bytes.size()));
    } else {
        WriteValueType(TValueType::vaLString);
        WriteI32(FStream, int32_t(bytes.size()));
    }
    FStream.WriteBytes(bytes);
}

// An identifier goes through WriteStr, so one longer than 255 encoded bytes raises EWriteError.
void TWriter::WriteIdent(const QString& ident) {
    WriteValueType(TValueType::vaIdent);
    WriteStr(ident);
}

void TWriter::WriteBinary(const QByteArray& data) {
    WriteValueType(TValueType::vaBinary);
    WriteI32(FStream, int32_t(data.size()));
    FStream.WriteBytes(data);
}

// When no root was given, the first component written becomes FRoot and the names of references
// are made relative to it. A component that carries a stored record, such as one read through the
// unknown-record factory, is written back byte for byte in place of its names, properties and
// children.
void TWriter::WriteComponent(const TComponent& component) {
    if (!FRoot) FRoot = &component;
    if (const QByteArray record = component.StoredRecord(); !record.isEmpty()) {
        FStream.WriteBytes(record);
        return;
    }
    WriteStr(component.ClassName());
    WriteStr(component.Name());
    WriteProperties(component);
    WriteListEnd();
    // Children are written in the order GetChildren reports them, and null entries are skipped.
    component.GetChildren([this](TComponent* child) {
        if (child) WriteComponent(*child);
    });
    WriteListEnd();
}

// Writes published properties in table order, then defined ones. A defined property without
// HasData is always written. A binary one is buffered in a memory stream and emitted as vaBinary.
// A non-binary one writes its name and then lets its WriteData callback write the value. One with
// no writer for its kind writes nothing, not even its name.
void TWriter::WriteProperties(const TPersistent& instance, const QString& prefix) {
    const TClassInfo& info = instance.ClassType();
    for (const TPropInfo& p : info.Properties()) WriteProperty(instance, p, prefix);
    for (const TDefinedProperty& d : info.DefinedProperties()) {
        if (d.HasData && !d.HasData(instance)) continue;
        if (d.IsBinary()) {
            if (!d.WriteBinary) continue;
            TMemoryStream data;
            d.WriteBinary(instance, data);
            WritePropName(prefix + d.Name);
            WriteBinary(data.Data());
        } else if (d.WriteData) {
            WritePropName(prefix + d.Name);
            d.WriteData(instance, *this);
        }
    }
}

// Events, properties that are not read-write and properties whose stored rule says no are never
// written. isDefault can only be true when the table gives a default.
void TWriter::WriteProperty(const TPersistent& instance, const TPropInfo& p, const QString& prefix) {
    if (!p.IsReadWrite() || p.Kind == TPropKind::Event || !p.IsStored(instance)) return;
    const TPropValue value = p.Get(instance);
    const bool isDefault = p.Default && value == *p.Default;
    const QString name = prefix + p.Name;
    switch (p.Kind) {
    case TPropKind::Integer:
    case TPropKind::Int64: {
        if (isDefault) return;
        const int64_t v = std::get<int64_t>(value);
        WritePropName(name);
        // A ToIdent that returns no name falls back to the integer form.
        if (p.Idents && p.Idents->ToIdent)
            if (auto ident = p.Idents->ToIdent(v)) return WriteIdent(*ident);
        return WriteInteger(v);
    }
    case TPropKind::Enumeration: {
        if (isDefault) return;
        const int64_t v = std::get<int64_t>(value);
        WritePropName(name);
        // Values outside the name table are written as plain integers. For example, with names {a,
        // b} the value 5 is written as vaInt8 5.
        if (p.Idents && v >= 0 && v < p.Idents->Names.size())
            return WriteIdent(p.Idents->Names[qsizetype(v)]);
        return WriteInteger(v);
    }
    case TPropKind::Boolean:
        if (isDefault) return;
        WritePropName(name);
        return WriteBoolean(std::get<bool>(value));
    // Each set bit, from bit 0 up, is written as its name, or as its decimal index when no name
    // exists, and an empty string ends the set. For example, bits 0b101 with names {x, y, z} give
    // "x", "z", "".
    case TPropKind::Set: {
        if (isDefault) return;
        const uint64_t bits = uint64_t(std::get<int64_t>(value));
        WritePropName(name);
        WriteValueType(TValueType::vaSet);
        for (int i = 0; i < 64; ++i)
            if ((bits >> i) & 1)
                WriteStr(p.Idents && i < p.Idents->Names.size() ? p.Idents->Names[i] : QString::number(i));
        return WriteStr(QString());
    }
    case TPropKind::Float:
    case TPropKind::DateTime: {
        const double v = std::get<double>(value);
        // Without a declared default, zero counts as the default and is not written.
        if (p.Default ? isDefault : v == 0) return;
        WritePropName(name);
        return WriteFloat(v);
    }
    case TPropKind::String: {
        const QString& v = std::get<QString>(value);
        // An empty string is never written, even when the declared default is non-empty.
        if (v.isEmpty() || isDefault) return;
        WritePropName(name);
        return WriteString(v);
    }
    case TPropKind::Binary: {
        const QByteArray& v = std::get<QByteArray>(value);
        if (v.isEmpty()) return;
        WritePropName(name);
        return WriteBinary(v);
    }
    case TPropKind::StringList:
    case TPropKind::Object:
        // These kinds get no name of their own. Their nested properties are written under the
        // prefix "Name.", for example "Font.Size".
        if (TPersistent* nested = std::get<TPersistent*>(value)) WriteProperties(*nested, name + u'.');
        return;
    case TPropKind::Collection: {
        auto* items = dynamic_cast<TCollection*>(std::get<TPersistent*>(value));
        if (!items) return;
        WritePropName(name);
        // Each item becomes a list of its properties, written with no index prefix, and a final
        // null closes the collection.
        WriteValueType(TValueType::vaCollection);
        for (int i = 0; i < items->Count(); ++i) {
            WriteListBegin();
            if (TPersistent* item = items->Item(i)) WriteProperties(*item);
            WriteListEnd();
        }
        return WriteListEnd();
    }
    case TPropKind::ComponentRef: {
        auto* target = dynamic_cast<TComponent*>(std::get<TPersistent*>(value));
        if (!target || target->Name().isEmpty()) return;
        // A reference is qualified with its owner's name only when that owner exists, has a name
        // and is not the root, and the target is not the root itself. For example, Button1 owned
        // by Frame1 is written as "Frame1.Button1", while one owned by the root is written as
        // "Button1". ResolveFixups reads both forms.
        QString ref = target->Name();
        if (target->Owner() && target->Owner() != FRoot && target != FRoot &&
            !target->Owner()->Name().isEmpty())
            ref = target->Owner()->Name() + u'.' + ref;
        WritePropName(name);
        return WriteIdent(ref);
    }
    case TPropKind::Event:
        return;
    }
}

// ---------------------------------------------------------------- reading

void TReader::Invalid() { throw EReadError(InvalidStreamMessage()); }

void TReader::CheckDepth(int depth) {
    // Records nested deeper than 64 levels below the root are rejected.
    if (depth > kMaxDepth) Invalid();
}

TValueType TReader::ReadValueType() {
    if (FStream.Remaining() < 1) Invalid();
    const uint8_t b = ReadU8(FStream);
    // Only codes 0 through 19 (vaInt64) exist. Any higher byte is a stream error, and this also
    // holds for the peek in NextValue.
    if (b > uint8_t(TValueType::vaInt64)) Invalid();
    return TValueType(b);
}

TValueType TReader::NextValue() {
    const TValueType t = ReadValueType();
    // Peeks by reading and stepping back one byte, so the code is checked without being consumed.
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    return t;
}

// A bare string: a one-byte length and code-page bytes, with no value-type byte before it. Names,
// identifiers and set elements use it.
QString TReader::ReadStr() {
    if (FStream.Remaining() < 1) Invalid();
    const int len = ReadU8(FStream);
    if (FStream.Remaining() < len) Invalid();
    return cp932::Decode(FStream.ReadBytes(len));
}

// Consumes the type byte. A code that is a valid type but not an integer raises the invalid-value
// error rather than the stream error.
int64_t TReader::ReadInteger() {
    switch (ReadValueType()) {
    case TValueType::vaInt8:
        if (FStream.Remaining() < 1) Invalid();
        return ReadI8(FStream);
    case TValueType::vaInt16:
        if (FStream.Remaining() < 2) Invalid();
        return ReadI16(FStream);
    case TValueType::vaInt32:
        if (FStream.Remaining() < 4) Invalid();
        return ReadI32(FStream);
    case TValueType::vaInt64:
        if (FStream.Remaining() < 8) Invalid();
        return ReadI64(FStream);
    default:
        throw EReadError(InvalidPropertyValueMessage());
    }
}

bool TReader::ReadBoolean() {
    const TValueType t = ReadValueType();
    if (t == TValueType::vaTrue) return true;
    if (t == TValueType::vaFalse) return false;
    throw EReadError(InvalidPropertyValueMessage());
}

double TReader::ReadFloat() {
    // Peeks first so that ReadInteger can consume the integer code itself. Any other code is
    // consumed on the next line before its payload is read.
    const TValueType t = NextValue();
    if (IsIntegerCode(t)) return double(ReadInteger());
    ReadValueType();
    switch (t) {
    case TValueType::vaExtended: {
        if (FStream.Remaining() < 10) Invalid();
        uint8_t b[10];
        FStream.ReadBuffer(b, 10);
        return ExtendedToDouble(b);
    }
    case TValueType::vaSingle: {
        if (FStream.Remaining() < 4) Invalid();
        const uint32_t bits = ReadU32(FStream);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    case TValueType::vaCurrency:
        if (FStream.Remaining() < 8) Invalid();
        // Currency is an int64 fixed-point value scaled by 10000. For example, a stored 12345
        // becomes 1.2345.
        return double(ReadI64(FStream)) / 10000.0;
    case TValueType::vaDate: {
        if (FStream.Remaining() < 8) Invalid();
        const uint64_t bits = ReadU64(FStream);
        double d;
        // Date is the raw bit pattern of a double, copied as is.
        std::memcpy(&d, &bits, 8);
        return d;
    }
    default:
        throw EReadError(InvalidPropertyValueMessage());
    }
}

QString TReader::ReadString() {
    const TValueType t = ReadValueType();
    int64_t len = 0;
    switch (t) {
    case TValueType::vaString:
        return ReadStr();
    case TValueType::vaLString:
        if (FStream.Remaining() < 4) Invalid();
        len = ReadI32(FStream);
        // The length is checked against the remaining bytes before reading, so a negative or
        // oversized count raises a stream error.
        if (len < 0 || len > FStream.Remaining()) Invalid();
        return cp932::Decode(FStream.ReadBytes(len));
    case TValueType::vaWString: {
        if (FStream.Remaining() < 4) Invalid();
        len = ReadI32(FStream);
        // len is int64, so doubling a count near the int32 maximum cannot overflow before it is
        // compared.
        if (len < 0 || len * 2 > FStream.Remaining()) Invalid();
        const QByteArray bytes = FStream.ReadBytes(len * 2);
        QString s(qsizetype(len), Qt::Uninitialized);
        for (qsizetype i = 0; i < len; ++i) s[i] = QChar(GetLE16(bytes.constData() + 2 * i));
        return s;
    }
    default:
        throw EReadError(InvalidPropertyValueMessage());
    }
}

// Maps the four constant codes to their spellings, so a caller that expects an identifier also
// accepts them. A vaIdent reads its text through ReadStr.
QString TReader::ReadIdent() {
    const TValueType t = ReadValueType();
    switch (t) {
    case TValueType::vaIdent:
        return ReadStr();
    case TValueType::vaFalse:
        return QStringLiteral("False");
    case TValueType::vaTrue:
        return QStringLiteral("True");
    case TValueType::vaNil:
        return QStringLiteral("nil");
    case TValueType::vaNull:
        return QStringLiteral("Null");
    default:
        throw EReadError(InvalidPropertyValueMessage());
    }
}

QByteArray TReader::ReadBinary() {
    if (ReadValueType() != TValueType::vaBinary) throw EReadError(InvalidPropertyValueMessage());
    if (FStream.Remaining() < 4) Invalid();
    const int64_t len = ReadI32(FStream);
    if (len < 0 || len > FStream.Remaining()) Invalid();
    return FStream.ReadBytes(len);
}

void TReader::ReadListBegin() {
    if (ReadValueType() != TValueType::vaList) throw EReadError(InvalidPropertyValueMessage());
    // Every list that is opened counts toward the shared limit of 64 nested lists.
    if (++FListDepth > kMaxDepth) Invalid();
}

// Peeks the raw byte: the end marker may stand where a property name's length
// byte would (a name longer than 19 bytes is no value type).
bool TReader::EndOfList() {
    if (FStream.Remaining() < 1) Invalid();
    const uint8_t b = ReadU8(FStream);
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    return b == 0;
}

void TReader::ReadListEnd() {
    if (ReadValueType() != TValueType::vaNull) Invalid();
    // The counter never goes below zero, even when a list end is read with no matching begin.
    if (FListDepth > 0) --FListDepth;
}

// Skips recursively by type: fixed payloads by their width, strings and binary data by their
// length prefix, and lists, sets and collections element by element. Every length is checked
// against the remaining bytes before seeking.
void TReader::SkipValue() {
    auto skip = [this](int64_t n) {
        if (n < 0 || n > FStream.Remaining()) Invalid();
        FStream.Seek(n, TSeekOrigin::soCurrent);
    };
    const TValueType t = ReadValueType();
    switch (t) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
        return;
    case TValueType::vaList:
        if (++FListDepth > kMaxDepth) Invalid();
        while (!EndOfList()) SkipValue();
        ReadListEnd();
        return;
    case TValueType::vaInt8:
        return skip(1);
    case TValueType::vaInt16:
        return skip(2);
    case TValueType::vaInt32:
        return skip(4);
    case TValueType::vaInt64:
        return skip(8);
    case TValueType::vaExtended:
        return skip(10);
    case TValueType::vaSingle:
        return skip(4);
    case TValueType::vaCurrency:
    case TValueType::vaDate:
        return skip(8);
    case TValueType::vaString:
    case TValueType::vaIdent:
        if (FStream.Remaining() < 1) Invalid();
        return skip(ReadU8(FStream));
    case TValueType::vaBinary:
    case TValueType::vaLString:
        if (FStream.Remaining() < 4) Invalid();
        return skip(ReadI32(FStream));
    case TValueType::vaWString:
        if (FStream.Remaining() < 4) Invalid();
        // The count is widened to int64 before doubling, so two bytes per unit cannot overflow
        // int32.
        return skip(int64_t(ReadI32(FStream)) * 2);
    case TValueType::vaSet:
        // Set elements are bare strings, and the empty one ends the set.
        while (!ReadStr().isEmpty()) {
        }
        return;
    case TValueType::vaCollection:
        if (++FListDepth > kMaxDepth) Invalid();
        while (!EndOfList()) {
            // A collection item may begin with an integer index, which is skipped. The item's name
            // and value pairs follow inside a list.
            if (IsIntegerCode(NextValue())) ReadInteger();
            ReadListBegin();
            while (!EndOfList()) {
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        return;
    }
}

namespace {
// The components whose properties are being read on this thread, innermost last.
std::vector<const TComponent*>& ReadingStack() {
    // thread_local, so readers running on different threads never see each other's components.
    thread_local std::vector<const TComponent*> stack;
    return stack;
}
} // namespace

// True only while that component's property list is being read. The entry is popped before its
// children are read.
bool IsReadingProperties(const TComponent& component) {
    const auto& stack = ReadingStack();
    return std::find(stack.begin(), stack.end(), &component) != stack.end();
}

// Clears the fixups, the loaded list and the depth counter, so a reader can be used again.
// References are resolved only after the whole tree is read, which lets them point at components
// that come later in the stream. Loaded then runs in read order, so each parent comes before its
// children.
TComponent* TReader::ReadRootComponent(TComponent* into) {
    FFixups.clear();
    FLoaded.clear();
    FListDepth = 0;
    char signature[4];
    if (FStream.Remaining() < 4 || FStream.Read(signature, 4) != 4 || std::memcmp(signature, "TPF0", 4) != 0)
        Invalid();
    TComponent* root = ReadComponentRecord(into, nullptr, 0);
    ResolveFixups(root);
    for (TComponent* c : FLoaded) c->Loaded();
    FLoaded.clear();
    return root;
}

void TReader::ReadPrefix() {
    if (FStream.Remaining() < 1) Invalid();
    const uint8_t first = ReadU8(FStream);
    // A high nibble of F marks a flags byte. Bit 1 means an integer child position follows, which
    // is read and dropped. Any other byte starts the class name, so the read is undone.
    if ((first & 0xF0) == 0xF0) {
        if (first & 0x02) ReadInteger(); // child position: the system writes none
    } else {
        FStream.Seek(-1, TSeekOrigin::soCurrent);
    }
}

// Consumes properties as name and value pairs up to their null, then each child record (prefix,
// class name, name and its own rest) up to the final null. The depth is checked for every child.
void TReader::SkipRecordRest(int depth) {
    while (!EndOfList()) {
        ReadStr();
        SkipValue();
    }
    ReadValueType();
    while (!EndOfList()) {
        CheckDepth(depth + 1);
        ReadPrefix();
        ReadStr();
        ReadStr();
        SkipRecordRest(depth + 1);
    }
    ReadValueType();
}

TComponent* TReader::ReadComponentRecord(TComponent* into, TComponent* parent, int depth) {
    CheckDepth(depth);
    // The start is taken before the prefix, so an unknown record's bytes include it.
    const int64_t start = FStream.Position();
    ReadPrefix();
    const QString className = ReadStr();
    const QString name = ReadStr();
    // When an object is given, the stream's class name is not checked against it.
    if (into) {
        ReadComponentBody(*into, name, depth);
        return into;
    }
    // The factory is consulted only when one was supplied and the class name is not registered.
    if (FUnknown && !GetClass(className)) return ReadUnknownRecord(className, name, start, parent, depth);
    const TClassInfo& info = FindClass(className);
    // A new object is created with the parent's ChildOwner as its owner, or with none at the root.
    TPersistent* made = info.Create(parent ? parent->ChildOwner() : nullptr);
    auto* object = dynamic_cast<TComponent*>(made);
    // The reader frees what it made until the record is read whole.
    auto discard = qScopeGuard([this, made, object] {
        // The pointer is removed from the loaded list, so no entry there points at the deleted
        // object.
        if (object) std::erase(FLoaded, object);
        delete made;
    });
    // Anything the registry makes that is not a component is rejected, and the guard deletes it.
    if (!object) Invalid();
    ReadComponentBody(*object, name, depth);
    discard.dismiss();
    return object;
}

TComponent* TReader::ReadUnknownRecord(const QString& className, const QString& name, int64_t start,
                                       TComponent* parent, int depth) {
    // Skips the rest of the record to find its end, rewinds to its start and hands the factory
    // every byte from the prefix through the final null. The stream is left at the record's end.
    SkipRecordRest(depth);
    const int64_t end = FStream.Position();
    FStream.SetPosition(start);
    std::unique_ptr<TComponent> made = FUnknown(className, FStream.ReadBytes(end - start));
    if (!made) FindClass(className); // raises the unknown class
    TComponent* object = made.get();
    // When there is an owner, Adopt takes the object and made is left empty. Otherwise the caller
    // receives ownership through release.
    if (TComponent* owner = parent ? parent->ChildOwner() : nullptr) owner->Adopt(std::move(made));
    try {
        object->SetName(name);
    } catch (const Exception&) {
        // The record keeps its name; the object goes without one rather than lose the card.
    }
    return made ? made.release() : object;
}

void TReader::ReadComponentBody(TComponent& object, const QString& name, int depth) {
    object.SetName(name);
    // The object is added to the loaded list before its properties and children are read, which is
    // what makes Loaded run parent first.
    FLoaded.push_back(&object);
    {
        ReadingStack().push_back(&object);
        // The guard pops the stack even when a property read throws.
        auto read = qScopeGuard([] { ReadingStack().pop_back(); });
        while (!EndOfList()) ReadProperty(object);
    }
    // Consumes the null that ends the property list; the one after the children is consumed the
    // same way.
    ReadValueType();
    while (!EndOfList()) {
        TComponent* child = ReadComponentRecord(nullptr, &object, depth + 1);
        // Each child is handed to its parent as soon as its whole record, children included, has
        // been read.
        object.ChildRead(child);
    }
    ReadValueType();
}

// Tries in order: a published, non-nested property (its value is skipped when it has no setter),
// then a defined property matched case-insensitively, then a collection property that the first
// test passed over. Any other name raises the does-not-exist error.
void TReader::ReadProperty(TPersistent& instance) {
    const QString path = ReadStr();
    QString last;
    TPersistent* target = ResolvePropertyPath(instance, path, last);
    if (!target) throw EReadError(InvalidPropertyPathMessage());
    if (const TPropInfo* p = target->ClassType().FindProperty(last); p && !IsNestedObjectProperty(*p)) {
        if (p->Set)
            ReadPropValue(*target, *p);
        else
            SkipValue(); // read-only now: the stored value has nowhere to go
        return;
    }
    for (const TDefinedProperty& d : target->ClassType().DefinedProperties()) {
        if (d.Name.compare(last, Qt::CaseInsensitive) != 0) continue;
        if (d.IsBinary()) {
            // The binary value is read whole even when there is no ReadBinary callback, so the
            // stream stays aligned.
            TMemoryStream data(ReadBinary());
            if (d.ReadBinary) d.ReadBinary(*target, data);
        } else if (d.ReadData) {
            d.ReadData(*target, *this);
        } else {
            SkipValue();
        }
        return;
    }
    if (const TPropInfo* p = target->ClassType().FindProperty(last); p && p->Kind == TPropKind::Collection) {
        ReadPropValue(*target, *p);
        return;
    }
    throw EReadError(PropertyDoesNotExistMessage());
}

// Peeks the value type and chooses by the property's kind. Where the kind allows, an identifier is
// accepted in place of a number or boolean.
void TReader::ReadPropValue(TPersistent& instance, const TPropInfo& p) {
    const TValueType t = NextValue();
    switch (p.Kind) {
    case TPropKind::Integer:
    case TPropKind::Int64: {
        if (t == TValueType::vaIdent) {
            const QString ident = ReadIdent();
            std::optional<int64_t> v;
            if (p.Idents && p.Idents->FromIdent) v = p.Idents->FromIdent(ident);
            if (!v) BadValue();
            return p.Set(instance, *v);
        }
        // Without an identifier, only the integer codes are accepted.
        if (!IsIntegerCode(t)) BadValue();
        return p.Set(instance, ReadInteger());
    }
    case TPropKind::Enumeration: {
        // An integer ordinal is passed to the setter as it is. An identifier is matched
        // case-insensitively against the names and becomes the index of the match.
        if (IsIntegerCode(t)) return p.Set(instance, ReadInteger());
        if (t != TValueType::vaIdent) BadValue();
        const QString ident = ReadIdent();
        if (p.Idents)
            for (qsizetype i = 0; i < p.Idents->Names.size(); ++i)
                if (p.Idents->Names[i].compare(ident, Qt::CaseInsensitive) == 0)
                    return p.Set(instance, int64_t(i));
        // When no name matches, the value is rejected.
        BadValue();
    }
    case TPropKind::Boolean:
        if (t == TValueType::vaIdent) {
            const QString ident = ReadIdent();
            if (ident.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return p.Set(instance, true);
            if (ident.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
                return p.Set(instance, false);
            BadValue();
        }
        return p.Set(instance, ReadBoolean());
    // Elements must be names from the table. For example, with names {a, b, c}, the elements "c"
    // and "a" give bits 0b101, which is 5. Indexes of 64 or more are rejected because the set is
    // 64 bits.
    case TPropKind::Set: {
        if (t != TValueType::vaSet) BadValue();
        ReadValueType();
        int64_t bits = 0;
        for (QString element = ReadStr(); !element.isEmpty(); element = ReadStr()) {
            qsizetype index = -1;
            if (p.Idents)
                for (qsizetype i = 0; i < p.Idents->Names.size() && index < 0; ++i)
                    if (p.Idents->Names[i].compare(element, Qt::CaseInsensitive) == 0) index = i;
            if (index < 0 || index >= 64) BadValue();
            bits |= int64_t(1) << index;
        }
        return p.Set(instance, bits);
    }
    case TPropKind::Float:
    case TPropKind::DateTime:
        return p.Set(instance, ReadFloat());
    case TPropKind::String:
        return p.Set(instance, ReadString());
    case TPropKind::Binary:
        return p.Set(instance, ReadBinary());
    case TPropKind::Collection: {
        auto* items = dynamic_cast<TCollection*>(std::get<TPersistent*>(p.Get(instance)));
        if (t != TValueType::vaCollection || !items) BadValue();
        ReadValueType();
        if (++FListDepth > kMaxDepth) Invalid();
        // Existing items are removed first, so the stream replaces the collection rather than
        // adding to it. Each list read then becomes a new item, and a leading integer index is
        // dropped.
        items->Clear();
        while (!EndOfList()) {
            if (IsIntegerCode(NextValue())) ReadInteger();
            ReadListBegin();
            TPersistent* item = items->AddItem();
            while (!EndOfList()) ReadProperty(*item);
            ReadListEnd();
        }
        ReadListEnd();
        return;
    }
    case TPropKind::ComponentRef:
        // A nil reference is set immediately. A named one is queued and set after the whole tree
        // is read.
        if (t == TValueType::vaNil) {
            ReadValueType();
            return p.Set(instance, static_cast<TPersistent*>(nullptr));
        }
        if (t != TValueType::vaIdent) BadValue();
        FFixups.push_back({&instance, &p, ReadIdent()});
        return;
    case TPropKind::Event:
        return SkipValue();
    case TPropKind::StringList:
    case TPropKind::Object:
        // These kinds are only written through their nested "Name." properties, so a value stored
        // directly under their own name is rejected.
        BadValue();
    }
}

// For a name such as "Frame1.Button1", the owner is found anywhere in the tree and the rest is
// looked up with that owner's FindComponent. A name with no dot, or one starting with a dot, is
// searched for whole. A reference that is not found leaves its property unchanged without an
// error.
void TReader::ResolveFixups(TComponent* root) {
    for (const TFixup& f : FFixups) {
        TComponent* target = nullptr;
        if (int dot = f.Name.indexOf(u'.'); dot > 0) {
            if (TComponent* owner = FindByName(root, f.Name.left(dot)))
                target = owner->FindComponent(f.Name.mid(dot + 1));
        } else {
            target = FindByName(root, f.Name);
        }
        if (target) f.Prop->Set(*f.Instance, static_cast<TPersistent*>(target));
    }
    FFixups.clear();
}

} // namespace vellum

namespace vellum {

void WriteComponent(TStream& stream, const TComponent& component) {
    // The component is passed as the root, so references inside the tree are written relative to
    // it.
    TWriter writer(stream, &component);
    writer.WriteSignature();
    writer.WriteComponent(component);
}

TComponent* ReadComponent(TStream& stream, TComponent* into, TUnknownRecordFactory unknown) {
    return TReader(stream, unknown).ReadRootComponent(into);
}

void WriteComponentRes(TStream& stream, const QString& resourceName, const TComponent& component) {
    // The name is upper-cased, encoded and cut to its first 63 encoded bytes.
    const QByteArray name = cp932::Encode(resourceName.toUpper()).left(63);
    WriteU8(stream, 0xFF);
    WriteU16(stream, 10);
    stream.WriteBytes(name);
    WriteU8(stream, 0);
    WriteU16(stream, 0x1030);
    // A zero length is written first and patched once the stream is written. The length counts
    // only the component stream. For example, a 500-byte stream gets 500 here. This needs a stream
    // that can seek back.
    const int64_t sizeAt = stream.Position();
    WriteI32(stream, 0);
    const int64_t start = stream.Position();
    WriteComponent(stream, component);
    const int64_t end = stream.Position();
    stream.SetPosition(sizeAt);
    WriteI32(stream, int32_t(end - start));
    // The position returns to the end, so the caller can keep appending.
    stream.SetPosition(end);
}

void ReadResourceHeader(TStream& stream) {
    const auto invalid = [] { throw EReadError(InvalidStreamMessage()); };
    if (stream.Remaining() < 3 || ReadU8(stream) != 0xFF || ReadU16(stream) != 10) invalid();
    // The name: at most 63 characters and its terminating 0.
    for (int i = 0;; ++i) {
        // At most 256 bytes are read for the name, terminator included, before the header is
        // rejected.
        if (i > 255 || stream.Remaining() < 1) invalid();
        if (ReadU8(stream) == 0) break;
    }
    if (stream.Remaining() < 6) invalid();
    ReadU16(stream); // flags
    // The flags and the length are read and dropped.
    ReadI32(stream); // size: the component stream checks its own lengths
}

TComponent* ReadComponentRes(TStream& stream, TComponent* into, TUnknownRecordFactory unknown) {
    ReadResourceHeader(stream);
    return ReadComponent(stream, into, unknown);
}

} // namespace vellum
