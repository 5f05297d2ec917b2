/*
 * Turns an animation notify into a voice-line event on the pawn that owns the mesh. Notify checks
 * the world, the pawn and the event name, lets the pawn fill a gameplay context, appends the
 * notify's own values and hands both to the pawn's playback. Bit-field values are configured as
 * text and resolved through a small table of permitted bit-field names.
 */
#include "Animation/QAnimNotify_VoiceOverEvent.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Pawn/QPawn.h"
#include "QAkAudioEngineModule.h"

IMPLEMENT_CLASS(UQAnimNotify_VoiceOverEvent, "/Script/RKGame", CLASS_None)

namespace
{
// The bit-field tables a notify may name; the context's table look-up knows a few aliases more.
const QGameplayContextBitFieldNames* FindVoiceOverBitFieldTable(FName tableName)
{
    // Built once, on the first call, and only read afterwards; C++ guarantees that the
    // initialisation of a local static runs a single time.
    static const TMap<FName, const QGameplayContextBitFieldNames*> tables = []
    {
        TMap<FName, const QGameplayContextBitFieldNames*> byName;
        for (const char* name : {"HitEffect", "PawnConditions", "HitZones", "WeaponConditions", "HitConditions", "AttackType", "CommunicationType"})
        {
            // A listed name without a table is left out, so looking it up later gives null just
            // like a name that is not listed.
            if (const QGameplayContextBitFieldNames* table = QGameplayContextBitFieldNames::Get(FName(name))) byName.Add(FName(name), table);
        }
        return byName;
    }();
    // Find returns the address of the stored pointer, hence the double indirection and the null
    // check before it is followed.
    const QGameplayContextBitFieldNames* const* table = tables.Find(tableName);
    return table ? *table : nullptr;
}
}

void UQAnimNotify_VoiceOverEvent::DeclareReflection(FClassBuilder& c)
{
    using T = UQAnimNotify_VoiceOverEvent;
    c.Property("m_eventName", &T::m_eventName, CPF_Edit);
    c.Property("m_audioTemplateOverride", &T::m_audioTemplateOverride, CPF_Edit);
    c.Property("m_restartIfPlaying", &T::m_restartIfPlaying, CPF_Edit);
    c.Property("m_additionalContextInfos", &T::m_additionalContextInfos, CPF_Edit);
}

// ---------------------------------------------------------------------------------------------
// UQAnimNotify_VoiceOverEvent::Notify
// ---------------------------------------------------------------------------------------------
void UQAnimNotify_VoiceOverEvent::Notify(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation)
{
    UWorld* world = meshComp ? meshComp->GetWorld() : nullptr;
    // A missing mesh or world is reported by ensure, while a world whose play has not begun, such
    // as an editor preview, is left silently.
    if (!ensure(world != nullptr) || !world->HasBegunPlay()) return;
    AQPawn* pawn = Cast<AQPawn>(meshComp->GetOwner());
    if (!pawn) return;
    // Tested after the pawn, so that the warning can name it, and before the context is built for
    // nothing.
    if (m_eventName.IsNone())
    {
        UE_LOG(LogQVoicePlayback, Warning,
               "QAnimNotify_VoiceOverEvent::Notify() : voice over event anim notifier triggered that has no event defined; owning pawn: %s",
               *pawn->GetName());
        return;
    }
    // Lives on this stack frame, so the address passed to PlayVoiceLineEvent is valid only during
    // that call.
    QGameplayContextInformation context;
    pawn->AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
    // Runs after the pawn has added its own information, so the notify's values come last in the
    // context.
    AddAdditionalContextInfos(context);
    pawn->PlayVoiceLineEvent(m_eventName, &context, m_restartIfPlaying, false, m_audioTemplateOverride);
}

void UQAnimNotify_VoiceOverEvent::AddAdditionalContextInfos(QGameplayContextInformation& context) const
{
    for (const FQS_VoiceOverAnimNotifyContextInfo& info : m_additionalContextInfos)
    {
        // m_valueType alone decides which value field is read; an entry of type number ignores
        // m_nameValue even when it is filled.
        switch (info.m_valueType)
        {
        case QANCVT_Number:
            context.AddNumberValue(info.m_numberValue, info.m_mainSpecifier, info.m_additionalSpecifier1, nullptr, info.m_additionalSpecifier2);
            break;
        case QANCVT_Name:
            context.AddNameValue(info.m_nameValue, info.m_mainSpecifier, info.m_additionalSpecifier1, nullptr, info.m_additionalSpecifier2);
            break;
        case QANCVT_BitField:
        {
            // The main specifier has two uses here: it selects the table and is then the key under
            // which the bit is added.
            const QGameplayContextBitFieldNames* table = FindVoiceOverBitFieldTable(info.m_mainSpecifier);
            // 0 stands for both an unknown table and an unknown bit, so one test below covers the
            // two.
            const uint32 bit = table ? table->GetBit(info.m_nameValue) : 0;
            if (bit != 0) context.AddBitFieldValue(bit, info.m_mainSpecifier, info.m_additionalSpecifier1, nullptr, info.m_additionalSpecifier2);
            break;
        }
        default:
            break;  // a value type content does not know adds nothing
        }
    }
}
