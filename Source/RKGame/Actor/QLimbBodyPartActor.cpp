#include "Actor/QLimbBodyPartActor.h"

#include "AI/Pawns/QPawnAI.h"
#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(AQLimbBodyPartActor, "/Script/RKGame", CLASS_None)

void AQLimbBodyPartActor::SetupMaterials()
{
    // An AI's head shows its head attachment's materials; the AI's attachment lists are not modelled
    // yet, so such a head keeps the materials it has.
    if (m_isHeadBodyPart && Cast<AQPawnAI>(m_originalPawn)) return;
    if (!m_originalPawn || !m_originalPawn->GetMesh()) return;
    CopySkinMaterial();
    SetupClothMaterial();
}
