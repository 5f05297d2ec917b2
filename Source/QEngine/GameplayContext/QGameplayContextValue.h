// QGameplayContextValue: one typed value of a gameplay context (a number, a name or a 32-bit bit
// field) under a key of three names: the main specifier (what the value is: "Health", "WeaponID")
// and two additional specifiers (the role it was added for, such as "Attacker", and a sub-key such as
// "MainHand"). Conditions and attribute modifiers compare context values against operands of the same
// form, so the compare operations live here: a comparison holds only between values of one key and
// one type, with an operation that type supports.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/WeakObjectPtr.h"

class UObject;

DECLARE_LOG_CATEGORY_EXTERN(LogQGameplayContext, Log, All);

enum class EQGameplayContextValueType : uint8
{
    None,      // an empty value: matches nothing
    Number,    // float
    Name,      // FName
    BitField,  // 32 bits, named through the bit-field name tables
};

enum class EQGameplayContextOperation : uint8
{
    None,
    Equal,
    NotEqual,
    Greater,
    GreaterOrEqual,
    Smaller,
    SmallerOrEqual,
    BitwiseAnd,  // every bit of the operand is set in the value
};

class QGameplayContextValue
{
public:
    QGameplayContextValue() = default;

    // ---- construction ----------------------------------------------------------------------
    static QGameplayContextValue MakeNumber(float value, FName mainSpecifier, FName additionalSpecifier1 = NAME_None,
                                            FName additionalSpecifier2 = NAME_None, UObject* roleObject = nullptr);
    static QGameplayContextValue MakeName(FName value, FName mainSpecifier, FName additionalSpecifier1 = NAME_None,
                                          FName additionalSpecifier2 = NAME_None, UObject* roleObject = nullptr);
    static QGameplayContextValue MakeBitField(uint32 value, FName mainSpecifier, FName additionalSpecifier1 = NAME_None,
                                              FName additionalSpecifier2 = NAME_None, UObject* roleObject = nullptr);

    // ---- key -------------------------------------------------------------------------------
    FName GetMainSpecifier() const { return m_mainSpecifier; }
    FName GetAdditionalSpecifier1() const { return m_additionalSpecifier1; }
    FName GetAdditionalSpecifier2() const { return m_additionalSpecifier2; }
    // 0 for a value without main specifier, else 1 plus the additional specifiers that are set.
    int32 GetSpecifierCount() const;
    // Same main and additional specifiers (the role object is not part of the key).
    bool HasSameKey(const QGameplayContextValue& other) const;
    bool HasKey(FName mainSpecifier, FName additionalSpecifier1, FName additionalSpecifier2) const;

    // ---- value -----------------------------------------------------------------------------
    EQGameplayContextValueType GetValueType() const { return m_valueType; }
    float GetNumberValue() const { return m_numberValue; }
    FName GetNameValue() const { return m_nameValue; }
    uint32 GetBitFieldValue() const { return m_bitFieldValue; }
    UObject* GetRoleObject() const { return m_roleObject.Get(); }
    void SetRoleObject(UObject* roleObject) { m_roleObject = roleObject; }
    // Replaces type and value; the key stays.
    void SetNumberValue(float value);
    void SetNameValue(FName value);
    void SetBitFieldValue(uint32 value);

    // ---- comparison ------------------------------------------------------------------------
    // Whether values of the type support the operation: numbers all but BitwiseAnd; names Equal and
    // NotEqual; bit fields Equal, NotEqual and BitwiseAnd.
    static bool IsOperationSupported(EQGameplayContextValueType type, EQGameplayContextOperation op);
    // "this <op> operand". False when the keys differ, the types differ, or the type does not support
    // the operation.
    bool Compare(EQGameplayContextOperation op, const QGameplayContextValue& operand) const;

    // ---- text ------------------------------------------------------------------------------
    // "Health&Target = 50.0 (Number)"; a bit field shows its bits by name when its main specifier
    // names a bit-field table, and a role object its name in brackets.
    FString ToString() const;
    // The key as written in conditions: "Main", "Main&Spec1", "Main&Spec1&Spec2" ("None" fills a gap).
    FString GetKeyString() const;
    static const char* GetValueTypeName(EQGameplayContextValueType type);
    static const char* GetOperationString(EQGameplayContextOperation op);

    bool operator==(const QGameplayContextValue& other) const;

private:
    FName m_mainSpecifier;
    FName m_additionalSpecifier1;  // the role
    FName m_additionalSpecifier2;  // the sub-key
    TWeakObjectPtr<UObject> m_roleObject;
    EQGameplayContextValueType m_valueType = EQGameplayContextValueType::None;
    float m_numberValue = 0.0f;
    FName m_nameValue;
    uint32 m_bitFieldValue = 0;
};
