// QGameplayContextCondition: one condition on a gameplay context, parsed once from construction text
// in data tables ("CC(Health>=10.0)", "CC(EnemyType==Zombie)", "CC(PawnConditions &Attacker & IsZombie)")
// and evaluated per event. The condition holds its operand as a context value, so its key (the value
// name and up to two specifiers) and its type come with it.
//
// Grammar, white space allowed between all parts, the letters CC in any case, both the CC and the
// parentheses optional:
//     CC( Name [& Specifier1 [& Specifier2]] Op Operand )   Op: == != > >= < <=
//     CC( Name [& Specifier1 [& Specifier2]] & BitName )    every bit of BitName set
// A Name that names a bit-field table (PawnConditions, HitZones, ...) makes a bit-field condition whose
// operand is a bit name of that table; otherwise a numeric operand makes a number condition and any
// other a name condition (== and != only).
#pragma once

#include "GameplayContext/QGameplayContextValue.h"

class QGameplayContextInformation;

class QGameplayContextCondition
{
public:
    QGameplayContextCondition() = default;

    // Parses text into outCondition. On failure logs the reason under LogQGameplayContext, resets
    // outCondition to an empty condition (never met) and returns false.
    static bool GenerateFromConstructionString(QGameplayContextCondition& outCondition, const FString& text);

    // ---- evaluation --------------------------------------------------------------------------
    bool IsSatisfiedBy(const QGameplayContextValue& value) const;
    // Met by at least one of the values.
    bool IsSatisfiedBy(const TArray<QGameplayContextValue>& values) const;
    // Met by at least one value of the context; never by a null context.
    bool IsSatisfiedBy(const QGameplayContextInformation* context) const;

    bool IsValid() const { return m_operation != EQGameplayContextOperation::None; }
    EQGameplayContextOperation GetOperation() const { return m_operation; }
    const QGameplayContextValue& GetOperand() const { return m_operand; }
    EQGameplayContextValueType GetValueType() const { return m_operand.GetValueType(); }

    // The condition as construction text without the CC( ): value name with specifiers, operator and
    // operand, such as "Health&Owner>=10.0" or "PawnConditions&Attacker&IsZombie".
    FString ToString() const;

    bool operator==(const QGameplayContextCondition& other) const
    {
        return m_operation == other.m_operation && m_operand == other.m_operand;
    }

    EQGameplayContextOperation m_operation = EQGameplayContextOperation::None;
    QGameplayContextValue m_operand;  // key, type and value compared against
};

class QGameplayContextConditionContainer
{
public:
    // True when every condition is met by at least one value of the context; an empty list is
    // always met, a null context fails every non-empty list.
    static bool AreConditionsSatisfied(const TArray<QGameplayContextCondition>& conditions, const QGameplayContextInformation* context);
};
