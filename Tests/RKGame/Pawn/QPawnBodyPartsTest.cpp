// Body parts over the loopback co-op game: which part a bone belongs to, what hits do to parts
// (damage, break once, dismember, down, arms), the experience for it, the explicit dismemberment,
// and the multicast that brings every change to the clients, late joiners included.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Components/QActorLevelComponentStatic.h"
#include "Components/SkeletalMeshComponent.h"

// Hits a test pawn on chosen bones and reads back what became of its body parts. Two arrays share
// one index per part: the local data holds the setup and the broken and dismembered flags, the
// replicated data holds health and the last hit. A bone is first resolved to a part, the hit then
// lowers that part's health, and the damage type and the health left decide between damage, break
// and dismemberment. The pawn writes each outcome to m_events in order, and the client test
// compares that list between server and clients.
class QPawnBodyPartsTest : public FPawnDamageNetTest
{
protected:
    // Needs a server with at least one client, as the hit is credited to that client's controller
    // and pawn. Tests on a server without clients call TakeDamage with null for both.
    void Hit(AQTestDamagePawn* victim, const char* bone, UClass* type, float damage, int32 client = 0)
    {
        victim->TakeDamage(damage, PointHit(damage, FName(bone), type), ServerPlayer(client), ServerPawn(client));
    }
    // Builds a list to compare with m_events, where order and number count too. An entry names the
    // part by its start bone, and a "Damaged" entry ends with the health left: a hit on Hand_L is
    // logged under UpperArm_L.
    static TArray<FString> Events(std::initializer_list<const char*> events)
    {
        TArray<FString> out;
        for (const char* event : events) out.Add(FString(event));
        return out;
    }
};

TEST_F(QPawnBodyPartsTest, ABoneBelongsToTheFirstPartThatClaimsIt)
{
    StartServer(0);
    AQTestDamagePawn* pawn = SpawnVictim();
    struct FCase
    {
        const char* Bone;
        int32 Part;
        bool Extended;
    };
    // Part -1 means that no part claims the bone. Foot_L hangs below Thigh_L, yet part 1 claims it
    // through its extended zone before the leg, part 2, gets its turn.
    const FCase cases[] = {
        {"Head", 0, false},        {"Hand_L", 1, false}, {"UpperArm_L", 1, false}, {"Foot_L", 1, true},  // the arm's extended zone wins
        {"Thigh_L", 2, false},     {"Neck", 3, false},   {"Spine", -1, false},     {"NoSuchBone", -1, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Bone);
        // Starts as the opposite of the expected value, so the check fails if the call leaves it
        // unwritten, also when it returns -1.
        bool bExtended = !c.Extended;
        EXPECT_EQ(pawn->GetBodyPartData(FName(c.Bone), bExtended), c.Part);
        EXPECT_EQ(bExtended, c.Extended);
    }
    // a part without start bone or socket is skipped with an error
    pawn->m_bodyPartsLocalData[0].m_attachSocket = NAME_None;
    bool bExtended = false;
    // Part 0 has lost just its socket and still has its start bone; that is enough to skip it. The
    // search goes on to the later parts instead of giving up.
    EXPECT_EQ(pawn->GetBodyPartData(FName("Head"), bExtended), 3);  // the neck part covers the head below it
    EXPECT_TRUE(m_log.Contains("AQPawn::GetBodyPartData no m_startBone or m_attachSocket for body part: 0 in pawn: " + pawn->GetName(), "LogQBodyParts",
                               ELogVerbosity::Error));
}

