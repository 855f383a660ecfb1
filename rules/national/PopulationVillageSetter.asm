; Village-population setter (slot 9 of a base's record); see PopulationSetters.inc.
%include "PopulationSetters.inc"
POPULATION_SETTER PopulationVillageSetter, POPULATION_VILLAGE_SETTER, POPULATION_VILLAGE_SLOT, 6000000, 400000, 2000000
