#include "Pawn/Component/QStaminaComponent.h"

#include "Camera/QPlayerCamera.h"
#include "Engine/World.h"
#include "GameFramework/CameraShake.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QInterface_Stamina.h"
#include "Pawn/QPawnPlayer.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLine.h"

#include <cmath>

DEFINE_LOG_CATEGORY(LogQStamina);

namespace
{
// A parameterless function still runs on a frame of its own.
void CallFeedbackFunction(UObject* target, UFunction* function)
{
    void* frame = function->CreateFrame();
    target->ProcessEvent(function, frame);
    function->DestroyFrame(frame);
}
}

IMPLEMENT_STRUCT(FQS_AudioFeedback, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_CameraFeedback, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_FunctionFeedback, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_FeedbackState, "/Script/RKGame")
IMPLEMENT_CLASS(UQStaminaComponent, "/Script/RKGame", CLASS_None)

void FQS_AudioFeedback::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_effortLines", &FQS_AudioFeedback::m_effortLines, CPF_Edit);
    c.Property("m_regenLines", &FQS_AudioFeedback::m_regenLines, CPF_Edit);
}

void FQS_CameraFeedback::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_shake", &FQS_CameraFeedback::m_shake, CPF_Edit);
    c.Property("m_scaleMin", &FQS_CameraFeedback::m_scaleMin, CPF_Edit);
    c.Property("m_scaleMax", &FQS_CameraFeedback::m_scaleMax, CPF_Edit);
}

void FQS_FunctionFeedback::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_target", &FQS_FunctionFeedback::m_target, CPF_Edit);
    c.Property("m_functionNameOnEnter", &FQS_FunctionFeedback::m_functionNameOnEnter, CPF_Edit);
    c.Property("m_functionNameOnLeave", &FQS_FunctionFeedback::m_functionNameOnLeave, CPF_Edit);
}

void FQS_FeedbackState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_staminaMax", &FQS_FeedbackState::m_staminaMax, CPF_Edit);
    c.Property("m_staminaMin", &FQS_FeedbackState::m_staminaMin, CPF_Edit);
    c.Property("m_audioFeedback", &FQS_FeedbackState::m_audioFeedback, CPF_Edit);
    c.Property("m_cameraFeedback", &FQS_FeedbackState::m_cameraFeedback, CPF_Edit);
    c.Property("m_functionFeedback", &FQS_FeedbackState::m_functionFeedback, CPF_Edit);
}

UQStaminaComponent::UQStaminaComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = false;
}

void UQStaminaComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxStamina", &UQStaminaComponent::m_maxStamina, CPF_Edit);
    c.Property("m_regenStamina", &UQStaminaComponent::m_regenStamina, CPF_Edit);
    c.Property("m_regenStaminaDelay", &UQStaminaComponent::m_regenStaminaDelay, CPF_Edit);
    c.Property("m_feedbackStates", &UQStaminaComponent::m_feedbackStates, CPF_Edit);
    c.Property("m_playAudioFeedback", &UQStaminaComponent::m_playAudioFeedback, CPF_Edit);
    c.Property("m_playCameraFeedback", &UQStaminaComponent::m_playCameraFeedback, CPF_Edit);
    c.Property("m_cameraBlendOutTime", &UQStaminaComponent::m_cameraBlendOutTime, CPF_Edit);
    c.Property("m_playFunctionFeedback", &UQStaminaComponent::m_playFunctionFeedback, CPF_Edit);
    c.Function("AddStamina", &UQStaminaComponent::AddStamina, FUNC_BlueprintCallable);
    c.Function("ReduceStamina", &UQStaminaComponent::ReduceStamina, FUNC_BlueprintCallable);
    c.Function("TakeAllStamina", &UQStaminaComponent::TakeAllStamina, FUNC_BlueprintCallable);
    c.Function("ResetStamina", &UQStaminaComponent::ResetStamina, FUNC_BlueprintCallable);
    c.Function("IncreaseStaminaConsumption", &UQStaminaComponent::IncreaseStaminaConsumption, FUNC_BlueprintCallable);
    c.Function("DecreaseStaminaConsumption", &UQStaminaComponent::DecreaseStaminaConsumption, FUNC_BlueprintCallable);
    c.Function("GetMaxStamina", &UQStaminaComponent::GetMaxStamina, FUNC_BlueprintCallable);
    c.Function("GetStamina", &UQStaminaComponent::GetStamina, FUNC_BlueprintCallable);
    c.Function("GetStaminaPercentage", &UQStaminaComponent::GetStaminaPercentage, FUNC_BlueprintCallable);
    c.Function("GetStaminaState", &UQStaminaComponent::GetStaminaState, FUNC_BlueprintCallable);
    c.Function("IsRegenerating", &UQStaminaComponent::IsRegenerating, FUNC_BlueprintCallable);
}

