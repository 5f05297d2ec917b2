// An AI pawn's appearance and character row reach two players as the server decides them: only the
// spawn rule and its seed travel, and each client evaluates and dresses its copy the same way; the
// row travels as its index and each client's copy takes the row's values into its movement.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QRKGameSingleton.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Materials/Material.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SpawnRule/QS_AIVisualDefinition.h"
#include "SpawnRule/QSpawnRule.h"

#include <gtest/gtest.h>

namespace
{
// Finds the mesh by name before making one, so each call with the same name gives the same object.
// Rules can therefore name it by path, and the tests can compare meshes by pointer. The root set
// keeps it from garbage collection between tests, and nothing here takes it out again.
USkeletalMesh* RepAppearanceMesh(const char* name)
{
    if (USkeletalMesh* found = FindObject<USkeletalMesh>(GetTransientPackage(), name)) return found;
    USkeletalMesh* mesh = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(name));
    mesh->AddToRoot();
    FReferenceSkeleton& bones = mesh->GetRefSkeleton();
    bones.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
    // Head hangs from bone 0, so Root has to be added first. The hat record below names this bone.
    bones.AddBone(FName("Head"), 0, FTransform(FVector(0.0f, 0.0f, 160.0f)));
    // Both slots start without a material, so a slot that no rule fills shows as "-" in Dress.
    mesh->Materials.Add(FMeshMaterialSlot{FName("Skin"), nullptr});
    mesh->Materials.Add(FMeshMaterialSlot{FName("Cloth"), nullptr});
    return mesh;
}

UMaterial* RepAppearanceMaterial(const char* name)
{
    if (UMaterial* found = FindObject<UMaterial>(GetTransientPackage(), name)) return found;
    UMaterial* material = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(), FName(name));
    material->AddToRoot();
    return material;
}

FString PathOf(const UObject* object) { return object->GetPathName(); }
}

// A rule whose every choice follows from the seed: the body, the skin, a hat or not, the gender and
// the voice variant.
class UQRepAppearanceRule : public UQSpawnRule
{
    DECLARE_CLASS(UQRepAppearanceRule, UQSpawnRule)
public:
    using Super::Super;
    // The result depends on nothing but the seed. Any random call or stored state in here would
    // let the server and a client reach different looks from the same seed.
    void EvaluateVisualDefinition(int32 seed, FQS_AIVisualDefinition& out) const override
    {
        // The cast to unsigned makes the product wrap modulo 2^32 instead of overflowing a signed
        // value. Seed 1 gives 0x9E3779B1: bits 3 and 9 are clear and bits 5, 7, 11 and 13 are set,
        // so it picks SKM_RepBodyB, the dark skin on channel 1, no hat, female and "Husky".
        const uint32 bits = static_cast<uint32>(seed) * 2654435761u;
        out.m_baseSkeletalMeshRecord.Asset = PathOf(RepAppearanceMesh((bits >> 3) & 1 ? "SKM_RepBodyA" : "SKM_RepBodyB"));
        FQSpawnRuleMaterialVariationRecord skin;
        skin.Asset = PathOf(RepAppearanceMaterial((bits >> 5) & 1 ? "M_RepSkinDark" : "M_RepSkinPale"));
        // The single bit yields 0 or 1, which stays within the two material slots that
        // RepAppearanceMesh creates.
        skin.MaterialChannel = (bits >> 7) & 1;
        out.m_baseSkeletalMeshRecord.Materials.Add(skin);
        if ((bits >> 9) & 1)
        {
            FQSpawnRuleSkeletalMeshRecord hat;
            hat.Asset = PathOf(RepAppearanceMesh("SKM_RepHat"));
            hat.Bone = "Head";
            hat.BodyPartType = QCBP_Hat;
            out.m_additionalSkeletalMeshRecords.Add(hat);
        }
        // The coat is added for every seed, after the hat if there is one, so a dressed pawn has
        // at least one mesh besides its own.
        FQSpawnRuleSkeletalMeshRecord coat;
        coat.Asset = PathOf(RepAppearanceMesh("SKM_RepCoat"));
        out.m_additionalSkeletalMeshRecords.Add(coat);
        out.m_isFemale = (bits >> 11) & 1;
        out.m_additionalVoiceOverString = (bits >> 13) & 1 ? "Husky" : "";
    }
};
IMPLEMENT_CLASS(UQRepAppearanceRule, "/Script/RKGameTests", CLASS_None)

