// The HUD's AI-debug widget: which AI pawn it shows.
#include "AI/Pawns/QPawnAI.h"
#include "GUI/HUD/QHUD.h"

void AQHUD::EnableAIDebugHUD(AQPawnAI* pawn)
{
    m_aiDebugWidgetShown = true;
    m_aiDebugPawn = pawn;
}

void AQHUD::DisableAIDebugHUD()
{
    m_aiDebugWidgetShown = false;
    m_aiDebugPawn.Reset();
}

void AQHUD::OnAIDebugDataUpdated(AQPawnAI* pawn)
{
    // Data that arrives while the widget is hidden is dropped, leaving both the pawn and the count
    // as they were.
    if (!m_aiDebugWidgetShown) return;
    // The shown pawn follows the latest data, even if another was enabled.
    m_aiDebugPawn = pawn;
    ++m_aiDebugDataUpdates;
}

void AQHUD::RefreshAIDebugPage(AQPawnAI* pawn)
{
    if (pawn) ++m_aiDebugPageRefreshes;
}

AQPawnAI* AQHUD::GetAIDebugPawn() const
{
    return m_aiDebugPawn.Get();
}