void UQStaminaComponent::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (FQS_FeedbackState& state : m_feedbackStates)
    {
        collector.AddReferencedObject(state.m_enterTarget, this);
        collector.AddReferencedObject(state.m_leaveTarget, this);
    }
    for (UQVoiceLine*& line : m_playlist) collector.AddReferencedObject(line, this);
    collector.AddReferencedObject(m_currentFeedbackVoiceLine, this);
}

// ---- stamina ------------------------------------------------------------------------------------

float UQStaminaComponent::AddStamina(float amount)
{
    const float truncatedOld = std::trunc(m_stamina);
    m_stamina = FMath::Min(m_maxStamina, truncatedOld + amount);
    return m_maxStamina - truncatedOld;
}

bool UQStaminaComponent::ReduceStamina(float amount)
{
    if (!(m_stamina > 0.0f)) return false;
    m_stamina = FMath::Max(0.0f, m_stamina - amount * m_cachedStaminaCostModifier);
    m_regenDelayCounter = m_regenStaminaDelay;
    if (!m_feedbackStates.IsEmpty()) EnterNewState(m_feedbackState);
    return true;
}

bool UQStaminaComponent::TakeAllStamina()
{
    if (!(m_stamina > 0.0f)) return false;
    m_stamina = 0.0f;
    m_regenDelayCounter = m_regenStaminaDelay;
    if (!m_feedbackStates.IsEmpty()) EnterNewState(m_feedbackState);
    return true;
}

void UQStaminaComponent::ResetStamina()
{
    if (!(m_stamina < m_maxStamina)) return;
    m_stamina = m_maxStamina;
    m_playlist.Reset();
    m_staminaConsumption = 0.0f;
    if (!m_feedbackStates.IsEmpty()) EnterNewState(0);
}

void UQStaminaComponent::IncreaseStaminaConsumption(float amount)
{
    const bool wasConsuming = m_staminaConsumption > 0.0f;
    m_staminaConsumption += amount;
    if (!wasConsuming && !m_feedbackStates.IsEmpty()) EnterNewState(m_feedbackState);
}

void UQStaminaComponent::DecreaseStaminaConsumption(float amount)
{
    m_staminaConsumption -= amount;
    if (!(m_staminaConsumption > 0.0f))
    {
        m_staminaConsumption = 0.0f;
        if (!m_feedbackStates.IsEmpty()) EnterNewState(m_feedbackState);
    }
    m_regenDelayCounter = m_regenStaminaDelay;
}

bool UQStaminaComponent::IsRegenerating() const
{
    return m_regenDelayCounter <= 0.0f && m_staminaConsumption <= 0.0f && m_maxStamina > 0.0f && m_stamina / m_maxStamina < 1.0f;
}

// ---- component ----------------------------------------------------------------------------------

bool UQStaminaComponent::BindOwningPawn()
{
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetOwner());
    if (!pawn)
    {
        UE_LOG(LogQStamina, VeryVerbose, "UQStaminaComponent::InitializeComponent() failed cause owner is not of type QPawn");
        return true;
    }
    m_owningQPawn = pawn;
    if (!pawn->GetStaminaComponent())
    {
        pawn->SetStaminaComponent(this);
    }
    else if (pawn->GetStaminaComponent() != this)
    {
        UE_LOG(LogQStamina, VeryVerbose, "UQStaminaComponent::InitializeComponent() found already another QStaminaComponent registred");
        return false;
    }
    if (m_playAudioFeedback)
    {
        const UWorld* world = GetWorld();
        const ENetMode mode = world ? world->GetNetMode() : NM_Standalone;
        if (mode != NM_ListenServer && mode != NM_DedicatedServer)
        {
            m_playAudioFeedbackIntern = pawn->GetPlayVoiceLineComponent() != nullptr;
            if (!m_playAudioFeedbackIntern)
            {
                UE_LOG(LogQStamina, VeryVerbose,
                       "UQStaminaComponent::InitializeComponent(): m_playAudioFeedback is true but owning Pawn has no VoicePlaybackComponent");
            }
        }
    }
    if (m_playFunctionFeedback) ResolveFunctionFeedback();
    return true;
}

