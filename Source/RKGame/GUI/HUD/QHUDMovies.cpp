// AQHUD's movie user interface: the movie player that carries the HUD's Scaleform layer.
#include "GUI/HUD/QHUD.h"

#include "GFxMoviePlayer.h"
#include "SwfMovie.h"

void AQHUD::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_hudMoviePlayerClass", &AQHUD::m_hudMoviePlayerClass, CPF_Edit);
    c.Property("m_hudMoviePlayer", &AQHUD::m_hudMoviePlayer, CPF_Transient);
}

// ---------------------------------------------------------------------------------------------
// AQHUD::SetUpHUDMovie
// ---------------------------------------------------------------------------------------------
bool AQHUD::SetUpHUDMovie()
{
    if (m_hudMoviePlayer || !m_hudMoviePlayerClass) return m_hudMoviePlayer != nullptr;
    UGFxMoviePlayer* player = NewObject<UGFxMoviePlayer>(this, m_hudMoviePlayerClass.Get());
    // the class default's movie is the one its content names
    if (!player->LoadAndStart(player->MovieInfo, false))
    {
        UE_LOG(LogQHUD, Display, "AQHUD::SetUpHUDMovie: the movie player %s did not start %s; the HUD runs without its movie layer",
               *player->GetClass()->GetName(), player->MovieInfo ? *player->MovieInfo->GetName() : "(no movie)");
        player->MarkPendingKill();
        return false;
    }
    m_hudMoviePlayer = player;
    return true;
}
