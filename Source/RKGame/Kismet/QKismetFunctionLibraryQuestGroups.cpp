// The script library's quest groups: scripts put players in the server's groups and set group quests.
#include "Kismet/QKismetFunctionLibrary.h"

#include "PlayerController/QPlayerController.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestGroup.h"

bool UQKismetFunctionLibrary::AddPlayerToGroup(FName groupId, AQPlayerController* player, const UObject* callee)
{
    // Tested first so that a wrong group id ends in a warning naming the calling actor, and the
    // group code is not asked to add anyone.
    if (!FQQuestGroup::DoesGroupExist(groupId))
    {
        UE_LOG(LogQQuest, Warning, "UQKismetFunctionLibrary::AddPlayerToGroup. Quest Group <%s> does not exist. Called from Actor: %s", *groupId.ToString(),
               callee ? *callee->GetName() : "None");
        return false;
    }
    // The group exists by now; whether the player gets in is the group's decision, returned as it
    // is.
    return FQQuestGroup::AddPlayerToGroup(groupId, player);
}

bool UQKismetFunctionLibrary::IsPlayerInGroup(FName groupId, AQPlayerController* player)
{
    // No warning for an unknown group here, unlike in AddPlayerToGroup; the result is all the
    // caller learns.
    return FQQuestGroup::IsPlayerInGroup(groupId, player);
}

void UQKismetFunctionLibrary::RemoveAllPlayersFromGroup(FName groupId)
{
    FQQuestGroup::RemoveAllPlayersFromGroup(groupId);
}

void UQKismetFunctionLibrary::RemoveGroup(FName groupId)
{
    FQQuestGroup::RemoveGroup(groupId);
}

void UQKismetFunctionLibrary::RemovePlayerFromAllGroups(AQPlayerController* player)
{
    FQQuestGroup::RemovePlayerFromAllGroups(player);
}

bool UQKismetFunctionLibrary::RemovePlayerFromGroup(FName groupId, AQPlayerController* player)
{
    return FQQuestGroup::RemovePlayerFromGroup(groupId, player);
}

bool UQKismetFunctionLibrary::SetQuestGroupActive(FName groupId, FName questId, bool active, const UObject* callee)
{
    // The callee is handed on, since this call neither tests the group nor logs by itself.
    return FQQuestGroup::SetQuestGroupActive(groupId, questId, active, callee);
}

bool UQKismetFunctionLibrary::SetQuestGroupComplete(FName groupId, FName questId, bool completed, const UObject* callee)
{
    return FQQuestGroup::SetQuestGroupComplete(groupId, questId, completed, callee);
}

bool UQKismetFunctionLibrary::SetQuestGroupInProcess(FName groupId, FName questId, bool inProcess, const UObject* callee)
{
    return false;
}

int32 UQKismetFunctionLibrary::GetGroupMembers(FName groupId, bool fill, TArray<AQPlayerController*>& r_members)
{
    // With fill false a null list is passed, so r_members keeps its content and only the count
    // comes back. A script that just needs the number can leave fill off.
    return static_cast<int32>(FQQuestGroup::GetGroupMembers(groupId, fill ? &r_members : nullptr));
}