void UQStaminaComponent::ResolveFunctionFeedback()
{
    const auto resolve = [this](const FQS_FunctionFeedback& feedback, const FString& name, UObject*& outTarget, UFunction*& outFunction)
    {
        outTarget = nullptr;
        outFunction = nullptr;
        if (name.Len() < 1) return;  // an empty name makes no call
        UObject* target = feedback.m_target ? feedback.m_target : static_cast<UObject*>(m_owningQPawn);
        UFunction* function = target ? target->FindFunction(FName(*name)) : nullptr;
        if (!function) return;
        if (function->NumParms() != 0)
        {
            // the feedback passes nothing: a function that wants arguments can not be called
            UE_LOG(LogQStamina, Warning, "UQStaminaComponent::Activate: feedback function '%s' of %s takes parameters; not called", *name,
                   *target->GetName());
            return;
        }
        outTarget = target;
        outFunction = function;
    };
    for (FQS_FeedbackState& state : m_feedbackStates)
    {
        resolve(state.m_functionFeedback, state.m_functionFeedback.m_functionNameOnEnter, state.m_enterTarget, state.m_enterFunction);
        resolve(state.m_functionFeedback, state.m_functionFeedback.m_functionNameOnLeave, state.m_leaveTarget, state.m_leaveFunction);
    }
    m_playFunctionFeedbackIntern = true;
}

void UQStaminaComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    if (!BindOwningPawn()) return;
    m_stamina = m_maxStamina;
    if (!m_feedbackStates.IsEmpty()) EnterNewState(0);
}

void UQStaminaComponent::OnUnregister()
{
    Super::OnUnregister();
    if (m_feedbackState != 0 && !m_feedbackStates.IsEmpty()) EnterNewState(0);
    if (m_owningQPawn && m_owningQPawn->GetStaminaComponent() == this) m_owningQPawn->SetStaminaComponent(nullptr);
}

void UQStaminaComponent::SetOwningCamera(APlayerCameraManager* camera)
{
    if (!m_playCameraFeedback || !camera) return;
    m_owningCamera = camera;
    m_playCameraFeedbackIntern = true;
}

AQPlayerCamera* UQStaminaComponent::GetOwningCamera() const
{
    return Cast<AQPlayerCamera>(m_owningCamera);
}

void UQStaminaComponent::RefreshCostModifier()
{
    const UQGameplayAttributeComponent* attributes = m_owningQPawn ? m_owningQPawn->GetGameplayAttributeComponent() : nullptr;
    if (!attributes) return;
    QGameplayContextInformation context;
    m_owningQPawn->AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
    m_cachedStaminaCostModifier = 1.0f;
    attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnStaminaCostModifier, &context, m_cachedStaminaCostModifier);
}

void UQStaminaComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    RefreshCostModifier();
    if (m_regenDelayCounter > 0.0f) m_regenDelayCounter = FMath::Max(0.0f, m_regenDelayCounter - deltaTime);

    if (m_staminaConsumption == 0.0f && m_regenDelayCounter <= 0.0f)
    {
        if (m_stamina < m_maxStamina) m_stamina = FMath::Min(m_maxStamina, m_stamina + deltaTime * m_regenStamina);
    }
    else if (m_staminaConsumption > 0.0f && m_stamina > 0.0f)
    {
        m_stamina -= m_staminaConsumption * deltaTime * m_cachedStaminaCostModifier;
        if (m_stamina <= 0.0f)
        {
            m_stamina = 0.0f;
            if (IQInterface_Stamina* owner = Cast<IQInterface_Stamina>(GetOwner())) owner->ReceiveOutOfStamina();
        }
    }

    if (!m_feedbackStates.IsEmpty())
    {
        const int32 next = ComputeNextStateIndex();
        if (next != m_feedbackState) EnterNewState(next);
    }

    const UQPlayVoiceLinesComponent* voice = m_owningQPawn ? m_owningQPawn->GetPlayVoiceLineComponent() : nullptr;
    if (m_playAudioFeedbackIntern && voice && !m_playlist.IsEmpty())
    {
        if (!m_currentFeedbackVoiceLine || voice->GetCurrentVoiceLine() != m_currentFeedbackVoiceLine) AdvancePlaylist();
    }
    TickCameraScale();
}

