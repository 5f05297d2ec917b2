/*
 * Implements the typed value that serves both as context entry and as condition operand. The Make
 * functions fill in the key and role object, then a setter chooses the type and clears the fields
 * of the other types. Compare is the gate for evaluation: it demands a non-empty matching key,
 * equal types and a supported operation before it looks at the values. The text functions write
 * keys and operators for condition text and a fuller form for logs.
 */
#include "GameplayContext/QGameplayContextValue.h"

#include "CoreUObject/Object.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"

// The condition parser logs its refusals under this category too.
DEFINE_LOG_CATEGORY(LogQGameplayContext);

// ---- construction ---------------------------------------------------------------------------

QGameplayContextValue QGameplayContextValue::MakeNumber(float value, FName mainSpecifier, FName additionalSpecifier1,
                                                        FName additionalSpecifier2, UObject* roleObject)
{
    QGameplayContextValue result;
    result.m_mainSpecifier = mainSpecifier;
    result.m_additionalSpecifier1 = additionalSpecifier1;
    result.m_additionalSpecifier2 = additionalSpecifier2;
    result.m_roleObject = roleObject;
    result.SetNumberValue(value);
    return result;
}

QGameplayContextValue QGameplayContextValue::MakeName(FName value, FName mainSpecifier, FName additionalSpecifier1,
                                                      FName additionalSpecifier2, UObject* roleObject)
{
    // The zero is only a placeholder: MakeNumber fills in key and role object, and the setter
    // below then replaces the type and value.
    QGameplayContextValue result = MakeNumber(0.0f, mainSpecifier, additionalSpecifier1, additionalSpecifier2, roleObject);
    result.SetNameValue(value);
    return result;
}

QGameplayContextValue QGameplayContextValue::MakeBitField(uint32 value, FName mainSpecifier, FName additionalSpecifier1,
                                                          FName additionalSpecifier2, UObject* roleObject)
{
    QGameplayContextValue result = MakeNumber(0.0f, mainSpecifier, additionalSpecifier1, additionalSpecifier2, roleObject);
    result.SetBitFieldValue(value);
    return result;
}

// Each setter resets the fields of the other two types. operator== compares all three fields
// whatever the type is, so a leftover number would make two equal names differ. Key and role
// object are not touched, which lets a stored value be changed in place.
void QGameplayContextValue::SetNumberValue(float value)
{
    m_valueType = EQGameplayContextValueType::Number;
    m_numberValue = value;
    m_nameValue = NAME_None;
    m_bitFieldValue = 0;
}

void QGameplayContextValue::SetNameValue(FName value)
{
    m_valueType = EQGameplayContextValueType::Name;
    m_numberValue = 0.0f;
    m_nameValue = value;
    m_bitFieldValue = 0;
}

void QGameplayContextValue::SetBitFieldValue(uint32 value)
{
    m_valueType = EQGameplayContextValueType::BitField;
    m_numberValue = 0.0f;
    m_nameValue = NAME_None;
    m_bitFieldValue = value;
}

// ---- key ------------------------------------------------------------------------------------

int32 QGameplayContextValue::GetSpecifierCount() const
{
    // Without a main specifier the count is 0 even when additional ones are set. Otherwise gaps
    // are not counted: Health with only a sub-key gives 2.
    if (m_mainSpecifier.IsNone())
    {
        return 0;
    }
    return 1 + (m_additionalSpecifier1.IsNone() ? 0 : 1) + (m_additionalSpecifier2.IsNone() ? 0 : 1);
}

bool QGameplayContextValue::HasKey(FName mainSpecifier, FName additionalSpecifier1, FName additionalSpecifier2) const
{
    // None is compared like any other name, so an unset specifier matches only an unset one.
    return m_mainSpecifier == mainSpecifier && m_additionalSpecifier1 == additionalSpecifier1 && m_additionalSpecifier2 == additionalSpecifier2;
}

bool QGameplayContextValue::HasSameKey(const QGameplayContextValue& other) const
{
    return HasKey(other.m_mainSpecifier, other.m_additionalSpecifier1, other.m_additionalSpecifier2);
}

// ---- comparison -----------------------------------------------------------------------------

bool QGameplayContextValue::IsOperationSupported(EQGameplayContextValueType type, EQGameplayContextOperation op)
{
    switch (type)
    {
    case EQGameplayContextValueType::Number:
        return op != EQGameplayContextOperation::None && op != EQGameplayContextOperation::BitwiseAnd;
    case EQGameplayContextValueType::Name:
        return op == EQGameplayContextOperation::Equal || op == EQGameplayContextOperation::NotEqual;
    case EQGameplayContextValueType::BitField:
        return op == EQGameplayContextOperation::Equal || op == EQGameplayContextOperation::NotEqual ||
               op == EQGameplayContextOperation::BitwiseAnd;
    case EQGameplayContextValueType::None:
        break;
    }
    return false;
}

