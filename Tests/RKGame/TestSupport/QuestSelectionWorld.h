// FQuestSelectionWorld: a dedicated-server world without network for the dynamic quest selection's
// measurements and pure tests: player controllers (with a player state and a pawn when asked; the
// pawn is set on the controller in place of a possession), a collection of group quests (groups
// "group_sel_<g>" of quests "QI_Sel_<g>_<q>", every one active for its group) and one selector per
// group, spread over a square. Header only: the benchmarks use it too.
#pragma once

#include "Actor/QDynamicQuestSelectorActor.h"
#include "Core/Misc/CommandLine.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestGroup.h"

// The constructor builds everything in a fixed order: quest nodes, then the world that refers to
// them, then the controllers, and last the selectors with their active quests. Keep one instance
// alive at a time: group names repeat between instances, and the destructor clears all groups.
struct FQuestSelectionWorld
{
    FQuestSelectionWorld(int32 players, int32 groups, int32 questsPerGroup, bool withPawns)
    {
        FCommandLine::Set("");
        collection = NewObject<UQQuestCollection>(GetTransientPackage(), UQQuestCollection::StaticClass(), FName("QC_SelectionWorld"));
        // Rooted until the destructor. The definition hangs on the collection and the nodes on the
        // definition, so this one root stands for the whole quest tree.
        collection->AddToRoot();
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(collection, UQQuestDefinition::StaticClass(), FName("QD_SelectionWorld"));
        collection->m_QuestDefinitions.Add(definition);
        for (int32 g = 0; g < groups; ++g)
        {
            for (int32 q = 0; q < questsPerGroup; ++q)
            {
                UQQuestNodeItem* node = NewObject<UQQuestNodeItem>(definition);
                // One definition holds the nodes of all groups: 2 groups of 3 quests make 6 nodes,
                // from QI_Sel_0_0 to QI_Sel_1_2.
                node->Id = QuestId(g, q);
                node->scope = EQQuestItemScope::QQIS_Group;
                node->m_groupName = GroupId(g);
                definition->GraphNodes.Add(node);
            }
        }
        world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/QuestSelectionMap", AQWorldSettings::StaticClass());
        world->SetNetMode(NM_DedicatedServer);
        // The cast relies on the settings class passed to CreateWorld above. The collection is set
        // before the actors are initialized and play begins, so it is already there for whatever
        // reads it then.
        Cast<AQWorldSettings>(world->GetWorldSettings(false, false))->m_levelQuestCollection = collection;
        FURL url(nullptr, "/Game/Bench/QuestSelectionMap", TRAVEL_Absolute);
        world->InitializeActorsForPlay(url);
        world->BeginPlay();
        gameState = world->SpawnActor<AQGameReplicationInfo>();
        FActorSpawnParameters params;
        params.bNoFail = true;
        for (int32 i = 0; i < players; ++i)
        {
            // Eight players to a row, 500 units apart: player 10 stands at (1000, 500).
            const FVector at(static_cast<float>((i % 8) * 500), static_cast<float>((i / 8) * 500), 0.0f);
            AQPlayerController* controller = world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), at, FRotator::ZeroRotator, params);
            if (withPawns)
            {
                // Without pawns the controllers get neither a player state nor a pawn from here.
                controller->PlayerState = world->SpawnActor<APlayerState>(APlayerState::StaticClass(), at, FRotator::ZeroRotator, params);
                controller->SetPawn(world->SpawnActor<APawn>(APawn::StaticClass(), at, FRotator::ZeroRotator, params));
            }
            controllers.Add(controller);
        }
        for (int32 g = 0; g < groups; ++g)
        {
            // The same layout with a step of 600, so distances between players and selectors vary:
            // selector 9 is at (600, 600), player 9 at (500, 500), and both grids start at the
            // origin.
            const FVector at(static_cast<float>((g % 8) * 600), static_cast<float>((g / 8) * 600), 0.0f);
            AQDynamicQuestSelectorActor* selector =
                world->SpawnActor<AQDynamicQuestSelectorActor>(AQDynamicQuestSelectorActor::StaticClass(), at, FRotator::ZeroRotator, params);
            // Set once SpawnActor has returned, so code that runs during the spawn does not see
            // the id yet.
            selector->m_questGroupId = GroupId(g);
            selectors.Add(selector);
            // no members: the group's own states
            for (int32 q = 0; q < questsPerGroup; ++q) FQQuestGroup::SetQuestGroupActive(GroupId(g), QuestId(g, q), true, world);
        }
    }
    ~FQuestSelectionWorld()
    {
        // The world goes while its quests are still rooted. The groups are not part of it and
        // would carry over into the next instance, so they are cleared separately.
        world->DestroyWorld();
        FQQuestGroup::ClearAllGroups();
        collection->RemoveFromRoot();
    }
    // A copy would destroy the same world a second time.
    FQuestSelectionWorld(const FQuestSelectionWorld&) = delete;
    FQuestSelectionWorld& operator=(const FQuestSelectionWorld&) = delete;

    // Nodes, selectors and group states are matched by these names alone, so each place must build
    // them here.
    static FName GroupId(int32 g) { return FName(*FString::Printf("group_sel_%d", g)); }
    static FName QuestId(int32 g, int32 q) { return FName(*FString::Printf("QI_Sel_%d_%d", g, q)); }

    UQQuestCollection* collection = nullptr;
    UWorld* world = nullptr;
    AQGameReplicationInfo* gameState = nullptr;
    // Not owned: these pointers are good only until the world is destroyed.
    TArray<AQPlayerController*> controllers;
    TArray<AQDynamicQuestSelectorActor*> selectors;
};
