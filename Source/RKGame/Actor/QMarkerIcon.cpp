/*
 * Registers the three marker enums and their enumerator names for reflection under /Script/RKGame;
 * it holds no run-time logic.
 */
#include "Actor/QMarkerIcon.h"

// Each list spells its names out by hand, so an enumerator added to, renamed in or removed from
// one of these enums has to be changed here as well. The _MAX entry closes each list.
IMPLEMENT_ENUM(QEMarkerIcon, "/Script/RKGame", QMI_NoIcon, QMI_Redwood_Vista, QMI_Redwood_Church, QMI_Redwood_Bigfootville, QMI_LA_HillsideSign,
               QMI_LA_Clubhouse, QMI_LA_Pier, QMI_Bar, QMI_Airfield, QMI_Scrapyard, QMI_Merchant, QMI_Parkinglot, QMI_Survivor, QMI_Supermarket,
               QMI_Loothouse, QMI_Electronics, QMI_Metal, QMI_PoliceStation, QMI_Medications, QMI_Fire, QMI_Chemicals, QMI_Landmark,
               QMI_FastTravel, QMI_Car, QMI_Wardrobe, QMI_QuestGiver, QMI_Reward, QMI_Destination, QMI_Waypoint, QMI_Player, QMI_CoopPlayer,
               QMI_SafeBox, QMI_Watchtower, QMI_Thief, QMI_EscapePoint, QMI_Chopper, QMI_BossEnemy, QMI_Horde, QMI_Fence, QMI_Generator,
               QMI_JumpToLA, QMI_JumpToRedwood, QMI_JumpToSF, QMI_Collectible1, QMI_Collectible2, QMI_Collectible3, QMI_Kill, QMI_MAX)
IMPLEMENT_ENUM(QEMarkerIconGroup, "/Script/RKGame", QMIG_Default, QMIG_Locations, QMIG_Quests, QMIG_Players, QMIG_Loot, QMIG_Events,
               QMIG_WayPoints, QMIG_MAX)
IMPLEMENT_ENUM(QEMarkerIconState, "/Script/RKGame", QMIS_Default, QMIS_None, QMIS_Besieged, QMIS_Horde, QMIS_MAX)
