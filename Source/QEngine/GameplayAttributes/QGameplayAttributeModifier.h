// QGameplayAttributeModifier: one change to a gameplay attribute, built from construction text in
// data tables, feats and cheats, and applied only while its conditions hold in the queried context.
//
// Grammar, white space allowed between all parts, the letters AM in any case, the closing
// parenthesis optional:
//     AM( Attribute Sign Number [% | %%] [ '|' CC(...) CC(...) ... ] )
//   Sign + or -: Number is added (absolute), "%" makes it a percentage of the primary pool, "%%" of
//   the secondary pool (whose percentages multiply each other);
//   Sign *: Number scales the result (a factor, no percent sign).
// Numbers are plain decimals ("10", "-2.5") of at most MaxMagnitude.
#pragma once

#include "GameplayContext/QGameplayContextCondition.h"

class QGameplayContextInformation;

enum class EQGameplayAttributeModifierType : uint8
{
    None,
    Absolute,             // added to the value
    PrimaryPercentage,    // pool 1: percentages are summed
    SecondaryPercentage,  // pool 2: each multiplies by (1 + value / 100)
    Scale,                // multiplies like the secondary pool, by the value itself
};

class QGameplayAttributeModifier
{
public:
    static constexpr float MaxMagnitude = 1.0e9f;  // beyond this a number is a content error, not a bonus

    QGameplayAttributeModifier() = default;

    // Parses text into outModifier. On failure logs the reason under LogQGameplayAttribute, leaves
    // outModifier empty (type None) and returns false.
    static bool GenerateFromConstructionString(QGameplayAttributeModifier& outModifier, const FString& text);

    // Whether it applies in the context: active, with every condition met (no condition: always;
    // with conditions and a null context: never).
    bool AppliesInContext(const QGameplayContextInformation* context) const;
    // The value times the stack count, as the queries use it.
    float GetStackedValue() const { return m_value * static_cast<float>(m_stackCount); }

    bool IsValid() const { return m_type != EQGameplayAttributeModifierType::None; }
    // "Damage -10% | CC(EnemyType==Human)": the modifier as construction text inside AM( ).
    FString ToString() const;
    static const char* GetTypeName(EQGameplayAttributeModifierType type);

    // ---- what the text says -----------------------------------------------------------------
    FName m_attributeName;
    EQGameplayAttributeModifierType m_type = EQGameplayAttributeModifierType::None;
    float m_value = 0.0f;
    TArray<QGameplayContextCondition> m_conditions;

    // ---- what the component keeps with it ---------------------------------------------------
    FString m_constructionString;  // the text it was built from, sent to clients
    int32 m_uniqueID = INDEX_NONE;  // given by the component that holds it
    FName m_nameReferenceKey;      // the owner's key ("Cheat_Modifier_Hero"); removal by key removes all of one owner
    int32 m_debugDisplayFlag = 0;  // the adder's flag, kept for debug displays
    int32 m_stackCount = 1;        // stacked applications; 0 applies nothing
    bool m_isActive = true;
};