TEST_F(QPawnBodyPartsTest, HitsDamageBreakAndDismemberParts)
{
    StartServer(1);
    UClass* cut = UQTestCutDamageType::StaticClass();
    UClass* headCut = UQTestHeadCutDamageType::StaticClass();
    UClass* breaker = UQTestBreakDamageType::StaticClass();
    UClass* blunt = UQTestBluntDamageType::StaticClass();
    struct FHit
    {
        const char* Bone;
        UClass* Type;
        float Damage;
    };
    struct FCase
    {
        const char* Name;
        std::vector<FHit> Hits;
        // The exact events in order. An empty list means the hit did not touch the part at all,
        // not even its health.
        TArray<FString> Events;
        bool Down;
        // Expected answer of CanAttackWithLeftArm. A broken arm is lost for attacks just like a
        // dismembered one.
        bool LeftArm;
    };
    // The arm starts at 40 and breaks at 20, the leg starts at 60, the head at 50. So 40 - 10 = 30
    // only damages, 40 - 25 = 15 breaks, and 5 more leaves 10 without a second break. The broken
    // arm at 15 cut by 20 ends below 0 and comes off. The leg goes from 60 straight to 0 and logs
    // no break on the way.
    const FCase cases[] = {
        {"a type that cuts only heads leaves an arm alone", {{"Hand_L", headCut, 50.0f}}, {}, false, true},
        {"a type that cuts nothing leaves parts alone", {{"Hand_L", blunt, 50.0f}}, {}, false, true},
        {"a hit above the break threshold only damages", {{"Hand_L", breaker, 10.0f}}, Events({"Damaged UpperArm_L 30"}), false, true},
        {"a part breaks once; the next hit only damages", {{"Hand_L", breaker, 25.0f}, {"Hand_L", breaker, 5.0f}},
         Events({"Broken UpperArm_L", "Damaged UpperArm_L 10"}), false, false},
        {"a leg cut from full to 0 is dismembered without breaking and puts the pawn down", {{"Thigh_L", cut, 60.0f}},
         Events({"Dismembered Thigh_L"}), true, true},
        {"a broken arm cut below 0 is dismembered", {{"Hand_L", breaker, 25.0f}, {"UpperArm_L", cut, 20.0f}},
         Events({"Broken UpperArm_L", "Dismembered UpperArm_L"}), false, false},
        {"a dismembered part takes nothing more", {{"Hand_L", cut, 40.0f}, {"Hand_L", cut, 10.0f}}, Events({"Dismembered UpperArm_L"}), false, false},
        {"a head cannot break", {{"Head", breaker, 40.0f}}, Events({"Damaged Head 10"}), false, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case takes a new pawn because broken and dismembered parts carry over from hit to
        // hit, which the cases with two hits rely on.
        AQTestDamagePawn* pawn = SpawnVictim();
        for (const FHit& hit : c.Hits) Hit(pawn, hit.Bone, hit.Type, hit.Damage);
        EXPECT_EQ(pawn->m_events, c.Events);
        EXPECT_EQ(pawn->IsProne(), c.Down);
        EXPECT_EQ(pawn->CanAttackWithLeftArm(), c.LeftArm);
        // No case hits the right arm, so it must stay usable whatever happens to the other parts.
        EXPECT_TRUE(pawn->CanAttackWithRightArm());
    }
}

TEST_F(QPawnBodyPartsTest, TheLastHitBoneIsTheHitBoneTheNeckOrTheStartBoneOfAnExtendedZone)
{
    StartServer(0);
    AQTestDamagePawn* pawn = SpawnVictim();
    UClass* cut = UQTestCutDamageType::StaticClass();
    const FVector at(500.0f, 0.0f, 150.0f);
    pawn->TakeDamage(10.0f, PointHit(10.0f, FName("Head"), cut, at), nullptr, nullptr);
    pawn->TakeDamage(10.0f, PointHit(10.0f, FName("Neck"), cut, at), nullptr, nullptr);
    // Foot_L counts for the left arm, so this takes part 1 from 40 to 30. The hit on Hand_L then
    // takes it to 20, the value checked below.
    pawn->TakeDamage(10.0f, PointHit(10.0f, FName("Foot_L"), cut, at), nullptr, nullptr);
    pawn->TakeDamage(10.0f, PointHit(10.0f, FName("Hand_L"), UQTestBreakDamageType::StaticClass(), at), nullptr, nullptr);
    EXPECT_EQ(pawn->m_bodyPartsReplicatedData[0].m_lastHitBone, FName("Head"));
    EXPECT_EQ(pawn->m_bodyPartsReplicatedData[3].m_lastHitBone, FName("Neck"));
    // Hand_L lies inside the part and is stored as it is, replacing what the earlier foot hit left
    // there.
    EXPECT_EQ(pawn->m_bodyPartsReplicatedData[1].m_lastHitBone, FName("Hand_L"));
    EXPECT_FLOAT_EQ(pawn->m_bodyPartsReplicatedData[1].m_health, 20.0f);
    EXPECT_EQ(pawn->m_bodyPartsReplicatedData[1].m_lastHitDamageTypeClass.Get(), UQTestBreakDamageType::StaticClass());
    // the momentum is the shot direction times the type's impulse
    EXPECT_TRUE(pawn->m_bodyPartsReplicatedData[1].m_lastHitMomentum.Equals(FVector(8000.0f, 0.0f, 0.0f)));
    // The same part is hit through its extended zone again. The stored bone becomes the start bone
    // UpperArm_L, since Foot_L is not part of the arm, and the momentum follows the cut type's
    // impulse of 10 instead of 8000.
    pawn->TakeDamage(1.0f, PointHit(1.0f, FName("Foot_L"), cut, at), nullptr, nullptr);
    EXPECT_TRUE(pawn->m_bodyPartsReplicatedData[1].m_lastHitMomentum.Equals(FVector(10.0f, 0.0f, 0.0f)));
    EXPECT_EQ(pawn->m_bodyPartsReplicatedData[1].m_lastHitBone, FName("UpperArm_L"));
    // The flags start as the opposite of what the first call should return, so a value left
    // unwritten shows up.
    bool bBroken = false, bDismembered = true, bFound = false;
    float health = 0.0f;
    FName zone;
    pawn->GetBodyPartDetails(FName("UpperArm_L"), bBroken, bDismembered, health, zone, bFound);
    EXPECT_TRUE(bFound);
    EXPECT_TRUE(bBroken);  // the break type took it to its threshold of 20
    EXPECT_FALSE(bDismembered);
    // 40 less 10, 10 and 1. Health exactly at the threshold of 20 already counted as broken.
    EXPECT_FLOAT_EQ(health, 19.0f);
    EXPECT_EQ(zone, FName("LeftArm"));
    // The details are found by a part's start bone. Hand_L belongs to the arm but does not name
    // it, so nothing is found, unlike with GetBodyPartData.
    pawn->GetBodyPartDetails(FName("Hand_L"), bBroken, bDismembered, health, zone, bFound);
    EXPECT_FALSE(bFound);
}

TEST_F(QPawnBodyPartsTest, BreakingOrDismemberingPaysThePlayerWhoHurtThePawnLast)
{
    StartServer(1);
    // The second threshold is far above the 20 points paid here, so the payment does not lift the
    // player's level.
    UseThresholds(MakeThresholds({0, 100000}));
    ServerPawn(0)->m_actorLevelComponent->SetActorLevel(1);
    AQTestDamagePawn* pawn = SpawnVictim();
    pawn->UpdateActorLevel(2, 0, 0);  // level 3 for the player
    ServerGameState()->m_xpLevelScalingFactor = 0.5f;
    const int32 before = ServerState(0)->GetXP();
    // Spine belongs to no part, so this hit breaks and cuts nothing.
    Hit(pawn, "Spine", UQTestBluntDamageType::StaticClass(), 1.0f);  // he is the last to hurt it
    // 40 damage takes the arm from 40 to 0, which dismembers it and pays once.
    Hit(pawn, "Hand_L", UQTestCutDamageType::StaticClass(), 40.0f);
    // 10 x (1 + (3 - 1) x 0.5)
    EXPECT_EQ(ServerState(0)->GetXP() - before, 20);
}

TEST_F(QPawnBodyPartsTest, DismemberBodyPartNeedsATypeThatCanCutThePart)
{
    StartServer(0);
    AQTestDamagePawn* pawn = SpawnVictim();
    // DismemberBodyPart takes a damage type object and not a class, so the class defaults are
    // passed.
    UDamageType* headCut = UQTestHeadCutDamageType::StaticClass()->GetDefaultObject<UDamageType>();
    UDamageType* cut = UQTestCutDamageType::StaticClass()->GetDefaultObject<UDamageType>();
    EXPECT_FALSE(pawn->DismemberBodyPart(FName("UpperArm_L"), headCut));
    EXPECT_TRUE(m_log.Contains("Called AQPawn::DismemberBodyPart with a damage type that is not able to dismember. Thats required for proper replication though.",
                               "LogQBodyParts", ELogVerbosity::Warning));
    // The refused call must leave both arrays as they were: full health in the replicated data, no
    // flag in the local data.
    EXPECT_FLOAT_EQ(pawn->m_bodyPartsReplicatedData[1].m_health, 40.0f);
    EXPECT_FALSE(pawn->m_bodyPartsLocalData[1].m_isBodyPartDismembered);
    EXPECT_FALSE(pawn->DismemberBodyPart(FName("NoSuchBone"), cut));

    EXPECT_TRUE(pawn->DismemberBodyPart(FName("UpperArm_L"), cut));
    EXPECT_TRUE(pawn->m_bodyPartsLocalData[1].m_isBodyPartDismembered);
    EXPECT_EQ(pawn->m_bodyPartsReplicatedData[1].m_health, 0.0f);
    // The damage recorded is the health the part still had, 40, as if one hit had taken all of it.
    EXPECT_FLOAT_EQ(pawn->m_bodyPartsReplicatedData[1].m_lastHitDamageAmount, 40.0f);
    EXPECT_EQ(pawn->m_bodyPartsReplicatedData[1].m_lastHitDamageTypeClass.Get(), UQTestCutDamageType::StaticClass());
    EXPECT_EQ(pawn->m_events, Events({"Dismembered UpperArm_L"}));
    // The call named UpperArm_L; the hand below it has to vanish with it.
    EXPECT_TRUE(pawn->GetMesh()->IsBoneHiddenByName(FName("Hand_L")));
    // once only
    EXPECT_FALSE(pawn->DismemberBodyPart(FName("UpperArm_L"), cut));
    // the head takes a head cutter
    EXPECT_TRUE(pawn->DismemberBodyPart(FName("Head"), headCut));
    EXPECT_TRUE(pawn->IsHeadRemoved());
}

TEST_F(QPawnBodyPartsTest, AMissingStartBoneStopsTheChangeWithAnError)
{
    StartServer(0);
    AQTestDamagePawn* pawn = SpawnVictim();
    // The part can still be found by its new name, because that lookup uses the pawn's own data.
    // It fails later, when the mesh has neither this bone nor the socket.
    pawn->m_bodyPartsLocalData[1].m_startBone = FName("Hand_X");
    pawn->m_bodyPartsLocalData[1].m_attachSocket = FName("Socket_X");
    UDamageType* cut = UQTestCutDamageType::StaticClass()->GetDefaultObject<UDamageType>();
    EXPECT_FALSE(pawn->DismemberBodyPart(FName("Hand_X"), cut));
    EXPECT_TRUE(m_log.Contains("AQPawn::TickBodyParts  socket Socket_X not found in skeletalmesh: SKM_TestDamagePawn  pawn: " + pawn->GetName(), "LogQBodyParts",
                               ELogVerbosity::Error));
    EXPECT_TRUE(m_log.Contains("AQPawn::TickBodyParts could not find bodyPartLocalData.m_startBone: Hand_X in pawn: " + pawn->GetName(), "LogQBodyParts",
                               ELogVerbosity::Error));
    // the part keeps its health
    EXPECT_FLOAT_EQ(pawn->m_bodyPartsReplicatedData[1].m_health, 40.0f);
}

TEST_F(QPawnBodyPartsTest, AnUpdateForUninitialisedPartsIsIgnoredWithItsError)
{
    StartServer(0);
    AQTestDamagePawn* pawn = SpawnVictim();
    pawn->m_bodyPartsInitialized = false;
    FQS_BodyPartReplicatedData record;
    // Health below 0 together with a cutting type would dismember the arm if the record were
    // applied, so a missing guard would show in m_events.
    record.m_health = -5.0f;
    record.m_lastHitDamageTypeClass = UQTestCutDamageType::StaticClass();
    pawn->MulticastUpdateBodyPartsData(1, record);
    EXPECT_TRUE(m_log.Contains("Try to update unitialized body parts data on pawn: " + pawn->GetName() + ". Last hit dmg type class of hit: QTestCutDamageType",
                               "LogQPawn", ELogVerbosity::Error));
    EXPECT_FLOAT_EQ(pawn->m_bodyPartsReplicatedData[1].m_health, 40.0f);
    EXPECT_TRUE(pawn->m_events.IsEmpty());
    // an index outside the parts stores nothing
    pawn->m_bodyPartsInitialized = true;
    // The parts are marked as initialised again, so the index alone has to stop this record.
    pawn->MulticastUpdateBodyPartsData(17, record);
    EXPECT_TRUE(pawn->m_events.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// clients

TEST_F(QPawnBodyPartsTest, EveryChangeReachesTheClientsAndLateJoinersSeeEarlierDamage)
{
    StartServer(2);
    AQTestDamagePawn* pawn = SpawnVictim();
    // Both clients must have the pawn before the hits, so that they get the changes as they happen
    // and not with the pawn's first state.
    TickFrames(3);
    Hit(pawn, "Hand_L", UQTestBreakDamageType::StaticClass(), 25.0f);
    Hit(pawn, "Thigh_L", UQTestCutDamageType::StaticClass(), 60.0f);
    TickFrames(3);
    const TArray<FString> expected = Events({"Broken UpperArm_L", "Dismembered Thigh_L"});
    // Stops here if the server itself is wrong, as comparing the clients with it would then say
    // nothing.
    ASSERT_EQ(pawn->m_events, expected);
    for (int32 client : {0, 1})
    {
        SCOPED_TRACE(client);
        AQTestDamagePawn* copy = FindClientCopy(client, pawn);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_events, expected);
        // The broken and dismembered flags sit in the local data, so each client has to set them
        // itself from the record it receives.
        EXPECT_TRUE(copy->m_bodyPartsLocalData[1].m_isBodyPartBroken);
        EXPECT_TRUE(copy->m_bodyPartsLocalData[2].m_isBodyPartDismembered);
        EXPECT_TRUE(copy->IsProne());
        EXPECT_FALSE(copy->CanAttackWithLeftArm());
        // Foot_L is hidden because it hangs below the cut thigh, although hits on it count for the
        // arm.
        EXPECT_TRUE(copy->GetMesh()->IsBoneHiddenByName(FName("Foot_L")));
        // 40 - 25 = 15, below the break threshold of 20.
        EXPECT_FLOAT_EQ(copy->m_bodyPartsReplicatedData[1].m_health, 15.0f);
    }

    // a client that opens the pawn now sees the same parts
    const int32 late = AddClient();
    TickFrames(3);
    AQTestDamagePawn* lateCopy = FindClientCopy(late, pawn);
    ASSERT_NE(lateCopy, nullptr);
    // The late copy works out the same events from that state. The arm, part 1, was also hit
    // before the leg, part 2, so hit order and part order agree here.
    EXPECT_EQ(lateCopy->m_events, expected);
    EXPECT_TRUE(lateCopy->m_bodyPartsLocalData[1].m_isBodyPartBroken);
    EXPECT_TRUE(lateCopy->m_bodyPartsLocalData[2].m_isBodyPartDismembered);
    EXPECT_TRUE(lateCopy->IsProne());
    EXPECT_FALSE(lateCopy->CanAttackWithLeftArm());
    EXPECT_TRUE(lateCopy->GetMesh()->IsBoneHiddenByName(FName("Foot_L")));

    // later hits reach him by the multicast, once
    Hit(pawn, "Hand_L", UQTestBreakDamageType::StaticClass(), 5.0f);
    TickFrames(3);
    // 15 - 5 = 10. It reads "Damaged" because the late copy already knows the arm is broken.
    EXPECT_EQ(lateCopy->m_events.Last(), FString("Damaged UpperArm_L 10"));
    // Two events rebuilt on joining and one from the new hit. A fourth would mean that one change
    // was applied twice.
    EXPECT_EQ(lateCopy->m_events.Num(), 3);
}
