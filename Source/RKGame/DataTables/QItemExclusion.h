// FQItemExclusion: one parsed exclude condition of an item-pool row ("PlayerClass!=Speeder",
// "ItemCarried(Pistol)"): the item is ruled out when the condition holds. The token text is kept for
// the evaluator's messages.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum class EQItemExclusionType : int32
{
    None = 0,  // never stored
    PlayerClass = 1,
    LevelName = 2,
    Demo = 3,
    Theme = 4,
    ItemCarried = 5,
    PreviousItem = 6,  // any other property name: a property of the previously chosen item
};

enum class EQItemExclusionOperator : int32
{
    None = 0,
    Equal = 1,     // "="
    NotEqual = 2,  // "!="
    Call = 3,      // "(" ... ")"
};

struct FQItemExclusion
{
    DECLARE_STRUCT(FQItemExclusion)
public:
    bool operator==(const FQItemExclusion& other) const = default;

    EQItemExclusionType m_exclusionType = EQItemExclusionType::None;
    EQItemExclusionOperator m_operator = EQItemExclusionOperator::None;
    FName m_value;             // the right-hand side
    FName m_previousItemName;  // PreviousItem only: the key of the earlier result; None otherwise
    FString m_condition;       // the token exactly as written
};
