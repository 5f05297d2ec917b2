// FQLootDefinition: what one player gets at one loot position: the actor that stands for it in the
// world (usually a pickup class) and the item record it hands out. The default definition is the empty
// one, the answer "no loot here": no loot actor, nothing to spawn. Definitions are per player; the
// loot manager keeps each player's at each position.
#pragma once

#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/SubclassOf.h"
#include "Inventory/QInvItemRepData.h"

class AActor;
class UPackageMap;
class FReferenceCollector;
struct FQLootEvaluationLog;

struct FQLootDefinition
{
    DECLARE_STRUCT(FQLootDefinition)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The one shared empty definition.
    static const FQLootDefinition& Empty();

    // An actor class becomes the loot actor; a pickup's own item class becomes the item setup's (an
    // error when the pickup names none). An item class becomes the item setup's class. No class
    // clears the loot actor; any other class changes nothing.
    void SetLootActorAsset(UClass* cls);

    // On the wire: the loot actor class and, only with one, the availability (four bytes) and the item
    // setup in its own form. Returns whether both resolved. The evaluation log never travels.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);
    // The loot actor class is null or a live object, and so are the item setup's classes.
    bool CheckIntegrity() const;
    // Reports the loot actor class and the item setup's classes to the collector (for holders that
    // keep definitions outside reflected members).
    void AddReferencedObjects(FReferenceCollector& collector, const UObject* referencer);

    FQInvItemRepData m_lootItemSetup;
    bool m_isLootAvailable = true;  // the player may take this loot now
    // The log of the evaluation that made it; copies share it. Stays on the server.
    TSharedPtr<FQLootEvaluationLog> m_evaluationLog;
    TSubclassOf<AActor> m_lootActor;  // null: nothing to spawn
};
