// Leaving and joining again as played: the real executable as a dedicated server on the sample map
// (cheats allowed) and two headless client processes, each with a save directory of its own. Each
// player takes up a quest through the server; his machine writes his character (name, class, the
// quest's record) to its own save, never the other player's quest. One player leaves and joins again:
// the server applies the character his machine kept, with the same class and level, and restores the
// quest by its rules.
#include "QuestSystem/QQuestIdHash.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Core/Misc/Paths.h"
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace ProfileRejoinProcess
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Bound = 30s;

// The character a client's machine saved in its first slot; false while there is none to read.
bool ReadSavedCharacter(const std::filesystem::path& savedDir, FQPlayerCharacterSaveData& out)
{
    if (!std::filesystem::exists(savedDir / "SaveGames" / "CharacterProfile0.sav")) return false;
    FPaths::SetSavedDirOverride(FString(savedDir.string().c_str()));
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    bool bRead = false;
    profile->LoadFromDisk("CharacterProfile0", [&bRead](bool bSuccess, UQSaveGame*) { bRead = bSuccess; });
    FPaths::SetSavedDirOverride(FString());
    if (bRead) out = profile->m_saveData;
    return bRead;
}

const FQQuestPersistentData* FindRecord(const FQPlayerCharacterSaveData& data, const char* quest)
{
    const uint32 hash = QGetQuestIdHash(FName(quest));
    return data.m_quests.FindByPredicate([hash](const FQQuestPersistentData& r) { return r.m_questIdHash == hash; });
}

// Waits, reading the client's output meanwhile, until its save holds the quest as active.
bool WaitForSavedQuest(FChildProcess& client, const std::filesystem::path& savedDir, const char* quest, FQPlayerCharacterSaveData& out)
{
    const auto deadline = std::chrono::steady_clock::now() + Bound;
    while (std::chrono::steady_clock::now() < deadline)
    {
        const FQQuestPersistentData* record = ReadSavedCharacter(savedDir, out) ? FindRecord(out, quest) : nullptr;
        if (record && record->m_active) return true;
        client.WaitForOutput("(a text no process prints)", 200ms);
    }
    return false;
}

struct FClient
{
    const char* name;
    const char* quest;
    std::filesystem::path saved;  // the machine's save directory
    bool bTakeUpQuest = true;     // false: the player only joins
    FChildProcess process;

    bool Start(int port)
    {
        std::vector<std::string> args = {"127.0.0.1:" + std::to_string(port), "-game", std::string("-Name=") + name, "-NoLogFile"};
        if (bTakeUpQuest) args.push_back(std::string("-ExecCmds=ServerCommand ActivateQuest ") + quest);
        return process.Start(ServerProgramBesideTest(), args, {{"DAV_SAVED_DIR", saved.string()}});
    }
};
}  // namespace ProfileRejoinProcess

TEST(ProfileRejoinProcessTest, APlayersClassNameAndQuestSurviveLeavingAndJoiningAgainWithHisOwnSave)
{
    using namespace ProfileRejoinProcess;
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FChildProcess server;
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile", "-EnableCheats",
                                        "-LogCmds=LogQCharacterProfile Log, LogQQuest Verbose, LogNet Log"}));
    ASSERT_TRUE(server.WaitForOutput("LoadMap(", Bound)) << server.Output();

    const FTempDirectory alphaMachine("dav-rejoin-alpha");
    const FTempDirectory bravoMachine("dav-rejoin-bravo");
    FClient alpha{"Alpha", "QI_FindTheRadio", alphaMachine.Path()};
    FClient bravo{"Bravo", "QI_ReadTheDiary", bravoMachine.Path()};
    for (FClient* client : {&alpha, &bravo})
    {
        ASSERT_TRUE(client->Start(port));
        ASSERT_TRUE(server.WaitForOutput(std::string("Join succeeded: ") + client->name, Bound)) << server.Output() << client->process.Output();
    }

    // each machine keeps its own player's character and quest
    FQPlayerCharacterSaveData alphaSaved;
    FQPlayerCharacterSaveData bravoSaved;
    ASSERT_TRUE(WaitForSavedQuest(alpha.process, alpha.saved, alpha.quest, alphaSaved)) << alpha.process.Output() << server.Output();
    ASSERT_TRUE(WaitForSavedQuest(bravo.process, bravo.saved, bravo.quest, bravoSaved)) << bravo.process.Output() << server.Output();
    EXPECT_EQ(alphaSaved.m_characterName, "Alpha");
    EXPECT_EQ(bravoSaved.m_characterName, "Bravo");
    EXPECT_FALSE(alphaSaved.m_selectedClassName.IsNone());
    EXPECT_EQ(FindRecord(alphaSaved, bravo.quest), nullptr) << "the other player's quest";
    EXPECT_EQ(FindRecord(bravoSaved, alpha.quest), nullptr) << "the other player's quest";
    const std::string alphaClass = alphaSaved.m_selectedClassName.ToString().GetStd();
    const std::string applied = "UQPlayerCharacterPersistenceComponent::ApplyProfile: Alpha as " + alphaClass + ", level " + std::to_string(alphaSaved.m_level);
    EXPECT_EQ(server.CountInOutput(applied + ", 0 quest records"), 1u) << server.Output();

    // Alpha leaves; Bravo plays on
    ASSERT_TRUE(alpha.process.Signal(SIGINT));
    ASSERT_TRUE(alpha.process.WaitForExit(Bound).has_value()) << alpha.process.Output();
    ASSERT_TRUE(server.WaitForOutput("closed by the other side", Bound)) << server.Output();
    FQPlayerCharacterSaveData afterLeaving;
    ASSERT_TRUE(ReadSavedCharacter(alpha.saved, afterLeaving));
    ASSERT_NE(FindRecord(afterLeaving, alpha.quest), nullptr);

    // and joins again from the same machine: the server has his character back, field by field
    FClient alphaAgain{"Alpha", "QI_FindTheRadio", alphaMachine.Path(), false};
    ASSERT_TRUE(alphaAgain.Start(port));
    ASSERT_TRUE(server.WaitForOutputCount("Join succeeded: Alpha", 2, Bound)) << server.Output() << alphaAgain.process.Output();
    const std::string reapplied = applied + ", " + std::to_string(afterLeaving.m_quests.Num()) + " quest records";
    ASSERT_TRUE(server.WaitForOutput(reapplied, Bound)) << server.Output();
    const std::regex restored(std::string(R"(Restored quest )") + alpha.quest + R"( of \S+ from its profile: active 1 )");
    const auto deadline = std::chrono::steady_clock::now() + Bound;
    while (!std::regex_search(server.Output(), restored) && std::chrono::steady_clock::now() < deadline)
        server.WaitForOutput("(a text no process prints)", 200ms);
    EXPECT_TRUE(std::regex_search(server.Output(), restored)) << server.Output();
    EXPECT_TRUE(bravo.process.IsRunning()) << bravo.process.Output();
}