class AQRepAppearanceAI : public AQPawnAI
{
    DECLARE_CLASS(AQRepAppearanceAI, AQPawnAI)
public:
    explicit AQRepAppearanceAI(const FObjectInitializer& init) : Super(init)
    {
        // This mesh is one the rule never picks, so a copy still wearing it has plainly not been
        // dressed.
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetSkeletalMesh(RepAppearanceMesh("SKM_RepClassDefault"));
    }
    void OnSkeletalMeshSet() override { ++m_meshSetEvents; }
    int32 m_meshSetEvents = 0;
};
IMPLEMENT_CLASS(AQRepAppearanceAI, "/Script/RKGameTests", CLASS_None)

class QPawnAIAppearanceReplicationTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        m_engine = std::make_unique<FScopedGameEngine>();
        m_table = NewObject<UQDataTable>();
        m_table->AddToRoot();
        // A failed read leaves SetUp here with m_rule still null, which is why TearDown checks its
        // pointers. Runner leaves the other scale components unset, and the last test expects
        // those to be 1.
        ASSERT_TRUE(m_table->ReadFromText("RowStruct=QS_CharacterDataTableRow\n[Walker]\nm_maxHealth=90\n"
                                          "[Runner]\nm_maxHealth=60\nm_positiveVelocityScaleX=0.5\nm_negativeVelocityScaleY=0.25\n",
                                          "rep_appearance_characters.tablesrc"));
        m_engine->Singleton()->SetCharacterDataTable(m_table);
        // a rule asset both sides find by its path, as the AI world preloads them
        UPackage* package = CreatePackage(nullptr, "/Game/Tests/SpawnRules/SR_RepAppearance");
        // An earlier test's rule may still exist under this path, because leaving the root set
        // does not destroy an object at once. It is reused if found, then rooted again.
        m_rule = FindObject<UQRepAppearanceRule>(package, "SR_RepAppearance");
        if (!m_rule) m_rule = NewObject<UQRepAppearanceRule>(package, UQRepAppearanceRule::StaticClass(), FName("SR_RepAppearance"));
        m_rule->AddToRoot();
        // Has to be set before a test calls StartServer, which is why it belongs in SetUp.
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
    }
    void TearDown() override
    {
        // The base tear-down runs while the rule and the table are still rooted. The engine, whose
        // singleton was handed the table, goes last.
        FGameFrameworkNetTest::TearDown();
        if (m_rule) m_rule->RemoveFromRoot();
        if (m_table) m_table->RemoveFromRoot();
        m_engine.reset();
    }

    // What a copy wears: each mesh component's mesh, attach socket and materials, in component order.
    static TArray<FString> Dress(const AQPawnAI* pawn)
    {
        // Builds plain text from names, so a server pawn and a client copy can be compared
        // although their components are different objects. The order of the components counts too.
        TArray<FString> lines;
        TArray<USkeletalMeshComponent*> meshes;
        pawn->GetComponents(meshes);
        for (const USkeletalMeshComponent* mesh : meshes)
        {
            // Components that are not registered are left out, as they are not part of what the
            // pawn currently shows.
            if (!mesh->IsRegistered()) continue;
            FString line = mesh->GetSkeletalMesh() ? mesh->GetSkeletalMesh()->GetName() : FString("none");
            // The pawn's own mesh reads "own", one attached directly to it reads "@" and the
            // socket, such as "@Head", and anything else reads "loose".
            line += mesh == pawn->GetMesh() ? " own" : (mesh->GetAttachParent() == pawn->GetMesh() ? " @" + mesh->GetAttachSocketName().ToString() : " loose");
            if (mesh != pawn->GetMesh()) line += mesh->GetMasterPoseComponent() == pawn->GetMesh() ? " follows" : " still";
            for (int32 slot = 0; slot < mesh->GetNumMaterials(); ++slot)
                line += FString(" ") + (mesh->GetMaterial(slot) ? mesh->GetMaterial(slot)->GetName() : FString("-"));
            lines.Add(line);
        }
        return lines;
    }

    std::unique_ptr<FScopedGameEngine> m_engine;
    UQDataTable* m_table = nullptr;
    UQRepAppearanceRule* m_rule = nullptr;
};

