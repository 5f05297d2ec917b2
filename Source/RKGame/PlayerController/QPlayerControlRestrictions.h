// The control restrictions of a player controller: each kind of player input a game feature can
// block, and per kind the holders (names the features choose) that block it now. A kind stays
// blocked while at least one holder holds it. The server's copy is the truth; the owning client
// keeps its own copy in step through the controller's remote calls.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"

// What a control restriction holds the player back from.
enum EQPlayerControlRestriction : uint8
{
    QCR_Jump,
    QCR_Sprint,
    QCR_Crouch,
    QCR_Fire,
    QCR_Kick,
    QCR_Execution,
    QCR_Aim,
    QCR_Reload,
    QCR_ToggleInventory,
    QCR_ConsumeItem,
    QCR_Interactions,
    QCR_Movement,
    QCR_IngameMenu,
    QCR_CarryObject,
    QCR_Look,
    QCR_Communicate,
    QCR_Climb,
    QCR_MAX,
};
DECLARE_ENUM(EQPlayerControlRestriction)

// Raised with the restriction when its first holder arrives or its last one leaves.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FNotifyControlRestiction, EQPlayerControlRestriction, restriction);

// One restriction's holders on one machine.
struct FQPlayerControlRestrictions
{
    DECLARE_STRUCT(FQPlayerControlRestrictions)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<FName> m_restrictionIDs;  // the holders, in the order they came; each at most once
    bool m_isRestricted = false;     // exactly when m_restrictionIDs is not empty
    // Who placed a holder, where that decides who may remove it:
    TArray<FName> m_clientPlacedIDs;  // server: holders the owning client's calls placed (it may clear only these)
    TArray<FName> m_serverPlacedIDs;  // owning client: holders the server placed (only the server clears them)
};
