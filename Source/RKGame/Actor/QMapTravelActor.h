// AQMapTravelActor: a fast-travel point shown on the world map with an icon.
#pragma once

#include "Actor/QMarkerIcon.h"
#include "Engine/Actor.h"

// Holds plain state: the setters store a value and notify nobody, so whoever draws the map has to
// read the getters again.
class AQMapTravelActor : public AActor
{
    DECLARE_CLASS(AQMapTravelActor, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void Setup(QEMarkerIcon icon) { m_markerIcon = icon; }
    void SetMarkerIcon(QEMarkerIcon icon) { m_markerIcon = icon; }
    QEMarkerIcon GetMarkerIcon() const { return m_markerIcon; }
    void SetVisibleOnMap(bool isVisible) { m_isVisibleOnMap = isVisible; }
    bool IsVisibleOnMap() const { return m_isVisibleOnMap; }

protected:
    QEMarkerIcon m_markerIcon = QMI_NoIcon;
    // Points start visible; hiding one takes a call to SetVisibleOnMap.
    bool m_isVisibleOnMap = true;
};
