// Reflected properties. A property is a name, flags and a typed accessor into its container (an object
// or a struct); what can be done with a value of its type (copy, compare, serialise, text, references)
// lives in one FPropertyTypeOps per C++ type, derived from the member pointer by TPropertyTraits, so a
// declaration can never disagree with the member it describes.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"
#include "CoreUObject/ObjectMacros.h"

#include <type_traits>

class UObject;
class UClass;
class UStruct;
class UScriptStruct;
class UEnum;
class UFunction;

enum class EPropertyKind : uint8
{
    Bool,
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    Float,
    Double,
    Enum,
    Name,
    String,
    Text,
    Struct,
    Object,
    Class,
    WeakObject,
    SoftObject,
    SoftClass,
    Interface,
    Array,
    Map,
    Set,
    Delegate,
    Opaque,  // a C++ type the reflection only copies and compares
};

// Sees every object reference inside a value and may replace it (the collector clears, instancing remaps).
class FReferenceVisitor
{
public:
    virtual ~FReferenceVisitor() = default;
    // Returns the reference to store back (the same one to keep it).
    virtual UObject* Visit(UObject* reference, bool bIsClassReference) = 0;
};

class FPropertyTypeOps
{
public:
    virtual ~FPropertyTypeOps() = default;
    virtual EPropertyKind GetKind() const = 0;
    virtual FString GetCPPType() const = 0;
    virtual int32 GetSize() const = 0;
    virtual void Construct(void* dest) const = 0;
    virtual void Destruct(void* dest) const = 0;
    virtual void Copy(void* dest, const void* src) const = 0;
    virtual bool Identical(const void* a, const void* b) const = 0;
    virtual void Serialize(FArchive& ar, void* value) const = 0;
    // delimited: inside a struct or container, where strings are quoted
    virtual void ExportText(FString& out, const void* value, bool bDelimited) const = 0;
    // Parses from buffer, advancing it past what was read; false leaves the value unchanged.
    virtual bool ImportText(const char*& buffer, void* value, bool bDelimited) const = 0;
    virtual bool HasObjectReferences() const { return false; }
    virtual void VisitReferences(void* value, FReferenceVisitor& visitor) const {}

    // type details
    virtual const FPropertyTypeOps* GetInner() const { return nullptr; }       // array and set elements, map keys
    virtual const FPropertyTypeOps* GetValueInner() const { return nullptr; }  // map values
    virtual UClass* GetPropertyClass() const { return nullptr; }               // object references: the class; class references: UClass
    virtual UClass* GetMetaClass() const { return nullptr; }                   // class references: the base class allowed
    virtual UScriptStruct* GetStruct() const { return nullptr; }
    virtual UEnum* GetEnum() const { return nullptr; }

    // arrays, for code that walks elements without knowing their type
    virtual int32 GetArrayNum(const void* value) const { return 0; }
    virtual void* GetArrayElement(void* value, int32 index) const { return nullptr; }
    virtual void SetArrayNum(void* value, int32 num) const {}
};

class FProperty
{
public:
    FProperty(FName name, EPropertyFlags flags, const FPropertyTypeOps& ops, UStruct* owner)
        : m_name(name), m_flags(flags), m_ops(&ops), m_owner(owner) {}
    virtual ~FProperty() = default;

    FName GetFName() const { return m_name; }
    FString GetName() const { return m_name.ToString(); }
    EPropertyFlags GetPropertyFlags() const { return m_flags; }
    bool HasAnyPropertyFlags(EPropertyFlags flags) const { return (m_flags & flags) != CPF_None; }
    bool HasAllPropertyFlags(EPropertyFlags flags) const { return (m_flags & flags) == flags; }
    void SetPropertyFlags(EPropertyFlags flags) { m_flags |= flags; }
    void ClearPropertyFlags(EPropertyFlags flags) { m_flags = static_cast<EPropertyFlags>(uint64(m_flags) & ~uint64(flags)); }
    const FPropertyTypeOps& GetOps() const { return *m_ops; }
    EPropertyKind GetKind() const { return m_ops->GetKind(); }
    FString GetCPPType() const { return m_ops->GetCPPType(); }
    int32 GetSize() const { return m_ops->GetSize(); }
    UStruct* GetOwnerStruct() const { return m_owner; }
    // The function run on clients when a new value arrives (RepNotify), None for none.
    FName GetRepNotifyFunc() const { return m_repNotifyFunc; }
    FProperty& RepNotify(FName function) { m_repNotifyFunc = function; m_flags |= CPF_Net | CPF_RepNotify; return *this; }
    FProperty& AddFlags(EPropertyFlags flags) { m_flags |= flags; return *this; }
    // Index among the replicated properties of its class, INDEX_NONE for others (set when the class links).
    int32 GetRepIndex() const { return m_repIndex; }
    void SetRepIndex(int32 index) { m_repIndex = index; }

    // container is the object (as UObject*) or the struct instance
    virtual void* ContainerPtrToValuePtr(void* container) const = 0;
    const void* ContainerPtrToValuePtr(const void* container) const { return ContainerPtrToValuePtr(const_cast<void*>(container)); }
    template <typename T>
    T* ContainerPtrToValuePtr(void* container) const { return static_cast<T*>(ContainerPtrToValuePtr(container)); }

    void CopyCompleteValue(void* destValue, const void* srcValue) const { m_ops->Copy(destValue, srcValue); }
    bool Identical(const void* a, const void* b) const { return m_ops->Identical(a, b); }
    void ExportTextItem(FString& out, const void* value) const { m_ops->ExportText(out, value, false); }
    bool ImportText(const char* buffer, void* value) const { return m_ops->ImportText(buffer, value, false); }
    bool ContainsObjectReference() const { return m_ops->HasObjectReferences(); }

private:
    FName m_name;
    EPropertyFlags m_flags;
    const FPropertyTypeOps* m_ops;
    UStruct* m_owner;
    FName m_repNotifyFunc;
    int32 m_repIndex = INDEX_NONE;
};

// A member of an object or struct class.
template <typename TContainer, typename TValue>
class TMemberProperty final : public FProperty
{
public:
    TMemberProperty(FName name, EPropertyFlags flags, const FPropertyTypeOps& ops, UStruct* owner, TValue TContainer::*member)
        : FProperty(name, flags, ops, owner), m_member(member) {}

    void* ContainerPtrToValuePtr(void* container) const override
    {
        TContainer* typed;
        if constexpr (std::is_base_of_v<UObject, TContainer>)
        {
            typed = static_cast<TContainer*>(static_cast<UObject*>(container));
        }
        else
        {
            typed = static_cast<TContainer*>(container);
        }
        return &(typed->*m_member);
    }

private:
    TValue TContainer::*m_member;
};

// A slot of a function's parameter frame, at a byte offset.
class FOffsetProperty final : public FProperty
{
public:
    FOffsetProperty(FName name, EPropertyFlags flags, const FPropertyTypeOps& ops, UStruct* owner, int32 offset)
        : FProperty(name, flags, ops, owner), m_offset(offset) {}
    void* ContainerPtrToValuePtr(void* container) const override { return static_cast<uint8*>(container) + m_offset; }
    int32 GetOffset() const { return m_offset; }

private:
    int32 m_offset;
};

// Text helpers shared by the type traits.
namespace UE::PropertyText
{
void SkipWhitespace(const char*& buffer);
// A bare token (up to ',', ')' or white space when delimited, else to the end) or a quoted string.
bool ReadToken(const char*& buffer, FString& out, bool bDelimited);
void WriteQuoted(FString& out, const FString& value);
bool Expect(const char*& buffer, char c);
}
