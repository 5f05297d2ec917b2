// UQQuestComponent: binds a placed actor to one quest. Scripts query and change that quest for a
// player through it; on the server a player's actor that begins or ends overlapping the owner
// applies the configured actions; on the player's machine a marker mesh shows while the quest is
// active and not completed.
#pragma once

#include "Engine/ActorComponent.h"
#include "Core/Delegates/DelegateHandle.h"

class AQPlayerController;
class UStaticMeshComponent;
struct FQS_QuestItem;
struct FQQuestStateChanges;

enum EQQuestOverlapAction : uint8
{
    QQOA_Activate = 0,
    QQOA_Deactivate = 1,
    QQOA_Complete = 2,
    QQOA_Incomplete = 3,
    QQOA_Undiscover = 4,
    QQOA_Discover = 5,
};
DECLARE_ENUM(EQQuestOverlapAction)

class UQQuestComponent : public UActorComponent
{
    DECLARE_CLASS(UQQuestComponent, UActorComponent)

public:
    explicit UQQuestComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnRegister() override;
    void OnUnregister() override;

    virtual void OnOwnerBeginOverlap(AActor* other);
    virtual void OnOwnerEndOverlap(AActor* other);
    virtual void OnChangedQuest(AQPlayerController* player, FQS_QuestItem* quest, const FQQuestStateChanges& stateChanges);

    float GetDistanceToPlayer(AQPlayerController* player) const;
    void GetMarkerVisibility(bool& isVisible) const;
    void GetMarkerVisibilityRange(float& range) const;
    bool SetMarkerVisibility(bool visible);
    // Stores the range squared; 0 or less turns the distance check off.
    void SetMarkerVisibilityRange(float range);
    void SetQuestItemId(FName questItemId);
    void IsQuestItemIdValid(bool& isValid) const;
    // Not completed, its linked quests completed and its conditions fulfilled; false with a warning
    // for a missing player, quest state or item.
    void IsQuestCompletable(AQPlayerController* player, bool& isCompletable) const;
    bool SetQuestActive(AQPlayerController* player, bool isActive);
    bool SetQuestCompleted(AQPlayerController* player, bool isCompleted);
    bool SetQuestInProcess(AQPlayerController* player, bool isInProcess);
    bool IsMarkerEnabled() const { return (m_flags & MarkerEnabledFlag) != 0; }

    FName m_questId;
    TArray<EQQuestOverlapAction> m_overlapBeginActions;
    TArray<EQQuestOverlapAction> m_overlapEndActions;
    UStaticMeshComponent* m_markerMesh = nullptr;
    float m_visibilityRadius = 0.0f;  // squared once the component registered
    bool m_autoVisibility = true;

private:
    static constexpr uint8 MarkerEnabledFlag = 1;
    void HandleOwnerBeginOverlap(AActor* overlapped, AActor* other) { OnOwnerBeginOverlap(other); }
    void HandleOwnerEndOverlap(AActor* overlapped, AActor* other) { OnOwnerEndOverlap(other); }
    void ApplyOverlapActions(AActor* other, const TArray<EQQuestOverlapAction>& actions);
    void SetMarkerState(bool completed, bool active);
    bool HasMarkerMesh() const;

    uint8 m_flags = 0;
    bool m_radiusSquared = false;
    bool m_boundOverlaps = false;
    FDelegateHandle m_questChangedHandle;
};
