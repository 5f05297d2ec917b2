// UQQuestComponent: binds a placed actor to one quest. Scripts query and change that quest for a
// player through it; on the server a player's actor that begins or ends overlapping the owner
// applies the configured actions; on the player's machine a marker mesh shows while the quest is
// active and not completed.
#pragma once

#include "Engine/ActorComponent.h"
#include "Core/Delegates/DelegateHandle.h"

class AQPlayerController;
class UCurveVector;
class UStaticMeshComponent;
enum class EQRewardItemCategory : uint8;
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
    void InitializeComponent() override;
    void DestroyComponent(bool bPromoteChildren = false) override;
    // The marker follows the local player's distance and its curves (client only: ticking is on
    // only while the marker is enabled).
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    // Places the marker again after the world origin moved (a tick step of no time).
    virtual void ApplyWorldOffset(const FVector& offset, bool worldShift);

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
    // The library's GetQuestDetails for m_questId with the owner as calling actor.
    bool GetQuestDetails(AQPlayerController* player, FString& name, FString& task, uint8& scope, uint8& category, uint8& difficulty, uint8& tier,
                         bool& isInProcess, bool& isComplete, bool& isActive, bool& isShared, bool& isAllDependingQuestsCompleted,
                         bool& isAllConditionsMet, bool& isHidden, int32& asp, EQRewardItemCategory& itemCategory, int32& amountCompleted,
                         TArray<FName>& subQuestIds, TArray<FName>& dependOnQuestIds, bool getSubQuests, bool getDependingQuests,
                         bool getAllDependingQuestsCompleted, bool getAllConditionsMet) const;

    // script events
    virtual void OnMarkerVisibilityChanged() {}
    virtual void OnQuestStateChanged(AQPlayerController* ctrl, FName questId, bool isCompletedChanged, bool isActiveChanged, bool isInProcessChanged,
                                     bool isCompletionProgressChanged)
    {
    }

    bool IsMarkerEnabled() const { return (m_flags & MarkerEnabledFlag) != 0; }

    FName m_questId;
    TArray<EQQuestOverlapAction> m_overlapBeginActions;
    TArray<EQQuestOverlapAction> m_overlapEndActions;
    UCurveVector* m_movement = nullptr;
    UCurveVector* m_rotation = nullptr;
    FTransform m_transform = FTransform::Identity;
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
    // Registers the marker mesh with the owner's world once; the radius is squared then.
    bool RegisterMarkerMesh();
    void PlaceMarker(float deltaTime);

    float m_movementTime = 0.0f;
    float m_rotationTime = 0.0f;
    uint8 m_flags = 0;
    bool m_radiusSquared = false;
    bool m_boundOverlaps = false;
    FDelegateHandle m_questChangedHandle;
};
