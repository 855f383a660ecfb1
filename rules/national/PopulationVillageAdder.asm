; Village-population adder; see PopulationSetters.inc.
%include "PopulationSetters.inc"
POPULATION_ADDER PopulationVillageAdder, POPULATION_VILLAGE_ADDER, POPULATION_VILLAGE_GETTER, POPULATION_VILLAGE_SETTER
