/*
 * Connects a door or window to the regions on its two sides and tells them how far it is open.
 * ConnectToRegions probes both sides and stores the regions found, and NotifyRegions sends them
 * the effective factor. Unregistering withdraws the opening from both.
 */
#include "Components/QAudioRegionOpeningComponent.h"

#include "Components/QAudioRegionComponent.h"

IMPLEMENT_CLASS(UQAudioRegionOpeningComponent, "/Script/QAkAudioEngine", CLASS_None)

UQAudioRegionOpeningComponent::UQAudioRegionOpeningComponent(const FObjectInitializer& init) : Super(init) {}

void UQAudioRegionOpeningComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_connectedRegionFront", &UQAudioRegionOpeningComponent::m_connectedRegionFront, CPF_Transient);
    c.Property("m_connectedRegionBack", &UQAudioRegionOpeningComponent::m_connectedRegionBack, CPF_Transient);
    c.Property("m_area", &UQAudioRegionOpeningComponent::m_area, CPF_Edit);
    c.Property("m_isOpen", &UQAudioRegionOpeningComponent::m_isOpen, CPF_Edit);
}

void UQAudioRegionOpeningComponent::Initialize(const FVector& location, const FVector& extent)
{
    SetRelativeLocation(location);
    // Position and box are set before connecting, because the probe points are derived from them.
    // The width in extent.X goes to the Y axis; extent.Y is not used.
    SetBoxExtent(FVector(Depth, extent.X, extent.Z));
    // Extents are half sizes, so the face is 2X by 2Z: X 50 and Z 100 give 20000.
    m_area = 4.0f * extent.X * extent.Z;
    ConnectToRegions();
}

void UQAudioRegionOpeningComponent::ConnectToRegions()
{
    const FVector center = GetComponentLocation();
    const FVector forward = GetComponentTransform().GetRotation().GetForwardVector();
    // At scale 1 this is 10 + 1 = 11 units from the centre, just past the face.
    const float reach = GetScaledBoxExtent().X + RegionProbe;
    UQAudioRegionComponent* front = UQAudioRegionComponent::FindRegionAt(GetWorld(), center + forward * reach);
    UQAudioRegionComponent* back = UQAudioRegionComponent::FindRegionAt(GetWorld(), center - forward * reach);
    // Regions no longer on the same side are left before the pointers are overwritten, or they
    // would go on counting this opening. One that merely changed sides is added again by
    // NotifyRegions.
    if (m_connectedRegionFront && m_connectedRegionFront != front) m_connectedRegionFront->RemoveOpening(this);
    if (m_connectedRegionBack && m_connectedRegionBack != back) m_connectedRegionBack->RemoveOpening(this);
    m_connectedRegionFront = front;
    m_connectedRegionBack = back;
    NotifyRegions();
}

void UQAudioRegionOpeningComponent::SetOpeningFactor(float factor)
{
    m_openingFactor = FMath::Clamp(factor, 0.0f, 1.0f);
}

void UQAudioRegionOpeningComponent::SetIsOpen(bool bOpen)
{
    m_isOpen = bOpen;
    NotifyRegions();
}

void UQAudioRegionOpeningComponent::NotifyRegions()
{
    // Closing hides the stored factor without losing it: 0.6 is sent as 0 while closed and as 0.6
    // after reopening.
    const float factor = m_isOpen ? m_openingFactor : 0.0f;
    if (m_connectedRegionFront) m_connectedRegionFront->OnOpeningChanged(this, factor);
    // A region lying on both sides is told once.
    if (m_connectedRegionBack && m_connectedRegionBack != m_connectedRegionFront) m_connectedRegionBack->OnOpeningChanged(this, factor);
}

void UQAudioRegionOpeningComponent::OnUnregister()
{
    if (m_connectedRegionFront) m_connectedRegionFront->RemoveOpening(this);
    if (m_connectedRegionBack) m_connectedRegionBack->RemoveOpening(this);
    Super::OnUnregister();
}
