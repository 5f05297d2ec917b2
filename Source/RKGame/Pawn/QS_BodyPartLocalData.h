// FQS_BodyPartLocalData: one body part of a pawn as its class configures it (head, an arm, a leg),
// with the state this machine has already reacted to. The pawn's array order decides which part a
// bone belongs to when several could match. Every machine keeps its own copy; what the server
// decides travels in FQS_BodyPartReplicatedData.
#pragma once

#include "Core/Math/Vector.h"
#include "CoreUObject/CoreUObject.h"

class AActor;
class UStaticMesh;

struct FQS_BodyPartLocalData
{
    DECLARE_STRUCT(FQS_BodyPartLocalData)
public:
    static void DeclareReflection(FClassBuilder& c);

    // ---- configured on the pawn class ------------------------------------------------------
    bool m_killPawnOnDismember = false;        // dismembering this part kills a pawn that is not a zombie
    bool m_killPawnOnDismemberZombie = false;  // ... kills a zombie pawn
    FName m_startBone;                         // the part is this bone and every bone below it
    FName m_hitZone;                           // a name of the "HitZones" bit table; "Head" marks the head
    TArray<FName> m_extentedBodyZoneBones;     // further bones that count as this part
    FName m_attachSocket;                      // where a severed part is attached or spawned
    float m_healthDismemberThreshold = 0.0f;   // starting health; dismembered at 0
    float m_healthBreakThreshold = 0.0f;       // breaks at or below this health
    TSubclassOf<AActor> m_spawnableBodyPartBP; // the severed body-part actor class
    UStaticMesh* m_stumpMesh = nullptr;
    UStaticMesh* m_stumpMeshFat = nullptr;       // for fat AI pawns
    UStaticMesh* m_stumpMeshShambler = nullptr;  // for shamblers
    FName m_brokenBoneAttachSocket;
    UStaticMesh* m_brokenBoneMesh = nullptr;
    FVector m_additionalMomentum = FVector::ZeroVector;  // handed to the break and dismember events
    bool m_neededForWalking = false;           // losing the part puts the pawn down
    bool m_neededForAttackingLeft = false;     // losing the part ends left-arm attacks
    bool m_neededForAttackingRight = false;    // ... right-arm attacks

    // ---- this machine's state (transient) --------------------------------------------------
    bool m_isBodyPartDismembered = false;
    bool m_isBodyPartBroken = false;
    float m_healthAcknowledged = 0.0f;  // the part health this machine has reacted to
};