TEST_F(QPawnAIAppearanceReplicationTest, EveryClientDressesItsCopyFromTheRuleAndSeedAsTheServerDid)
{
    StartServer(2);
    const int32 seeds[] = {1, 2, 3, 17, 40};
    TArray<FString> distinct;
    for (const int32 seed : seeds)
    {
        SCOPED_TRACE(seed);
        // Earlier pawns stay in the world during the loop, so the seed also spaces them out: seed
        // 1 stands at x = 200 and seed 40 at x = 8000.
        AQRepAppearanceAI* pawn = SpawnReplicated<AQRepAppearanceAI>(FVector(200.0f * seed, 0.0f, 100.0f));
        TickFrames(3);
        // Evaluation comes first because it fills the visual definition that the setup then
        // dresses the pawn from.
        pawn->EvaluateMixAndMatchSpawnRules(m_rule, seed);
        pawn->SetupMixAndMatch();
        ASSERT_TRUE(pawn->m_visualDefinition.IsDefined());
        const TArray<FString> dressed = Dress(pawn);
        ASSERT_GE(dressed.Num(), 2) << "the own mesh and the coat at least";
        distinct.AddUnique(FString::Join(dressed, "|"));
        TickFrames(4);
        for (int32 client = 0; client < 2; ++client)
        {
            SCOPED_TRACE(client);
            const AQRepAppearanceAI* copy = FindClientCopy(client, pawn);
            ASSERT_NE(copy, nullptr);
            // Comparing pointers works because the server and the clients run in one process and
            // resolve the path to the same rule object.
            EXPECT_EQ(copy->m_spawnRuleParameters.m_visualDefinitionSpawnRule, m_rule);
            EXPECT_EQ(copy->m_spawnRuleParameters.m_seed, seed);
            EXPECT_EQ(Dress(copy), dressed);
            EXPECT_EQ(copy->m_visualDefinition.m_isFemale, pawn->m_visualDefinition.m_isFemale);
            EXPECT_EQ(copy->m_visualDefinition.m_additionalVoiceOverString, pawn->m_visualDefinition.m_additionalVoiceOverString);
            EXPECT_EQ(copy->m_visualDefinition.m_additionalSkeletalMeshRecords.Num(), pawn->m_visualDefinition.m_additionalSkeletalMeshRecords.Num());
            TArray<USceneComponent*> serverHats, copyHats;
            pawn->GetBodyPartAttachments(QCBP_Hat, serverHats);
            copy->GetBodyPartAttachments(QCBP_Hat, copyHats);
            EXPECT_EQ(copyHats.Num(), serverHats.Num());
            // Zero would mean the copy was never dressed, and two that it was dressed again for
            // the same appearance.
            EXPECT_EQ(copy->m_meshSetEvents, 1) << "the script hears of the mesh once";
        }
    }
    // Seeds 1 and 2 already differ: bit 9 is clear for 1 and set for 2, so only the second wears a
    // hat.
    EXPECT_GE(distinct.Num(), 2) << "the seeds make different appearances";
}

TEST_F(QPawnAIAppearanceReplicationTest, ACopyWithoutARuleKeepsItsMesh)
{
    StartServer(1);
    AQRepAppearanceAI* pawn = SpawnReplicated<AQRepAppearanceAI>(FVector(0.0f, 0.0f, 100.0f));
    FQS_AIVisualDefinition definition;
    definition.m_baseSkeletalMeshRecord.Asset = PathOf(RepAppearanceMesh("SKM_RepBodyA"));
    // The default parameters name no rule, so the client receives nothing it could evaluate, while
    // the server dresses from the definition directly.
    pawn->SetVisualDefinition(definition, FQS_AISpawnRuleParameters());
    pawn->SetupMixAndMatch();
    TickFrames(4);
    const AQRepAppearanceAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pawn->GetMesh()->GetSkeletalMesh(), RepAppearanceMesh("SKM_RepBodyA"));
    EXPECT_EQ(copy->GetMesh()->GetSkeletalMesh(), RepAppearanceMesh("SKM_RepClassDefault")) << "the definition itself never travels";
    EXPECT_EQ(copy->m_meshSetEvents, 0);
}

TEST_F(QPawnAIAppearanceReplicationTest, ClientsTakeTheRowsValuesWhenItsIndexArrives)
{
    StartServer(2);
    AQRepAppearanceAI* pawn = SpawnReplicated<AQRepAppearanceAI>(FVector(0.0f, 0.0f, 100.0f));
    FActorSpawnParameters params;
    // The spawn must not be refused, since the returned controller is used at once without a null
    // check.
    params.bNoFail = true;
    ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params)->Possess(pawn);
    pawn->SetCharacterData(FName("Runner"));
    TickFrames(4);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        AQRepAppearanceAI* copy = FindClientCopy(client, pawn);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetCharacterDataName(), FName("Runner"));
        const UQMovementComp_Character* movement = copy->GetQMovementComponent();
        ASSERT_NE(movement, nullptr);
        // Only X was given in the Runner row for positive input, and only Y, 0.25, for negative
        // input. Checking whole vectors also catches a value written to the wrong axis or
        // direction.
        EXPECT_EQ(movement->m_positiveInputVelScaleLocal, FVector(0.5f, 1.0f, 1.0f));
        EXPECT_EQ(movement->m_negativeInputVelScaleLocal, FVector(1.0f, 0.25f, 1.0f));
        EXPECT_EQ(copy->GetMaxHealth(), 60.0f) << "the maximum health is the server's, replicated";
    }
}