bool QGameplayContextValue::Compare(EQGameplayContextOperation op, const QGameplayContextValue& operand) const
{
    // Two empty values would have the same key, so the main specifier is tested on its own. These
    // checks come before the operation is applied, hence NotEqual is also false for another key or
    // another type; it does not mean "absent or different".
    if (m_mainSpecifier.IsNone() || !HasSameKey(operand) || m_valueType != operand.m_valueType || !IsOperationSupported(m_valueType, op))
    {
        return false;
    }
    switch (m_valueType)
    {
    case EQGameplayContextValueType::Number:
        switch (op)
        {
        // Numbers are compared exactly, without tolerance: a value one rounding step away from the
        // operand fails Equal and meets NotEqual.
        case EQGameplayContextOperation::Equal: return m_numberValue == operand.m_numberValue;
        case EQGameplayContextOperation::NotEqual: return m_numberValue != operand.m_numberValue;
        case EQGameplayContextOperation::Greater: return m_numberValue > operand.m_numberValue;
        case EQGameplayContextOperation::GreaterOrEqual: return m_numberValue >= operand.m_numberValue;
        case EQGameplayContextOperation::Smaller: return m_numberValue < operand.m_numberValue;
        case EQGameplayContextOperation::SmallerOrEqual: return m_numberValue <= operand.m_numberValue;
        // Not reached for None or BitwiseAnd, since the support check above has already turned
        // them away for numbers.
        default: return false;
        }
    case EQGameplayContextValueType::Name:
        // Only Equal and NotEqual get this far, so the outer comparison flips the result for
        // NotEqual: for Zombie against Soldier it is false == false, which is true.
        return (m_nameValue == operand.m_nameValue) == (op == EQGameplayContextOperation::Equal);
    case EQGameplayContextValueType::BitField:
        if (op == EQGameplayContextOperation::BitwiseAnd)
        {
            // an empty mask asks for nothing and so cannot be met
            return operand.m_bitFieldValue != 0 && (m_bitFieldValue & operand.m_bitFieldValue) == operand.m_bitFieldValue;
        }
        // Equal looks at the whole field, not at single bits: 0011 is not equal to 0001 although
        // that bit is set. BitwiseAnd is the test for a set bit.
        return (m_bitFieldValue == operand.m_bitFieldValue) == (op == EQGameplayContextOperation::Equal);
    case EQGameplayContextValueType::None:
        break;
    }
    return false;
}

bool QGameplayContextValue::operator==(const QGameplayContextValue& other) const
{
    // The role object is left out, so values that differ only in the object they were added for
    // are equal.
    return HasSameKey(other) && m_valueType == other.m_valueType && m_numberValue == other.m_numberValue && m_nameValue == other.m_nameValue &&
           m_bitFieldValue == other.m_bitFieldValue;
}

// ---- text -----------------------------------------------------------------------------------

const char* QGameplayContextValue::GetValueTypeName(EQGameplayContextValueType type)
{
    switch (type)
    {
    case EQGameplayContextValueType::Number: return "Number";
    case EQGameplayContextValueType::Name: return "Name";
    case EQGameplayContextValueType::BitField: return "BitField";
    case EQGameplayContextValueType::None: break;
    }
    return "None";
}

// The same spellings the condition parser reads, so that conditions can be written back as text.
// None gives an empty text.
const char* QGameplayContextValue::GetOperationString(EQGameplayContextOperation op)
{
    switch (op)
    {
    case EQGameplayContextOperation::Equal: return "==";
    case EQGameplayContextOperation::NotEqual: return "!=";
    case EQGameplayContextOperation::Greater: return ">";
    case EQGameplayContextOperation::GreaterOrEqual: return ">=";
    case EQGameplayContextOperation::Smaller: return "<";
    case EQGameplayContextOperation::SmallerOrEqual: return "<=";
    case EQGameplayContextOperation::BitwiseAnd: return "&";
    case EQGameplayContextOperation::None: break;
    }
    return "";
}

FString QGameplayContextValue::GetKeyString() const
{
    FString key = m_mainSpecifier.ToString();
    // The first additional specifier is written even when unset if the second is set: Health with
    // only MainHand becomes "Health&None&MainHand". Skipping it would put the sub-key in the place
    // of the role.
    if (!m_additionalSpecifier1.IsNone() || !m_additionalSpecifier2.IsNone())
    {
        key += "&" + m_additionalSpecifier1.ToString();
    }
    if (!m_additionalSpecifier2.IsNone())
    {
        key += "&" + m_additionalSpecifier2.ToString();
    }
    return key;
}

FString QGameplayContextValue::ToString() const
{
    FString value;
    switch (m_valueType)
    {
    case EQGameplayContextValueType::Number:
        value = FString::SanitizeFloat(m_numberValue);
        break;
    case EQGameplayContextValueType::Name:
        value = m_nameValue.ToString();
        break;
    case EQGameplayContextValueType::BitField:
        // The hexadecimal form comes first and does not depend on a table, so the bits stay
        // readable when the main specifier names none.
        value = FString::Printf("0x%08X", m_bitFieldValue);
        if (const QGameplayContextBitFieldNames* table = QGameplayContextBitFieldNames::Get(m_mainSpecifier))
        {
            value += " " + table->BitsToString(m_bitFieldValue);
        }
        break;
    case EQGameplayContextValueType::None:
        break;
    }
    FString text = FString::Printf("%s = %s (%s)", *GetKeyString(), *value, GetValueTypeName(m_valueType));
    // The reference is weak: once the object is gone, Get gives null and the bracketed name is
    // left out. It is fetched once, so the pointer tested is the one used.
    if (UObject* roleObject = m_roleObject.Get())
    {
        text += FString::Printf(" [%s]", *roleObject->GetName());
    }
    return text;
}
