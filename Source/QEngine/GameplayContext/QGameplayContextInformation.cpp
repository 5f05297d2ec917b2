/*
 * Keeps the values of a context in one ordered array, which conditions walk directly. The typed
 * adders and setters build a value through the Make functions and pass it to AddValue or SetValue.
 * Adding may leave several values under one key; setting and finding then act on the first of
 * them, so the order of adding matters.
 */
#include "GameplayContext/QGameplayContextInformation.h"

#include "Core/Math/UnrealMathUtility.h"

QGameplayContextInformation::QGameplayContextInformation(const QGameplayContextInformation& other, int32 firstCount)
{
    // The clamp keeps every index below within other: with three values held, 5 copies three and
    // -1 copies none.
    const int32 count = FMath::Clamp(firstCount, 0, other.m_contextValues.Num());
    m_contextValues.Reserve(count);
    for (int32 i = 0; i < count; ++i)
    {
        m_contextValues.Add(other.m_contextValues[i]);
    }
}

// ---- adding ---------------------------------------------------------------------------------

void QGameplayContextInformation::AddValue(const QGameplayContextValue& value) { m_contextValues.Add(value); }

// The role becomes the first additional specifier and the sub-key the second. The role object
// comes before the sub-key here but last in the Make functions, so keep the order in mind when
// passing arguments on.
void QGameplayContextInformation::AddNumberValue(float value, FName name, FName role, UObject* roleObject, FName subKey)
{
    AddValue(QGameplayContextValue::MakeNumber(value, name, role, subKey, roleObject));
}

void QGameplayContextInformation::AddNameValue(FName value, FName name, FName role, UObject* roleObject, FName subKey)
{
    AddValue(QGameplayContextValue::MakeName(value, name, role, subKey, roleObject));
}

void QGameplayContextInformation::AddBitFieldValue(uint32 value, FName name, FName role, UObject* roleObject, FName subKey)
{
    AddValue(QGameplayContextValue::MakeBitField(value, name, role, subKey, roleObject));
}

// ---- setting --------------------------------------------------------------------------------

void QGameplayContextInformation::SetValue(const QGameplayContextValue& value)
{
    // The match ignores value type and role object, and the whole value is overwritten in place.
    // Setting a name over a number therefore changes the type, and leaving out the role object
    // clears the stored one. Later duplicates of the key stay as they are.
    for (QGameplayContextValue& existing : m_contextValues)
    {
        if (existing.HasSameKey(value))
        {
            existing = value;
            return;
        }
    }
    m_contextValues.Add(value);
}

void QGameplayContextInformation::SetNumberValue(float value, FName name, FName role, UObject* roleObject, FName subKey)
{
    SetValue(QGameplayContextValue::MakeNumber(value, name, role, subKey, roleObject));
}

void QGameplayContextInformation::SetNameValue(FName value, FName name, FName role, UObject* roleObject, FName subKey)
{
    SetValue(QGameplayContextValue::MakeName(value, name, role, subKey, roleObject));
}

void QGameplayContextInformation::SetBitFieldValue(uint32 value, FName name, FName role, UObject* roleObject, FName subKey)
{
    SetValue(QGameplayContextValue::MakeBitField(value, name, role, subKey, roleObject));
}

bool QGameplayContextInformation::SetBitFieldValueMasked(uint32 value, uint32 mask, FName name, FName role, FName subKey)
{
    for (QGameplayContextValue& existing : m_contextValues)
    {
        // A value of the same key but another type is passed over and the search goes on.
        if (existing.HasKey(name, role, subKey) && existing.GetValueType() == EQGameplayContextValueType::BitField)
        {
            // With stored bits 1100, mask 0110 and value 0011, the kept part is 1000 and the
            // written part 0010, giving 1010. Key and role object stay.
            existing.SetBitFieldValue((existing.GetBitFieldValue() & ~mask) | (value & mask));
            return true;
        }
    }
    return false;
}

// ---- reading --------------------------------------------------------------------------------

const QGameplayContextValue* QGameplayContextInformation::FindValue(FName name, FName role, FName subKey) const
{
    // All three names must match exactly, so a role left as None finds only a value without a
    // role. The pointer leads into the array: do not keep it across calls that add values or reset
    // the context.
    return m_contextValues.FindByPredicate([&](const QGameplayContextValue& value) { return value.HasKey(name, role, subKey); });
}

FString QGameplayContextInformation::ToString(const QGameplayContextInformation* context, const FString& linePrefix)
{
    FString text;
    if (!context)
    {
        return text;
    }
    for (const QGameplayContextValue& value : context->m_contextValues)
    {
        text += linePrefix + value.ToString() + "\n";
    }
    return text;
}
