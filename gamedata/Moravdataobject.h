// The game's entity records: one class per kind, each holding one entity by
// its number, reading itself from the game's memory or files and writing
// itself back field by field.
#pragma once

#include "gamedata/ArmyObject.h"
#include "gamedata/CityObject.h"
#include "gamedata/ForceObject.h"
#include "gamedata/GameFile.h"
#include "gamedata/GameTables.h"
#include "gamedata/GateObject.h"
#include "gamedata/GeneralObject.h"
#include "gamedata/TransferResult.h"
#include "gamedata/TreasureObject.h"
