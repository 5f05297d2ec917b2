// QGameplayContextInformation: the gameplay context of one event, an ordered list of typed values
// that the parties of the event add about themselves (a pawn its health and conditions under its
// role, a weapon its id under the hand that holds it). Attribute queries, feat triggers, loot and
// voice lines evaluate their conditions against it. It is a short-lived value built per event.
#pragma once

#include "GameplayContext/QGameplayContextValue.h"

class QGameplayContextInformation
{
public:
    QGameplayContextInformation() = default;
    // A copy of the first firstCount values of other (all of them when it holds fewer; none for a
    // negative count), so that a base context can be extended per target.
    QGameplayContextInformation(const QGameplayContextInformation& other, int32 firstCount);

    // ---- adding: always appends ----------------------------------------------------------------
    void AddNumberValue(float value, FName name, FName role = NAME_None, UObject* roleObject = nullptr, FName subKey = NAME_None);
    void AddNameValue(FName value, FName name, FName role = NAME_None, UObject* roleObject = nullptr, FName subKey = NAME_None);
    void AddBitFieldValue(uint32 value, FName name, FName role = NAME_None, UObject* roleObject = nullptr, FName subKey = NAME_None);
    void AddValue(const QGameplayContextValue& value);

    // ---- setting: replaces the first value of the same key, else appends --------------------------
    void SetNumberValue(float value, FName name, FName role = NAME_None, UObject* roleObject = nullptr, FName subKey = NAME_None);
    void SetNameValue(FName value, FName name, FName role = NAME_None, UObject* roleObject = nullptr, FName subKey = NAME_None);
    void SetBitFieldValue(uint32 value, FName name, FName role = NAME_None, UObject* roleObject = nullptr, FName subKey = NAME_None);
    // Writes the bits of value selected by mask into the existing bit-field value of the key; the
    // other bits stay. False, changing nothing, when the context holds no bit field of that key.
    bool SetBitFieldValueMasked(uint32 value, uint32 mask, FName name, FName role = NAME_None, FName subKey = NAME_None);

    // ---- reading -------------------------------------------------------------------------------
    // The first value of the key, or null.
    const QGameplayContextValue* FindValue(FName name, FName role = NAME_None, FName subKey = NAME_None) const;
    int32 Num() const { return m_contextValues.Num(); }
    void Reset() { m_contextValues.Reset(); }

    // One line per value, each starting with linePrefix and ending with a line break; the empty text
    // for a null context.
    static FString ToString(const QGameplayContextInformation* context, const FString& linePrefix);
    FString ToString(const FString& linePrefix = FString()) const { return ToString(this, linePrefix); }

    TArray<QGameplayContextValue> m_contextValues;  // in the order they were added

private:
    QGameplayContextValue* FindMutableValue(FName name, FName role, FName subKey);
    void SetValue(const QGameplayContextValue& value);
};