int32 UQStaminaComponent::ComputeNextStateIndex() const
{
    if (!m_feedbackStates.IsValidIndex(m_feedbackState)) return m_feedbackState;
    const float fraction = GetStaminaPercentage();
    const FQS_FeedbackState& current = m_feedbackStates[m_feedbackState];
    if (IsRegenerating()) return fraction > current.m_staminaMax ? m_feedbackState - 1 : m_feedbackState;
    return fraction < current.m_staminaMin ? m_feedbackState + 1 : m_feedbackState;
}

void UQStaminaComponent::TickCameraScale()
{
    AQPlayerCamera* camera = GetOwningCamera();
    if (!m_playCameraFeedbackIntern || !camera || !m_feedbackStates.IsValidIndex(m_feedbackState)) return;
    const FQS_CameraFeedback& feedback = m_feedbackStates[m_feedbackState].m_cameraFeedback;
    if (!feedback.m_shake) return;
    const float scale = FMath::Clamp(1.0f - GetStaminaPercentage(), feedback.m_scaleMin, feedback.m_scaleMax);
    if (scale == m_oldScale) return;
    camera->SetCameraShakeScale(feedback.m_shake, scale);
    m_oldScale = scale;
}

// ---- feedback states ----------------------------------------------------------------------------

void UQStaminaComponent::EnterNewState(int32 index)
{
    if (m_feedbackStates.IsEmpty()) return;
    const int32 last = m_feedbackStates.Num() - 1;
    if (index > last || index < 0)
    {
        const int32 clamped = index > last ? last : 0;
        UE_LOG(LogQStamina, Warning, "EnterNewState where called with wrong state %i - state will be set to %i", index, clamped);
        index = clamped;
    }
    const FQS_FeedbackState& state = m_feedbackStates[index];

    if (m_playAudioFeedbackIntern)
    {
        if (IsRegenerating())
        {
            if (state.m_audioFeedback.m_regenLines.IsEmpty())
                m_playlist.Add(nullptr);
            else
                m_playlist.Append(state.m_audioFeedback.m_regenLines);
        }
        else if (state.m_audioFeedback.m_effortLines.IsEmpty())
        {
            m_playlist.Add(nullptr);
        }
        else
        {
            m_playlist.Reset();
            m_playlist.Append(state.m_audioFeedback.m_effortLines);
        }
    }

    if (index != m_feedbackState)
    {
        const FQS_FeedbackState* old = m_feedbackStates.IsValidIndex(m_feedbackState) ? &m_feedbackStates[m_feedbackState] : nullptr;
        if (m_playCameraFeedbackIntern && m_owningCamera)
        {
            const TSubclassOf<UCameraShake> oldShake = old ? old->m_cameraFeedback.m_shake : TSubclassOf<UCameraShake>();
            const TSubclassOf<UCameraShake> newShake = state.m_cameraFeedback.m_shake;
            AQPlayerCamera* qCamera = GetOwningCamera();
            if (oldShake == newShake)
            {
                if (qCamera && newShake) qCamera->SetCameraShakeScale(newShake, state.m_cameraFeedback.m_scaleMin);
            }
            else
            {
                if (qCamera && oldShake) qCamera->StopCameraShakeOfClass(oldShake);
                if (newShake)
                {
                    m_owningCamera->PlayCameraShake(newShake, state.m_cameraFeedback.m_scaleMin, ECameraAnimPlaySpace::CameraLocal, FRotator::ZeroRotator);
                }
            }
            m_oldScale = state.m_cameraFeedback.m_scaleMin;
        }
        if (m_playFunctionFeedbackIntern)
        {
            if (old && old->m_leaveTarget && old->m_leaveFunction) CallFeedbackFunction(old->m_leaveTarget, old->m_leaveFunction);
            if (state.m_enterTarget && state.m_enterFunction) CallFeedbackFunction(state.m_enterTarget, state.m_enterFunction);
        }
    }
    m_feedbackState = static_cast<int8>(index);
}

void UQStaminaComponent::AdvancePlaylist()
{
    if (m_playlist.Num() > 1) m_playlist.RemoveAt(0);
    UQVoiceLine* line = m_playlist.IsEmpty() ? nullptr : m_playlist[0];
    if (!line)
    {
        m_playlist.Reset();
        return;
    }
    UQPlayVoiceLinesComponent* voice = m_owningQPawn ? m_owningQPawn->GetPlayVoiceLineComponent() : nullptr;
    if (voice && voice->PlayVoiceLineImmediately(line, QVLAT_2D_Default)) m_currentFeedbackVoiceLine = line;
}
